// What the art tests share: the default game data, the quick build options
// and a JSON reader as strict as the client's.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "build.h"
#include "data/model/game_data.h"

namespace art_test {

const data::model::GameData& game();
// Models, textures, fonts and pictures; no sounds or music (the slow stages).
art::BuildOptions quick();
// The quick pack, built once per test program.
const art::Pack& pack();
// One file of the quick pack; a missing one fails the test and reads empty.
const std::string& file(const std::string& path);
// Throws on a repeated key, as the client's reader refuses one.
nlohmann::json strict(const std::string& text);

}  // namespace art_test
