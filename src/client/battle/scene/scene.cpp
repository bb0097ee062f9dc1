/*
 * Turns the two frames round the play head into one picture for the battle. refresh and
 * refresh_from pass a bracket to rebuild, which calls copy_pair when the pair of frames has
 * changed and then place in either case. copy_pair stores the end points of each unit's motion in
 * motion_, and place blends between them; the two lists share their indices, so they must be
 * resized and filled together. The lookups return pointers into the scene's own containers, which
 * the next copy may invalidate.
 */
#include "client/battle/scene/scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/model/progression/hero.h"

namespace client::battle::scene {

namespace {

using protocol::frame::Frame;

// The items must ascend by key. lower_bound yields the first item not below the key; the second
// test rejects it when it lies above, so looking for 5 among 3, 7 gives null instead of 7.
template <class V, class K>
const V* find_sorted(const std::vector<V>& items, K key, auto key_of) {
    auto it = std::lower_bound(items.begin(), items.end(), key,
                               [&](const V& v, const K& k) { return key_of(v) < k; });
    return it != items.end() && !(key < key_of(*it)) ? &*it : nullptr;
}

float distance_sq(sim::Vec2 a, sim::Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

sim::Vec2 metres(const protocol::frame::Pos& p) {
    return {static_cast<float>(p.x) / 100.0f, static_cast<float>(p.y) / 100.0f};
}

const SceneUnit* Scene::unit(sim::ids::UnitId id) const {
    return find_sorted(units, id, [](const SceneUnit& u) { return u.id; });
}

const protocol::frame::StructureView* Scene::structure(sim::ids::StructureId id) const {
    return structures.find(id);
}

// A plain scan, so the order of the players doesn't matter.
const protocol::frame::PlayerView* Scene::player(std::uint8_t seat) const {
    if (!frame) return nullptr;
    for (const auto& p : frame->players)
        if (p.seat == seat) return &p;
    return nullptr;
}

bool Scene::obeys(const config::Game& game, sim::ids::UnitId id) const {
    const SceneUnit* u = unit(id);
    if (!u) return false;
    auto name = game.kinds.name(u->view.kind);
    // Missing data counts in the unit's favour: with an unknown kind, no world or no definition it
    // obeys. Only a kind known to be raised needs the cards.
    if (!name || !game.world) return true;
    const auto* def = game.world->unit_def(std::string(*name));
    if (!def || !def->raised) return true;
    return binds_raised(game);
}

bool Scene::binds_raised(const config::Game& game) const {
    if (!frame || !game.world) return false;
    const auto& heroes = game.world->data().heroes;
    auto hero = heroes.find(frame->own.hero);
    if (hero == heroes.end()) return false;
    return hero->second.chosen_total(frame->own.cards, data::model::progression::CardStat::RaisedControl) > 0.0f;
}

bool Scene::can_level_up(const config::Game& game) const {
    if (!frame || !game.world) return false;
    return game.world->carousel(frame->own.level + 1) != nullptr;
}

std::optional<sim::Vec2> Scene::target_at(const sim::state::Target& target) const {
    if (const auto* s = std::get_if<sim::state::Target::Structure>(&target.value)) {
        if (const auto* view = structure(s->id)) return metres(view->pos);
        return std::nullopt;
    }
    const auto& u = std::get<sim::state::Target::Unit>(target.value);
    if (const SceneUnit* found = unit(u.id)) return found->pos;
    return std::nullopt;
}

const SceneUnit* Scene::melee_striker(const config::Game& game, const Strike& strike) const {
    if (!game.world) return nullptr;
    const SceneUnit* best = nullptr;
    float best_d = 0;
    for (const SceneUnit& u : units) {
        if (!u.view.target || !(*u.view.target == strike.target)) continue;
        const float d = distance_sq(u.pos, strike.point);
        // Written as a negated <= so that a distance that is not a number is rejected too; a unit
        // exactly at reach still counts.
        if (!(std::sqrt(d) <= strike.reach)) continue;
        auto name = game.kinds.name(u.view.kind);
        if (!name) continue;
        const auto* def = game.world->unit_def(std::string(*name));
        if (!def || !def->stats.attacks.contains(data::model::unit::AttackMode::Melee)) continue;
        // The strict < keeps the earlier of two equally distant units, and units ascend by id.
        if (!best || d < best_d) {
            best = &u;
            best_d = d;
        }
    }
    return best;
}

void Scene::copy_pair(const Frame& older, const Frame& newer) {
    // Assigning into the existing members keeps their capacity.
    if (frame) *frame = newer;
    else frame.emplace(newer);
    projectiles.assign(newer.projectiles.begin(), newer.projectiles.end());
    structures = newer.structures;

    // The gap is the divisor for speed, so it is at least 1. Comparing the ticks first keeps the
    // unsigned subtraction from wrapping when newer is not later.
    const float gap = std::max(1.0f, static_cast<float>(newer.tick > older.tick ? newer.tick - older.tick : 0));
    units.resize(newer.units.size());
    motion_.resize(newer.units.size());
    std::size_t i = 0;
    for (const auto& [id, view] : newer.units) {
        // After the resize a slot may still hold another unit's data, so both branches below must
        // set every field; pos and lift are left to place.
        SceneUnit& u = units[i];
        Motion& m = motion_[i];
        ++i;
        const sim::Vec2 p1 = metres(view.pos);
        u.view = view;
        u.id = id;
        m.to = p1;
        m.to_lift = view.lift;
        if (const auto* old = older.units.find(id)) {
            const sim::Vec2 p0 = metres(old->pos);
            m.from = p0;
            m.from_lift = old->lift;
            // From the whole centimetres, so that one centimetre is exactly
            // the 0.01 m the moving test compares against.
            u.step = {static_cast<float>(int{view.pos.x} - int{old->pos.x}) / 100.0f,
                      static_cast<float>(int{view.pos.y} - int{old->pos.y}) / 100.0f};
            const float d2 = u.step.x * u.step.x + u.step.y * u.step.y;
            // One centimetre along a single axis gives 0.0001, which is not above the limit, so
            // the unit counts as standing; one on both axes gives 0.0002 and counts as walking. A
            // thrown or pinned unit is never moving, however far it went. A step of 0.3 m over 3
            // ticks gives a speed of 0.1.
            u.moving = d2 > 0.0001f && old->lift == 0 && view.lift == 0 && !view.pinned;
            u.speed = u.moving ? std::sqrt(d2) / gap : 0.0f;
        } else {
            // New this pair: it stands where it is and rises from the ground.
            m.from = p1;
            m.from_lift = 0;
            u.step = p1;
            u.moving = false;
            u.speed = 0;
        }
    }
}

void Scene::place(float t) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Motion& m = motion_[i];
        SceneUnit& u = units[i];
        // With t at 0 or 1 this form gives exactly the older or the newer position.
        u.pos = {t * m.to.x + (1.0f - t) * m.from.x, t * m.to.y + (1.0f - t) * m.from.y};
        const float h0 = m.from_lift, h1 = m.to_lift;
        // Lift arrives in tenths of a metre: from 10 to 20 at t = 0.5 it is 15, so 1.5 m.
        u.lift = (t * (h1 - h0) + h0) * 0.1f;
    }
}

void Scene::rebuild(const netclient::timeline::Bracket& b, double head) {
    // The ticks are compared beside the addresses because a frame's storage may be reused for a
    // later frame. Both pointers are dereferenced here, so callers must rule out null first.
    const Pair now{b.older, b.newer, b.older->tick, b.newer->tick};
    if (!pair_ || !(*pair_ == now)) {
        copy_pair(*b.older, *b.newer);
        pair_ = now;
    }
    place(b.blend);
    time = head;
}

bool refresh_from(Scene& scene, const netclient::timeline::Timeline& timeline) {
    auto b = timeline.bracket();
    if (!b || !b->older || !b->newer) return false;
    scene.rebuild(*b, timeline.head());
    return true;
}

// The tests come before the first scene->, since mutable access through ResMut marks the scene as
// changed.
void refresh(engine::OptRes<netclient::timeline::Timeline> timeline, engine::ResMut<Scene> scene) {
    if (!timeline) return;
    auto b = timeline->bracket();
    if (!b || !b->older || !b->newer) return;
    scene->rebuild(*b, timeline->head());
}

}  // namespace client::battle::scene
