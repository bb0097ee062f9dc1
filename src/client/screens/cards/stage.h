// The hero cards' stages: for every card picture with a HeroRender, a small
// private scene far behind the battlefield (the dressed hero model, a
// camera drawing into the card's image, a key light and, with a path, a
// rim light), built once the model is loaded and removed when the card
// goes away or its scope state is left. Each stage holds the lowest free
// slot (x = slot x 40 m) for as long as it lives.
#pragma once

#include <optional>
#include <string>

#include "client/art/art.h"
#include "client/config/game.h"
#include "client/screens/cards/card.h"
#include "client/screens/cards/stages.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "render/gltf/gltf.h"

namespace client::screens::cards {

// On a card's picture once `stage` has dealt with it: staged, or found to
// have no model.
struct Staged {};

// The card camera's exposure: the stage's lights are photometric (lumens),
// tuned so that a dressed model reads clearly against the dark clear
// colour.
inline constexpr float card_ev100 = 9.5f;

// What `stage` does for one card: nothing yet (the model is loading), no
// stage ever (no model for the look), or the stage built.
enum class Outcome { waiting, no_model, staged };

// Builds the stage of one card from the model's name and scene (the art
// library's answers): spawns the model root, camera and lights at the
// lowest free slot and records them in `stages`.
Outcome stage_card(engine::Commands& commands, Stages& stages, engine::Entity card, const HeroRender& render,
                   const std::optional<std::string>& model, const std::optional<::render::gltf::SceneRef>& scene);

// Removes the stage of a card that is gone or lost its HeroRender.
void unstage_card(engine::Commands& commands, Stages& stages, engine::Entity card);

void stage(engine::Commands commands, engine::OptRes<art::Art> art, engine::Res<config::Game> game,
           engine::Res<art::GltfStore> gltfs, engine::ResMut<Stages> stages,
           engine::Query<engine::Entity, const HeroRender, engine::Without<Staged>> cards);

void unstage(engine::Commands commands, engine::ResMut<Stages> stages, engine::Query<const HeroRender> cards);

}  // namespace client::screens::cards
