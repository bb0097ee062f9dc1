/*
 * Decides which props stand where on the plain battlefield and spawns them over as many frames as
 * their models need. `spawn` drives it: once a tree model is ready it fills the queue in Waiting
 * from `walls`, `forest` and the edge trees, and calls after that work through it. The queue's
 * order is also the priority for the budget, which `spawn_ready` charges with `parts_of` before
 * `place` creates a prop. Landmarks have their own flag in Waiting, and Dressed is set when both
 * are done. `drop_shadows` acts later, on roots that `place` marked.
 */
#include "client/battle/dressing/dressing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/battle/edge/edge.h"
#include "client/battle/fade/marks.h"
#include "client/battle/landmarks/landmarks.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "logging/logging.h"
#include <fmt/format.h>
#include "render/components.h"
#include "sim/map/geometry.h"

namespace client::battle::dressing {

namespace {

using sim::Vec2;
using sim::map::grid::Kind;
namespace geometry = sim::map::geometry;

// Water is not open here, so a dry cell that borders only water is no edge and gets neither rocks
// nor bushes; `forest` rejects water cells by a test of its own.
bool open_ground(Kind k) { return k == Kind::Open || k == Kind::Gate || k == Kind::Footing; }

// The k-th roll of a forest cell, in [0, 1).
float roll(std::uint32_t m, std::uint32_t k) {
    // Unsigned arithmetic wraps the same way on every machine. The remainder is 0 to 9999, so
    // results run from 0 to 0.9999 in steps of 0.0001. Each decision in `forest` has its own k;
    // sharing one would tie, say, a prop's size to its angle.
    return static_cast<float>(((m ^ (k * 83492791u)) * 2654435761u) % 10000u) / 10000.0f;
}

// Null for an empty list, otherwise a pointer into `names`, valid only while that vector is
// unchanged. Three names and h = 0.5 give floor(1.5) = 1, the second name; the remainder keeps the
// index in range should h reach 1.
const std::string* pick(const std::vector<std::string>& names, float h) {
    if (names.empty()) return nullptr;
    const std::size_t i = core::num::sat_cast<std::size_t>(std::floor(h * static_cast<float>(names.size())));
    return &names[i % names.size()];
}

// The list in a fixed scattered order (by a hash of each index), so that a
// cut at the budget thins it evenly instead of clearing one end of the map.
void scatter(std::vector<Placement>& list) {
    std::vector<std::pair<std::uint32_t, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto k = static_cast<std::uint32_t>(i);
        // The key depends on the index alone, not on the placement, so equal lists end in equal
        // order on every client. Index 0 gets key 0 and stays first.
        keys.push_back({(k * 2654435761u) ^ ((k * 2654435761u) >> 15), i});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Placement> out;
    out.reserve(list.size());
    for (const auto& key : keys) out.push_back(std::move(list[key.second]));
    list = std::move(out);
}

bool fades(const std::string& name) {
    return name.size() > 4 && (name.starts_with("tree_") || name.starts_with("pine_") || name.starts_with("town_"));
}

// Spawns what is there, keeps what is loading and drops what never comes
// or would not fit the view's budget.
void spawn_ready(engine::Commands& commands, Waiting& work, const art::Art& art, const art::GltfStore& gltfs,
                 const engine::AssetServer* server, const view::ViewRotation& rotation) {
    std::vector<Placement> still;
    // In list order: once one waits for its model, the rest wait behind it,
    // so that what comes first in the list is first in the budget too.
    bool blocked = false;
    for (auto& p : work.placements) {
        if (blocked) {
            still.push_back(std::move(p));
            continue;
        }
        if (const auto prop = art.prop(p.name, gltfs)) {
            const auto* model = gltfs.get(prop->first.gltf);
            const std::size_t parts = model ? parts_of(*model, prop->first.index) : 0;
            // A prop that would pass the budget is dropped for good, but the loop goes on, so a
            // smaller one behind it may still fit: at 1990 parts a prop of 15 is left out and a
            // later one of 8 brings the total to 1998.
            if (work.parts + parts > part_budget) {
                ++work.left_out;
                continue;
            }
            work.parts += parts;
            place(commands, p, prop->first, prop->second[0], rotation);
            continue;
        }
        // A missing prop is dropped without blocking the queue. The set's insert is true just the
        // first time, which keeps the warning to one per name.
        if (model_state(art, gltfs, server, p.name) == Model::missing) {
            if (work.lost.insert(p.name).second)
                logging::warn("client::battle::dressing",
                              fmt::format("prop {} did not load: left out of the battlefield", p.name));
            continue;
        }
        blocked = true;
        still.push_back(std::move(p));
    }
    work.placements = std::move(still);
}

bool landmarks_settled(const art::Art& art, const art::GltfStore& gltfs, const engine::AssetServer* server) {
    return std::none_of(landmarks::prop_names().begin(), landmarks::prop_names().end(), [&](const std::string& name) {
        return model_state(art, gltfs, server, name) == Model::loading;
    });
}

}  // namespace

std::vector<Placement> forest(const config::Game& game, const std::vector<std::string>& trees,
                              const std::vector<std::string>& rocks, const std::vector<std::string>& bushes) {
    std::vector<Placement> out;
    if (!game.world) return out;
    const auto& map = game.world->map();
    const auto& grid = map.grid;
    const std::uint32_t n = core::num::sat_cast<std::uint32_t>(map.size_m / 3.2f);
    const Vec2 around[8] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 2}, {-2, -2}, {2, -2}, {-2, 2}};
    for (std::uint32_t r = 0; r < n; ++r) {
        for (std::uint32_t c = 0; c < n; ++c) {
            // All of a cell's rolls come from its column and row, with no running generator, so
            // leaving one cell bare never shifts what grows in the others.
            const std::uint32_t m = (c * 73856093u) ^ (r * 19349663u);
            // The jitter is at most 0.4 of a cell either way, so a point stays inside its own
            // cell: in column 0, x lies between 0.32 m and 2.88 m. Points in neighbouring cells
            // keep at least 0.64 m between them.
            const Vec2 p{(static_cast<float>(c) + 0.5f + 0.8f * (roll(m, 1) - 0.5f)) * 3.2f,
                         (static_cast<float>(r) + 0.5f + 0.8f * (roll(m, 2) - 0.5f)) * 3.2f};
            const Kind t = grid.terrain(p).kind;
            if (open_ground(t) || t == Kind::Water) continue;
            const bool edge = std::any_of(std::begin(around), std::end(around),
                                          [&](Vec2 o) { return open_ground(grid.terrain(p + o).kind); });
            const float scale = 0.8f + 0.45f * roll(m, 5);
            const float h3 = roll(m, 3);
            const std::string* name = nullptr;
            // One roll picks the kind. On an edge about 25% are rocks, 20% bushes, 37% trees and
            // 18% stay bare; away from edges 82% are trees. A cell that draws a kind whose list is
            // empty stays bare instead of getting another kind.
            if (edge && h3 < 0.25f) {
                name = pick(rocks, roll(m, 6));
                if (!name) continue;
            } else if (edge && h3 < 0.45f) {
                name = pick(bushes, roll(m, 7));
                if (!name) continue;
            } else if (h3 < 0.82f) {
                name = pick(trees, roll(m, 8));
                if (!name) continue;
            } else {
                continue;
            }
            Placement placement;
            placement.name = *name;
            placement.at = p;
            placement.angle = roll(m, 4) * 6.2831855f;
            placement.scale = scale;
            out.push_back(std::move(placement));
        }
    }
    return out;
}

std::vector<Placement> walls(const config::Game& game, const WallKit& kit) {
    std::vector<Placement> out;
    if (!game.world) return out;
    const float passage = game.world->data().map.gate_passage_m;
    for (const auto& base : game.world->map().bases) {
        const Vec2 s = base.wall[0], e = base.wall[1], g = base.gate;
        const Vec2 d = geometry::unit_or_zero(e - s);
        const float angle = std::atan2(d.y, d.x);
        // The gate lies between the two runs: with a passage of 6 m each run stops 6.3 m from the
        // gate's point, which leaves 12.6 m open.
        const float half = 0.5f * passage + 3.3f;
        const Vec2 runs[2][2] = {{s, g - half * d}, {g + half * d, e}};
        for (int run = 0; run < 2; ++run) {
            const Vec2 a = runs[run][0], b = runs[run][1];
            const float length = geometry::length(b - a);
            // Rounding up keeps the pieces' share at or below the kit's spacing, and the minimum
            // of one keeps the divisions by `count` defined for a run of no length. A 20 m run at
            // 9 m spacing takes ceil(2.22) = 3 pieces of 6.67 m.
            const std::uint32_t count =
                std::max<std::uint32_t>(core::num::sat_cast<std::uint32_t>(std::ceil(length / kit.spacing_m)), 1u);
            const float piece = length / static_cast<float>(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                Placement p;
                p.name = kit.wall;
                p.fit = true;
                // The extra 0.3 m makes neighbours overlap, since each piece is centred on its
                // share: 6.67 m becomes 6.97 m, 0.15 m over at each end.
                p.length = piece + 0.3f;
                p.at = a + ((static_cast<float>(i) + 0.5f) / static_cast<float>(count)) * (b - a);
                p.angle = angle;
                out.push_back(std::move(p));
            }
            if (kit.tower) {
                Placement t;
                t.name = *kit.tower;
                t.at = run == 0 ? s : e;
                t.angle = angle;
                out.push_back(std::move(t));
            }
        }
    }
    return out;
}

std::size_t parts_of(const ::render::gltf::Gltf& model, std::uint32_t scene) {
    if (scene >= model.scenes.size()) return 0;
    std::size_t parts = 0;
    std::vector<std::uint32_t> todo(model.scenes[scene].roots.begin(), model.scenes[scene].roots.end());
    // A node list that loops is walked at most once a node.
    std::vector<bool> seen(model.nodes.size());
    while (!todo.empty()) {
        const std::uint32_t n = todo.back();
        todo.pop_back();
        // Tested when taken off the stack, so a node reached by two paths adds its parts once, and
        // a child index outside the model is passed over.
        if (n >= model.nodes.size() || seen[n]) continue;
        seen[n] = true;
        const auto& node = model.nodes[n];
        if (node.mesh && *node.mesh < model.meshes.size()) parts += model.meshes[*node.mesh].primitives.size();
        for (const std::uint32_t c : node.children) todo.push_back(c);
    }
    return parts;
}

Model model_state(const art::Art& art, const art::GltfStore& gltfs, const engine::AssetServer* server,
                  const std::string& name) {
    const auto it = art.props.find(name);
    if (it == art.props.end() || !it->second.gltf) return Model::missing;
    if (const auto* g = gltfs.get(it->second.gltf)) return g->scenes.empty() ? Model::missing : Model::ready;
    // Without a server a failure cannot be seen, and the model counts as loading for as long as
    // the store lacks it.
    if (server && server->load_state(it->second.gltf.id()) == engine::LoadState::failed) return Model::missing;
    return Model::loading;
}

void place(engine::Commands& commands, const Placement& p, const ::render::gltf::SceneRef& scene, float fitted_size,
           const view::ViewRotation& rotation) {
    engine::Transform t = engine::Transform::from_translation(rotation.to_world_at(p.at, p.height));
    // The placement's angle is in match coordinates, so the view's quarter turns are added to it:
    // with turns = 1 an angle of 0 becomes π/2.
    const float a = p.angle + static_cast<float>(rotation.turns & 3u) * std::numbers::pi_v<float> / 2.0f;
    // A quaternion about the vertical, in x, y, z, w order, takes half the angle: a = π/2 gives
    // (0, 0.707, 0, 0.707).
    t.rotation = {0, std::sin(0.5f * a), 0, std::cos(0.5f * a)};
    if (p.fit) {
        // A side file's size below 0.1 m would stretch the piece without
        // bound; it counts as 0.1.
        t.scale = {p.length / std::max(fitted_size, 0.1f), 1, 1};
    } else {
        t.scale = {p.scale, p.scale, p.scale};
    }
    // Dressing: the renderer keeps the rest of its room for play.
    auto e = commands.spawn(::render::gltf::SceneRoot{scene}, t, ::render::Visibility::inherited,
                            ::render::Decoration{}, engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    if (fades(p.name)) e.insert(fade::Fades{});
    if (!p.shadows) e.insert(Shadowless{});
}

void spawn(engine::Commands commands, engine::ResMut<Dressed> dressed, engine::ResMut<Waiting> waiting,
           engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs, engine::Res<config::Game> game,
           engine::Res<view::ViewRotation> rotation, engine::Res<net::MatchInfo> info,
           engine::OptRes<scenery::KitLand> kit_land, engine::OptRes<engine::AssetServer> server) {
    if (dressed->finished || !art || !gltfs) return;
    const engine::AssetServer* assets = server ? &*server : nullptr;
    Waiting& work = waiting.get();
    if (!work.started) {
        // The library's names, less those whose model failed: a broken
        // file neither holds the dressing back nor leaves holes in the
        // forest, since the other names take its cells.
        const auto usable = [&](std::string_view prefix) {
            std::vector<std::string> names = art->prop_names(prefix);
            std::erase_if(names, [&](const std::string& name) {
                if (model_state(*art, *gltfs, assets, name) != Model::missing) return false;
                if (work.lost.insert(name).second)
                    logging::warn("client::battle::dressing",
                                  fmt::format("prop {} did not load: left out of the battlefield", name));
                return true;
            });
            return names;
        };
        // The library's names come before its models: wait for a tree.
        if (art->prop_names("tree_").empty() && art->prop_names("pine_").empty()) return;
        const std::vector<std::string> near = usable("tree_"), far = usable("pine_");
        std::vector<std::string> trees = near;
        trees.insert(trees.end(), far.begin(), far.end());
        if (trees.empty()) {
            // Trees that can never load leave nothing to wait for.
            logging::warn("client::battle::dressing", "no tree model loaded: the battlefield stays undressed");
            dressed->finished = true;
            return;
        }
        // `started` is still false when this returns, so the lists are made afresh next frame; a
        // front tree that fails meanwhile drops out of them and the next name is tried.
        if (!art->prop("tree_01", *gltfs) && !art->prop(trees.front(), *gltfs)) return;
        work.started = true;
        // With KitLand present nothing is queued and no landmarks are asked for, so this same call
        // reaches the finish below.
        if (!kit_land) {
            const auto rocks = usable("rock_"), bushes = usable("bush_");
            // The far edge trees (without shadows) after the near ones.
            auto rim = edge::trees(*game, near, far);
            scatter(rim);
            // Stable, so the scattered order survives within the shadowed and within the
            // shadowless trees.
            std::stable_partition(rim.begin(), rim.end(), [](const Placement& p) { return p.shadows; });
            // The wall kit by what the library holds (its models may still
            // be loading: their pieces wait for them).
            const auto holds = [&](const char* name) { return model_state(*art, *gltfs, assets, name) != Model::missing; };
            std::optional<WallKit> kit;
            if (holds("town_wall")) {
                kit = WallKit{"town_wall", holds("town_tower") ? std::optional<std::string>("town_tower") : std::nullopt, 9.0f};
            } else if (holds("wall")) {
                kit = WallKit{"wall", std::nullopt, 3.6f};
            }
            // The walls first and the forest next, so that the budget's
            // cut falls on the trees beyond the map's edge.
            if (kit) work.placements = walls(*game, *kit);
            auto wild = forest(*game, trees, rocks, bushes);
            scatter(wild);
            for (auto& p : wild) work.placements.push_back(std::move(p));
            for (auto& p : rim) work.placements.push_back(std::move(p));
            work.landmarks = true;
        }
        logging::debug("client::battle::dressing", fmt::format("dressing {} props", work.placements.size()));
    }
    const std::size_t left_before = work.left_out;
    spawn_ready(commands, work, *art, *gltfs, assets, *rotation);
    // True only on the call in which the count leaves 0, so the warning comes once however many
    // later frames leave props out.
    if (work.left_out > 0 && left_before == 0)
        logging::warn("client::battle::dressing",
                      fmt::format("the battlefield's dressing is over {} mesh parts: props left out", part_budget));
    // The landmarks go in once each of their models has arrived or failed,
    // so that none is left out for a model still on its way.
    if (work.landmarks && landmarks_settled(*art, *gltfs, assets)) {
        // Landmarks do not wait for the placement queue, and their parts are not added to
        // `work.parts`. Clearing the flag right after keeps them from being spawned again next
        // frame.
        landmarks::spawn(commands, *art, *gltfs, *game, *rotation, info->seat);
        work.landmarks = false;
    }
    if (work.placements.empty() && !work.landmarks) {
        dressed->finished = true;
        logging::info("client::battle::dressing",
                      fmt::format("dressing: {} mesh parts, {} props left out", work.parts, work.left_out));
    }
}

void drop_shadows(const ::render::gltf::SceneInstanceReady& ready, engine::World& w) {
    const engine::Entity root = ready.root;
    if (!w.alive(root) || !w.contains<Shadowless>(root)) return;
    std::vector<engine::Entity> todo(w.children(root).begin(), w.children(root).end());
    // The meshes are gathered first and marked after the walk, so no component is added while a
    // list of children is being read.
    std::vector<engine::Entity> meshes;
    while (!todo.empty()) {
        const engine::Entity e = todo.back();
        todo.pop_back();
        if (w.contains<::render::Mesh3d>(e)) meshes.push_back(e);
        for (const engine::Entity c : w.children(e)) todo.push_back(c);
    }
    for (const engine::Entity e : meshes) w.insert(e, ::render::NotShadowCaster{});
}

void DressingPlugin::build(engine::App& app) {
    using Observer = void (*)(const ::render::gltf::SceneInstanceReady&, engine::World&);
    app.world().observe<::render::gltf::SceneInstanceReady>(static_cast<Observer>(&drop_shadows),
                                                            engine::detail::function_name<static_cast<Observer>(&drop_shadows)>());
}

}  // namespace client::battle::dressing
