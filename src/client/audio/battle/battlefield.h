// What the battle's sound reads of the match picture, bundled: the scene,
// the loaded game, the view rotation, the art library with its loaded glTF
// documents and the match facts. Shared read access only.
#pragma once

#include "client/art/art.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"

namespace client::audio::battle {

struct Battlefield {
    const client::battle::scene::Scene& scene;
    const config::Game& game;
    const view::ViewRotation& rotation;
    const art::Art& art;
    const art::GltfStore& gltfs;
    const net::MatchInfo& match;
};

}  // namespace client::audio::battle
