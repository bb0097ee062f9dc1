// The plain battlefield's dressing with art-library props: a forest grown
// cell by cell over the blocked and wooded ground with rocks and bushes on
// its edges, the trees beyond the map's edge, every base's town wall with
// towers at its ends, and the landmarks. It starts once the library has its
// first tree model and places everything from the map and fixed hashes, so
// every client grows the same forest turned to its own view. A placement
// whose model is still loading waits and is spawned when the model arrives;
// the dressing is finished only when nothing waits.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/art/art.h"
#include "client/battle/dressing/dressed.h"
#include "client/battle/dressing/placement.h"
#include "client/battle/scenery/scenery.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/gltf/gltf.h"

namespace client::battle::dressing {

// On a prop's scene root: none of its meshes casts a shadow.
struct Shadowless {
    friend bool operator==(const Shadowless&, const Shadowless&) = default;
};

// The town wall's props: pieces `spacing_m` apart, a tower at each end.
struct WallKit {
    std::string wall;
    std::optional<std::string> tower;
    float spacing_m = 9.0f;
};

// The most mesh parts the dressing puts into the battle's view. The
// renderer writes a whole view's draws at once into a command stream that
// holds about 4000 parts, and the units, buildings and ground need their
// share; past it the drawing fails. Placements beyond it are left out: the
// far edge trees first, then the near ones, then the forest, never a wall
// before them; each group is taken in a scattered order, so that a cut thins
// it evenly over the map.
inline constexpr std::size_t part_budget = 2000;

// The dressing's work still to do this battle: placements whose models are
// loading, and whether the landmarks wait for theirs; the mesh parts spawned
// so far, the placements left out over the budget and the props whose model
// failed (left out too; the others of their kind take a failed tree's or
// rock's cells).
struct Waiting {
    bool started = false;
    std::vector<Placement> placements;
    bool landmarks = false;
    std::size_t parts = 0;
    std::size_t left_out = 0;
    std::set<std::string> lost;  // props whose model failed, told once each
};

// The mesh parts (primitives) a scene of a model spawns.
std::size_t parts_of(const ::render::gltf::Gltf& model, std::uint32_t scene);

// The forest over the map's unwalkable, dry cells on a jittered 3.2 m
// lattice; rocks and bushes only where open ground lies within 2 m.
std::vector<Placement> forest(const config::Game& game, const std::vector<std::string>& trees,
                              const std::vector<std::string>& rocks, const std::vector<std::string>& bushes);
// Every base's wall in fitted pieces with the gate opening (the passage
// plus 6.6 m) left free, and the kit's tower at both ends of the wall.
std::vector<Placement> walls(const config::Game& game, const WallKit& kit);

// Where a prop's model stands: there, still loading, or never to come (not
// in the library, failed to load, or a file without a scene).
enum class Model { ready, loading, missing };
Model model_state(const art::Art& art, const art::GltfStore& gltfs, const engine::AssetServer* server,
                  const std::string& name);

// Spawns one placement turned into the view (see Placement), removed when
// the match is left: the scene of `scene`, and for names starting "tree_",
// "pine_" or "town_" the sight-fading mark, for shadowless ones Shadowless.
void place(engine::Commands& commands, const Placement& placement, const ::render::gltf::SceneRef& scene,
           float fitted_size, const view::ViewRotation& rotation);

// Every frame in the match (in the main group): starts the dressing once
// the library's first tree model is there, then spawns what waits as its
// models arrive.
void spawn(engine::Commands commands, engine::ResMut<Dressed> dressed, engine::ResMut<Waiting> waiting,
           engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs, engine::Res<config::Game> game,
           engine::Res<view::ViewRotation> rotation, engine::Res<net::MatchInfo> info,
           engine::OptRes<scenery::KitLand> kit_land, engine::OptRes<engine::AssetServer> server);

// When a scene instance is ready under a Shadowless root: every mesh below
// it stops casting shadows.
void drop_shadows(const ::render::gltf::SceneInstanceReady& ready, engine::World& w);

// Registers drop_shadows (the battle plugin adds it; the dressing and the
// landmark animation are in the battle's frame table).
struct DressingPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::dressing
