/*
 * Builds the battle app the structure tests run in and feeds it hand-made frames in place of a
 * server's. Structures are kept in a list of the helper's own, and each put or remove publishes
 * the whole list to the scene; the buildings change only when step() runs a frame. Kit and props
 * are resources to be set before that step. buildings() then reads back what was drawn, keyed by
 * structure id.
 */
#include "structures/structures_helpers.h"

#include "client/battle/scenery/scenery.h"
#include "client/battle/units/looks.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/gltf/gltf.h"
#include "render/material.h"

namespace structures_test {

using client::states::AppState;
namespace structures = client::battle::structures;

protocol::frame::StructureView structure(sim::state::StructureKind kind, std::uint8_t owner, sim::Vec2 at,
                                         bool standing, bool visible, std::uint8_t tier) {
    // A fallen structure has 0 of its 1000 hit points, so hp and the standing flag agree; an
    // unseen one keeps its hit points.
    protocol::frame::StructureView v;
    v.kind = kind;
    v.owner = owner;
    v.pos = protocol::frame::Pos::from_vec2(at);
    v.hp = v.max_hp = 1000;
    if (!standing) v.hp = 0;
    v.standing = standing;
    v.visible = visible;
    v.grade = tier;
    return v;
}

// The test clock is installed before the first update so that time moves only by step(). The frame
// is set last, after entering the game, and has to exist before players() writes into it.
StructuresApp::StructuresApp(std::uint8_t seat) {
    battle_test::battle_app(app, seat);
    engine::init_asset<render::gltf::Gltf>(app);
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    app.update();
    battle_test::enter(app, AppState::InGame);
    scene().frame = protocol::frame::Frame{};
    players();
}

client::battle::scene::Scene& StructuresApp::scene() {
    return app.world().resource_mut<client::battle::scene::Scene>().get();
}

void StructuresApp::players(std::uint8_t count) {
    scene().frame->players.clear();
    for (std::uint8_t s = 0; s < count; ++s) {
        protocol::frame::PlayerView p;
        p.seat = s;
        scene().frame->players.push_back(p);
    }
}

void StructuresApp::publish() {
    scene().structures = protocol::frame::StructureMap::from_entries(structures_);
}

void StructuresApp::put(std::uint32_t id, const protocol::frame::StructureView& v) {
    // A known id is overwritten where it stands, so the list never holds an id twice.
    for (auto& [k, s] : structures_)
        if (k.value == id) {
            s = v;
            return publish();
        }
    structures_.emplace_back(sim::ids::StructureId{id}, v);
    publish();
}

void StructuresApp::remove(std::uint32_t id) {
    std::erase_if(structures_, [&](const auto& e) { return e.first.value == id; });
    publish();
}

// Each prop gets a Gltf with one empty scene, enough for it to be placed. The whole Art resource
// is replaced, so props from an earlier call are gone.
void StructuresApp::props(const std::map<std::string, std::array<float, 3>>& sizes) {
    auto& gltfs = app.world().resource_mut<engine::Assets<render::gltf::Gltf>>().get();
    client::art::Art art;
    for (const auto& [name, size] : sizes) {
        render::gltf::Gltf g;
        g.scenes.push_back({name, {}});
        art.props[name] = client::art::Prop{gltfs.add(std::move(g)), size};
    }
    app.world().insert_resource(std::move(art));
}

void StructuresApp::kit_land() { app.world().insert_resource(client::battle::scenery::KitLand{}); }

void StructuresApp::step(std::chrono::milliseconds ms) {
    // Time has to advance first, or the frame would run with none elapsed.
    clock.advance(ms);
    app.update();
}

std::map<std::uint32_t, Seen> StructuresApp::buildings() {
    std::map<std::uint32_t, Seen> out;
    auto& w = app.world();
    const auto& mats = w.resource<engine::Assets<render::StandardMaterial>>();
    // Mesh and material are optional because a gate assembled from pieces has none on its root;
    // having a mesh there is what marks a building as plain.
    for (auto [e, b, tf, mesh, mat] :
         w.query<engine::Entity, const structures::Building, const engine::Transform, engine::Opt<const render::Mesh3d>,
                 engine::Opt<const render::MeshMaterial<render::StandardMaterial>>>()) {
        Seen s{e, b, tf, mesh != nullptr, {}, {}};
        if (mat)
            if (const auto* m = mats.get(mat->handle)) s.colour = m->base_color;
        for (engine::Entity c : w.children(e)) s.children.push_back(c);
        out[b.id] = s;
    }
    return out;
}

}  // namespace structures_test
