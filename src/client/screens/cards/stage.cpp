// Battle headers first: the dressing's `facing` is in client::render,
// which would shadow the renderer's namespace.
#include "client/render/dress.h"
#include "client/screens/cards/stage.h"

#include <vector>

#include "client/art/outfit.h"
#include "client/herogear/gear.h"
#include "client/stage/stage.h"
#include "engine/state.h"
#include "engine/transform.h"
#include "engine/visibility.h"
#include "render/components.h"

namespace client::screens::cards {

namespace {

using engine::Vec3;
using data::model::progression::Path;

std::uint8_t finish_of(const std::optional<Path>& path) {
    if (!path) return 0;
    return *path == Path::Light ? 6 : 7;
}

// The gear of levels II to IV: the look's path where its level has reached
// that card level.
herogear::HeroGear gear_of(const HeroRender& r) {
    // Slots fill up with the level: level 3 with a path sets hand and back and leaves head empty.
    // Without a path each slot stays empty, even at level 4.
    herogear::HeroGear g;
    g.hero = r.hero;
    if (r.level >= 2) g.hand = r.path;
    if (r.level >= 3) g.back = r.path;
    if (r.level >= 4) g.head = r.path;
    return g;
}

::render::PointLight lamp(::render::Color colour, float lumens, float range) {
    ::render::PointLight l;
    l.color = colour;
    l.intensity = lumens;
    l.range = range;
    l.shadows = false;
    return l;
}

}  // namespace

Outcome stage_card(engine::Commands& commands, Stages& stages, engine::Entity card, const HeroRender& r,
                   const std::optional<std::string>& model, const std::optional<::render::gltf::SceneRef>& scene) {
    // Staged takes the card out of the stage system's query, so a look with no model is not asked
    // for again. The waiting case below leaves the card unmarked, and it comes round on the next
    // run.
    if (!model) {
        commands.entity(card).insert(Staged{});
        return Outcome::no_model;
    }
    if (!scene) return Outcome::waiting;
    // With slots 0 and 2 held this gives 1, so x = 40. The slot counts as held only once the stage
    // is stored in the map below, which happens directly and not through commands, so a second
    // card staged in the same run already sees it.
    const std::uint32_t slot = stages.free_slot();
    const float x = static_cast<float>(slot) * stage_spacing_m;
    const engine::DespawnOnExit<states::AppState> scoped{r.scope};
    Stage stage{{}, slot};

    engine::Transform at = engine::Transform::from_translation({x, 0, stage_depth_m});
    at.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 0.4f);
    at.scale = {1.6f, 1.6f, 1.6f};
    const engine::Entity root = commands
                                    .spawn(art::Dressed{*model, r.colour, finish_of(r.path)}, at,
                                           engine::Visibility::inherited, gear_of(r), scoped)
                                    .id();
    // The scene hangs under the root with an identity transform and so takes its place, turn and
    // 1.6 scale; only the root is recorded in the stage.
    commands.spawn(::render::gltf::SceneRoot{*scene}, engine::Transform{}, engine::Visibility::inherited)
        .set_parent(root);
    stage.entities.push_back(root);

    ::render::Camera3d camera;
    ::render::Perspective lens;
    // About 32 degrees. At the model, some 6.2 m away, the view is about 3.6 m high and 2.9 m
    // wide, so the neighbour stages 40 m to either side stay out of the picture.
    lens.fov_y = 0.5585f;
    lens.near = 0.1f;
    lens.far = 1000.0f;
    camera.projection = lens;
    camera.clear_color = ::render::Color::srgb(0.03f, 0.08f, 0.11f, 1.0f);
    camera.target = ::render::ImageTarget{r.target, 1.0f};
    camera.ev100 = card_ev100;
    engine::Transform eye = engine::Transform::from_translation({x, 2.25f, stage_depth_m + 6.2f});
    // From a height of 2.25 m the line of sight drops 0.5 m over 6.2 m and meets the model's axis
    // at 1.75 m.
    eye.rotation = client::render::facing({0, -0.5f, -6.2f});
    stage.entities.push_back(commands.spawn(camera, eye, stage::OwnTarget{}, client::render::OwnLook{}, scoped).id());

    const ::render::Color key = !r.path                 ? ::render::Color::linear(1.0f, 0.9f, 0.75f)
                                : *r.path == Path::Light ? ::render::Color::linear(1.0f, 0.9f, 0.7f)
                                                         : ::render::Color::linear(0.75f, 0.7f, 0.85f);
    // The ranges are shorter than the way to the next stage: the key light, at x + 3, is 37 m from
    // the next model along x but reaches 25 m; the rim light reaches 20 m. Keep that when changing
    // the spacing or the lights.
    stage.entities.push_back(commands
                                 .spawn(lamp(key, 1'500'000.0f, 25.0f),
                                        engine::Transform::from_translation({x + 3, 5, stage_depth_m + 5}), scoped)
                                 .id());
    if (r.path) {
        const ::render::Color rim = *r.path == Path::Light ? ::render::Color::linear(1.0f, 0.72f, 0.25f)
                                                           : ::render::Color::linear(0.85f, 0.2f, 0.75f);
        stage.entities.push_back(commands
                                     .spawn(lamp(rim, 6'000'000.0f, 20.0f),
                                            engine::Transform::from_translation({x - 1.5f, 3.2f, stage_depth_m - 3}),
                                            scoped)
                                     .id());
    }
    stages.stages[card] = std::move(stage);
    commands.entity(card).insert(Staged{});
    return Outcome::staged;
}

void unstage_card(engine::Commands& commands, Stages& stages, engine::Entity card) {
    const auto it = stages.stages.find(card);
    if (it == stages.stages.end()) return;
    // Copied before the erase destroys it, since the despawns run later from the command queue.
    // The slot itself is free at once.
    const std::vector<engine::Entity> doomed = it->second.entities;
    stages.stages.erase(it);
    // Some may be gone already with their scope state.
    commands.add([doomed](engine::World& w) {
        for (engine::Entity e : doomed) w.despawn(e);
    });
}

void stage(engine::Commands commands, engine::OptRes<art::Art> art, engine::Res<config::Game> game,
           engine::Res<art::GltfStore> gltfs, engine::ResMut<Stages> stages,
           engine::Query<engine::Entity, const HeroRender, engine::Without<Staged>> cards) {
    if (!art) return;
    for (auto [card, r] : cards) {
        const auto model = art->avatar_model(*game, r.hero, r.level);
        const auto scene = model ? art->scene(*model, *gltfs) : std::nullopt;
        // A model still loading is asked for again next frame.
        if (!model || scene) stage_card(commands, stages.get(), card, r, model, scene);
    }
}

void unstage(engine::Commands commands, engine::ResMut<Stages> stages, engine::Query<const HeroRender> cards) {
    // A card that was despawned and one that lost its HeroRender both fail the test. They are
    // gathered first because unstage_card erases from the map that this loop walks.
    std::vector<engine::Entity> gone;
    for (const auto& [card, s] : stages.read().stages)
        if (!cards.contains(card)) gone.push_back(card);
    for (engine::Entity card : gone) unstage_card(commands, stages.get(), card);
}

}  // namespace client::screens::cards
