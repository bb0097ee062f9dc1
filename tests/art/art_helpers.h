// What the art tests share: the default game data, the quick build options
// and a JSON reader as strict as the client's.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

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

// A glTF binary read with tinygltf; a file that does not read fails the test.
tinygltf::Model read_glb(const std::string& bytes, const std::string& what);
// An accessor's values as floats, read as a client reads them: any
// component type, normalised integers scaled to their range, any stride.
std::vector<float> floats(const tinygltf::Model& m, int accessor);

}  // namespace art_test
