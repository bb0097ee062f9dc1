/*
 * Changes a built scene so that it shows what the studio has staged: wrecks, conquered seats,
 * menders, a crown, tower shots, unit traits, hidden units and a raised level. Each system near
 * the end of the file checks its staging resource and, if something is staged, hands the scene to
 * the matching patch function. A patch edits units, structures, projectiles or the frame in place
 * and finishes with `recopy`, so the next rebuild starts from real data again. The staging
 * therefore lives in the resources, not in the scene. Only the zap patch also writes to its
 * resource, because its shots must outlast a rebuild.
 */
#include "client/studio/patches.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/studio/places.h"
#include "core/num.h"

namespace client::studio {

namespace {

using battle::scene::SceneUnit;
using protocol::frame::StructureMap;
using protocol::frame::StructureView;
using sim::Vec2;

// Exclusive: a structure exactly 5 m away is not wrecked. The zap reach below is inclusive.
constexpr float wreck_reach_m = 5.0f;
constexpr float zap_reach_m = 30.0f;

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The frame lists are read-only maps; a patch edits a copy of the entries
// and puts them back in the same order.
template <class F>
void edit_structures(Scene& scene, F edit) {
    // Pointers to entries are good only inside `edit`, since the vector is moved into a new map
    // right after it.
    std::vector<StructureMap::Entry> entries = scene.structures.entries();
    edit(entries);
    scene.structures = StructureMap::from_entries(std::move(entries));
}

// A unit made to stand at `at` with nothing moving it.
void stand(SceneUnit& u, Vec2 at) {
    // The position is held twice, in the scene unit and in its frame view, and both must move
    // together or readers of the two would disagree.
    u.pos = at;
    u.view.pos = protocol::frame::Pos::from_vec2(at);
    u.moving = false;
    u.step = {};
    u.speed = 0;
}

// Removes only the const that the lookup adds; the caller holds the scene as mutable. The result
// can be null, so check it before use.
SceneUnit* unit_of(Scene& scene, sim::ids::UnitId id) { return const_cast<SceneUnit*>(scene.unit(id)); }

// In scene order, which decides the units the trait and woods patches take. The pointers lead into
// `scene.units`, so use them before that list changes.
std::vector<SceneUnit*> own(Scene& scene, std::uint8_t seat) {
    std::vector<SceneUnit*> out;
    for (SceneUnit& u : scene.units)
        if (u.view.owner.seat == seat) out.push_back(&u);
    return out;
}

// Falls back to seat 0 without match info, as `apply` does.
std::uint8_t seat_of(const engine::OptRes<net::MatchInfo>& info) { return info ? info->seat : 0; }

}  // namespace

// Only the five members named here survive; all others return to their defaults. A new content
// member of Scene has to be moved here too, or every patch would lose it.
void recopy(Scene& scene) {
    // A scene without its remembered pair copies the newer frame at its next
    // rebuild; its content stays as it is until then.
    Scene fresh;
    fresh.frame = std::move(scene.frame);
    fresh.projectiles = std::move(scene.projectiles);
    fresh.time = scene.time;
    fresh.units = std::move(scene.units);
    fresh.structures = std::move(scene.structures);
    scene = std::move(fresh);
}

void patch_wrecks(Scene& scene, const Wrecks& wrecks) {
    if (wrecks.list.empty() || scene.structures.empty()) return;
    edit_structures(scene, [&](std::vector<StructureMap::Entry>& entries) {
        // Wrecks apply in list order, so when two reach the same structure the later one decides.
        for (const Wreck& w : wrecks.list) {
            StructureView* nearest = nullptr;
            float best = wreck_reach_m;
            for (auto& [id, s] : entries) {
                const float d = distance(battle::scene::metres(s.pos), w.at);
                // Ascending ids: an equal distance keeps the lower one.
                if (d < best) {
                    best = d;
                    nearest = &s;
                }
            }
            if (!nearest) continue;
            // NaN and infinity count as 0, which fells the structure.
            const float share = std::isfinite(w.share) ? w.share : 0.0f;
            // Clamped to what 16 bits hold before the cast. A maximum of 2000 with share 0.25
            // gives 500; a share of 40 would give 80000 and is held at 65535.
            const float hp = std::clamp(static_cast<float>(nearest->max_hp) * share, 0.0f, 65535.0f);
            nearest->hp = static_cast<std::uint16_t>(hp);
            // Taken from the share, not from the hit points: a tiny share that rounds down to 0
            // hit points still leaves the structure standing.
            nearest->standing = share > 0;
        }
    });
    recopy(scene);
}

void patch_conquest(Scene& scene, const Conquered& conquered) {
    if (conquered.seats.empty()) return;
    // Something without a seat never counts as fallen, so neutral units and structures stay.
    const auto fallen = [&](std::optional<std::uint8_t> seat) {
        return seat && std::find(conquered.seats.begin(), conquered.seats.end(), *seat) != conquered.seats.end();
    };
    std::erase_if(scene.units, [&](const SceneUnit& u) { return fallen(u.view.owner.seat); });
    edit_structures(scene, [&](std::vector<StructureMap::Entry>& entries) {
        std::erase_if(entries, [&](const StructureMap::Entry& e) { return fallen(e.second.owner); });
    });
    // The out-of-the-match mark is the player view's `alive`; the views
    // carry no conqueror mark, so the written elimination and spoils events
    // are what name the conqueror.
    if (scene.frame)
        for (auto& p : scene.frame->players)
            if (fallen(p.seat)) p.alive = false;
    recopy(scene);
}

void patch_menders(Scene& scene, const Mending& mending) {
    if (mending.list.empty()) return;
    for (const Mender& m : mending.list) {
        SceneUnit* u = unit_of(scene, m.unit);
        // A mender that is no longer in the scene is skipped; the others still show.
        if (!u) continue;
        stand(*u, m.spot);
        // The order names the structure and the flag says the repair is under way; both are set so
        // that the view agrees with itself.
        u->view.order = protocol::frame::OrderView{protocol::frame::OrderView::Repair{m.structure.value}};
        u->view.repairing = true;
    }
    recopy(scene);
}

void patch_crowns(Scene& scene, const Crowned& crowned, std::uint8_t seat) {
    if (!crowned.crown) return;
    const auto tower = first_tower(scene, seat);
    if (!tower) return;
    const float share = std::isfinite(crowned.crown->second) ? std::clamp(crowned.crown->second, 0.0f, 1.0f) : 0.0f;
    // Progress is measured back from the current tick, so the crown stays at the same share
    // however often this runs. If crown_ticks were 1200, a share of 0.25 gives p = 300: at tick
    // 1000 the crown began at 700 and ends at 1900. At tick 100 the beginning is held at 0 and the
    // end is still 900 ticks away.
    const auto p = static_cast<std::uint64_t>(share * static_cast<float>(crown_ticks));
    const std::uint64_t t = scene_tick(scene);
    edit_structures(scene, [&](std::vector<StructureMap::Entry>& entries) {
        for (auto& [id, s] : entries)
            if (id == *tower)
                s.crown = protocol::frame::CrownView{crowned.crown->first, t > p ? t - p : 0,
                                                     core::num::tick_add(t, crown_ticks - p)};
    });
    recopy(scene);
}

void patch_zaps(Scene& scene, Zapping& zapping, std::uint8_t seat) {
    if (!zapping.kind) return;
    const auto zap = zap_of(*zapping.kind);
    if (!zap) return;
    const std::uint64_t t = scene_tick(scene);
    // A new volley starts when none is left or when volley_every ticks have passed since the last
    // one; calls in between only show the shots already in flight.
    if (zapping.volleys.empty() || t >= core::num::tick_add(zapping.volleys.back().fired, volley_every)) {
        Volley volley{t, {}};
        // The shooting tower: the one nearest to any own unit (the lowest id
        // on a tie or without units).
        const std::vector<const SceneUnit*> mine = own_units(scene, seat);
        const StructureView* tower = nullptr;
        float nearest = std::numeric_limits<float>::infinity();
        for (const auto& [id, s] : scene.structures) {
            if (s.kind != sim::state::StructureKind::Tower || s.owner != seat) continue;
            float d = std::numeric_limits<float>::infinity();
            for (const SceneUnit* u : mine) d = std::min(d, distance(battle::scene::metres(s.pos), u->pos));
            // The first tower is taken without a comparison: without own units every distance is
            // infinite, and infinity is not less than infinity.
            if (!tower || d < nearest) {
                tower = &s;
                nearest = d;
            }
        }
        if (tower) {
            const Vec2 from = battle::scene::metres(tower->pos);
            std::vector<std::pair<float, const SceneUnit*>> targets;
            // Units within reach count whoever owns them.
            for (const SceneUnit& u : scene.units)
                if (const float d = distance(from, u.pos); d <= zap_reach_m) targets.push_back({d, &u});
            // Stable, so units at equal distance keep their scene order.
            std::stable_sort(targets.begin(), targets.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const std::size_t n = std::min<std::size_t>(targets.size(), zap->targets);
            for (std::size_t k = 0; k < n; ++k) {
                protocol::frame::ProjectileView shot;
                // The shots form a chain: the tower hits the nearest unit, and each further shot
                // starts at the unit hit before it. Each also lands one tick later, so with a
                // flight of 5 ticks from tick 100 three shots land at 105, 106 and 107.
                const Vec2 start = k == 0 ? from : targets[k - 1].second->pos;
                shot.pos = protocol::frame::Pos::from_vec2(start);
                shot.target = sim::state::Target::unit(targets[k].second->id);
                shot.owner = sim::ids::Owner::of_seat(seat);
                shot.kind = zap->kind;
                shot.fired = t;
                shot.lands = core::num::tick_add(t, zap->flight_ticks + k);
                volley.shots.push_back({first_shot + zapping.next + static_cast<std::uint32_t>(k), shot});
            }
            // Moves past the ids just used, plus one. Three shots from next = 0 take offsets 0 to
            // 2 and the next volley starts at 4, so volleys do not share ids.
            zapping.next += static_cast<std::uint32_t>(n) + 1;
        }
        zapping.volleys.push_back(std::move(volley));
    }
    // A volley stays whole until 2 ticks after its last landing: if that is tick 100, it shows
    // through 102 and goes at 103. One without shots goes at once, since none_of is true for an
    // empty list, so the next call looks for targets again.
    std::erase_if(zapping.volleys, [&](const Volley& v) {
        return std::none_of(v.shots.begin(), v.shots.end(),
                            [&](const auto& s) { return core::num::tick_add(s.second.lands, 2) >= t; });
    });
    bool added = false;
    for (const Volley& v : zapping.volleys)
        for (const auto& s : v.shots) {
            scene.projectiles.push_back(s);
            added = true;
        }
    if (!added) return;
    // Puts the staged shots among the scene's own in ascending id order.
    std::stable_sort(scene.projectiles.begin(), scene.projectiles.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    recopy(scene);
}

void patch_traits(Scene& scene, const Traits& traits, std::uint8_t seat) {
    if (!traits.on) return;
    // The morale shell (a rallied unit) and a full rage shell: the two
    // trait marks a unit view carries.
    std::size_t k = 0;
    for (SceneUnit* u : own(scene, seat)) {
        // The marks go to separate groups: of ten units, the first four are rallied, the next four
        // rage and the last two stay plain.
        if (k < 4) u->view.rallied = true;
        else if (k < 8) u->view.rage = 255;
        else break;
        ++k;
    }
    recopy(scene);
}

void patch_woods(Scene& scene, const Woods& woods, std::uint8_t seat) {
    if (!woods.at) return;
    std::size_t k = 0;
    for (SceneUnit* u : own(scene, seat)) {
        if (k == 3) break;
        // Up to three units stand in a row 1.2 m apart: from x = 10 they take 10, 11.2 and 12.4.
        stand(*u, {woods.at->x + 1.2f * static_cast<float>(k), woods.at->y});
        u->view.hidden = true;
        ++k;
    }
    recopy(scene);
}

void patch_reach(Scene& scene, const Reach& reach, std::uint8_t seat) {
    if (!reach.level || !scene.frame) return;
    // Only ever raises: level 4 with a reach of 7 shows 7, with a reach of 2 stays 4. The level is
    // held in the own view and in the player list, so both are changed.
    if (scene.frame->own.seat == seat) scene.frame->own.level = std::max(scene.frame->own.level, *reach.level);
    for (auto& p : scene.frame->players)
        if (p.seat == seat) p.level = std::max(p.level, *reach.level);
    recopy(scene);
}

// Like the systems below, tests the staging before calling `scene.get()`, so the scene is not
// opened for writing when nothing is staged.
void show_wrecks(engine::ResMut<Scene> scene, engine::Res<Wrecks> wrecks) {
    if (!wrecks->list.empty()) patch_wrecks(scene.get(), *wrecks);
}
void show_conquest(engine::ResMut<Scene> scene, engine::Res<Conquered> conquered) {
    if (!conquered->seats.empty()) patch_conquest(scene.get(), *conquered);
}
void show_menders(engine::ResMut<Scene> scene, engine::Res<Mending> mending) {
    if (!mending->list.empty()) patch_menders(scene.get(), *mending);
}
void show_crowns(engine::ResMut<Scene> scene, engine::Res<Crowned> crowned, engine::OptRes<net::MatchInfo> info) {
    if (crowned->crown) patch_crowns(scene.get(), *crowned, seat_of(info));
}
void show_zaps(engine::ResMut<Scene> scene, engine::ResMut<Zapping> zapping, engine::OptRes<net::MatchInfo> info) {
    // Checks through `read()` and asks for write access only when a zap is running.
    if (zapping.read().kind) patch_zaps(scene.get(), zapping.get(), seat_of(info));
}
void show_traits(engine::ResMut<Scene> scene, engine::Res<Traits> traits, engine::OptRes<net::MatchInfo> info) {
    if (traits->on) patch_traits(scene.get(), *traits, seat_of(info));
}
void show_woods(engine::ResMut<Scene> scene, engine::Res<Woods> woods, engine::OptRes<net::MatchInfo> info) {
    if (woods->at) patch_woods(scene.get(), *woods, seat_of(info));
}
void show_reach(engine::ResMut<Scene> scene, engine::Res<Reach> reach, engine::OptRes<net::MatchInfo> info) {
    if (reach->level) patch_reach(scene.get(), *reach, seat_of(info));
}

}  // namespace client::studio
