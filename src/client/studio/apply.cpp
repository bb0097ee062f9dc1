// Battle and HUD headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/land/land.h"
#include "client/battle/marker/marker.h"
#include "client/battle/orders/picking.h"
#include "client/battle/rainbows/rainbows.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/hud/hud.h"
#include "client/hud/minimap/minimap.h"
#include "client/hud/tale.h"
#include "client/island/layout.h"
#include "client/screens/loading/loading.h"
#include "client/studio/apply.h"

#include <cmath>

#include <fmt/format.h>

#include "client/config/game.h"
#include "client/ledger/ledger.h"
#include "client/net/game_link.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/render/look.h"
#include "client/render/tune.h"
#include "client/screens/pause.h"
#include "client/screens/results/tab.h"
#include "client/studio/places.h"
#include "client/studio/staging.h"
#include "client/theme/plugin.h"
#include "client/view/rotation.h"
#include "logging/logging.h"
#include "netclient/timeline/timeline.h"
#include "ui/node.h"

namespace client::studio {

namespace {

namespace fs = std::filesystem;
using battle::camera::RtsCamera;
using battle::scene::Scene;
using sim::Vec2;
constexpr std::string_view target = "client::studio";
// Radians in one degree (pi / 180), so 60 * degrees is about 1.047. Requests give pitch and field
// of view in degrees; the camera holds them in radians.
constexpr float degrees = 0.017453292f;

// What one `apply` works with: the world and the few things every step asks.
struct Stage {
    engine::World& w;
    // Null when the world has no such resource. The methods below then answer with an empty or
    // default value, so a step can ask them without checking first.
    const config::Game* game = nullptr;
    const Scene* scene = nullptr;
    // The player's seat from the match info; the callers pass 0 when there is none.
    std::uint8_t seat = 0;

    // Needs a game and a world inside it. A non-null result therefore also proves that `game` is
    // set, which the boss step of `apply` relies on when it reads `game->kinds`.
    const sim::world::World* world() const { return game && game->world ? game->world.get() : nullptr; }
    Vec2 centre() const { return world() ? world()->map().centre : Vec2{}; }
    // Names can only be looked up on a map. Without a world every name gives `centre()`, which is
    // then a default Vec2.
    Vec2 place(const std::string& name) const { return world() ? studio::place(name, *world(), seat) : centre(); }
    // Turns a match point into view coordinates. Without a rotation resource, match y runs along
    // negative z: (3, 4) at height 1 becomes (3, 1, -4).
    engine::Vec3 view(Vec2 p, float height = 0) const {
        const auto* r = w.get_resource<view::ViewRotation>();
        return r ? r->to_world_at(p, height) : engine::Vec3{p.x, height, -p.y};
    }
    std::uint64_t tick() const { return scene ? scene_tick(*scene) : 0; }
    float game_time() const {
        const auto* t = w.get_resource<engine::Time>();
        return t ? static_cast<float>(t->virtual_clock().elapsed_secs()) : 0.0f;
    }
    // A player order; without a game link (none yet, or after "leave") it is dropped.
    void send(sim::command::Command::Variant order) const {
        if (auto link = w.get_resource_mut<net::GameLink>()) link->send(sim::command::Command{std::move(order)});
    }
    // A match event, as if the server had sent it (a client without the
    // battle's readers has nowhere to write it).
    void event(sim::event::Event::Variant e, std::optional<std::uint64_t> at = std::nullopt) const {
        if (!w.has<engine::Messages<net::GameEvent>>()) return;
        // Stamped with the scene's tick unless the caller names another; without a scene that tick
        // is 0.
        w.write_message(net::GameEvent{sim::event::Event{std::move(e)}, at.value_or(tick())});
    }
    // Inserts a default T first when the world has none, so a step can stage a value before
    // anything else has created the resource. An existing one is returned as earlier requests left
    // it.
    template <class T>
    T& resource() const {
        if (!w.has<T>()) w.insert_resource(T{});
        return w.get_resource_mut<T>().get();
    }
    std::vector<const battle::scene::SceneUnit*> own() const {
        return scene ? own_units(*scene, seat) : std::vector<const battle::scene::SceneUnit*>{};
    }
};

// The island level the avatar is on, or the one it is walking to; 1 until a frame has arrived. The
// last line must be reached only for Held, because std::get throws for any other alternative: a
// new avatar state needs its own branch above it.
std::uint32_t avatar_level(const Scene* scene) {
    if (!scene || !scene->frame) return 1;
    const auto& a = scene->frame->own.avatar.value;
    if (const auto* s = std::get_if<sim::state::AvatarState::Standing>(&a)) return s->spot.level();
    if (const auto* walk = std::get_if<sim::state::AvatarState::Walking>(&a)) return walk->to.level();
    return std::get<sim::state::AvatarState::Held>(a).level;
}

// The island view point of level L and island point (x, y).
engine::Vec3 island_point(const Stage& st, std::uint32_t level, Vec2 p) {
    // Each level lies 2 * s + 6 further along negative z and 3 higher than the one before.
    // `place_camera` uses the same spacing, so the two formulas must change together.
    const float s = st.world() ? st.world()->data().map.island.island_distance_m +
                                     st.world()->data().map.island.island_radius_m
                               : 0.0f;
    // Levels count from 1, and 0 is treated as 1 so that the unsigned subtraction cannot wrap.
    // Level 3 gives n = 2: height 3 * 2 + 0.6 = 6.6, and with s = 20 a z of 1500 - 46 * 2 - p.y =
    // 1408 - p.y.
    const float n = static_cast<float>(std::max<std::uint32_t>(level, 1) - 1);
    return {p.x, 3.0f * n + 0.6f, 1500.0f - (2.0f * s + 6.0f) * n - p.y};
}

// Builds a new selection and replaces the old one whole. An unknown keyword, or one that finds
// nothing, therefore clears what was selected.
void select_keyword(const Stage& st, const std::string& keyword) {
    battle::units::Selection sel;
    const auto mine = st.own();
    if (keyword == "one") {
        if (!mine.empty()) sel.picked.insert(mine.front()->id);
    } else if (keyword == "army") {
        for (const auto* u : mine) sel.picked.insert(u->id);
    } else if (keyword == "tower") {
        if (st.scene) sel.building = first_tower(*st.scene, st.seat);
    } else if (keyword == "wonder") {
        if (st.scene) sel.building = first_of(*st.scene, st.seat, sim::state::StructureKind::Wonder);
    } else if (keyword == "pillar") {
        sel.pillars = {0};
    } else if (keyword == "pillars") {
        sel.pillars = {0, 1};
    } else if (keyword == "stranger" && st.scene) {
        // Takes the first unit in scene order whose seat differs from the player's. It is watched,
        // not picked, so it does not join the units that orders go to.
        for (const auto& u : st.scene->units)
            if (u.view.owner.seat != st.seat) {
                sel.watched_unit = u.id;
                break;
            }
    }
    st.resource<battle::units::Selection>() = std::move(sel);
}

// Adds or removes the fog pass on every battle camera. The entities are gathered first, so no
// component is inserted or removed while the query is still being walked.
void set_fog(const Stage& st, bool on) {
    std::vector<engine::Entity> cameras;
    for (auto [e, cam] : st.w.query<engine::Entity, const RtsCamera>()) {
        (void)cam;
        cameras.push_back(e);
    }
    const float side = st.world() ? st.world()->map().size_m : 0.0f;
    // A 200 m map gives 0.005. Without a map, or with a size of 0, the scale is 1 instead of a
    // division by zero.
    const float scale = side > 0 ? 1.0f / side : 1.0f;
    for (engine::Entity e : cameras) {
        if (on)
            st.w.insert(e, battle::fogpass::FogPass{{scale, scale, 0.5f, 0.5f}, {1, 1, 1, 1}});
        else
            st.w.remove<battle::fogpass::FogPass>(e);
    }
}

// Only nodes without a parent are changed; nodes below them keep their own setting. The roots are
// gathered before the inserts for the same reason as in `set_fog`.
void show_hud(const Stage& st, bool shown) {
    std::vector<engine::Entity> roots;
    for (auto [e, node] : st.w.query<engine::Entity, const ui::Node>().without<engine::Parent>()) {
        (void)node;
        roots.push_back(e);
    }
    for (engine::Entity e : roots)
        st.w.insert(e, shown ? engine::Visibility::inherited : engine::Visibility::hidden);
}

}  // namespace

// The clock and the timeline are looked up separately, so a world that has only one of them still
// gets that one set.
void freeze(engine::World& w, bool on) {
    if (auto time = w.get_resource_mut<engine::Time>()) {
        if (on) time->pause();
        else time->unpause();
    }
    if (auto timeline = w.get_resource_mut<netclient::timeline::Timeline>()) timeline->frozen = on;
}

bool place_camera(engine::World& w, const CameraAsk& ask) {
    std::vector<engine::Entity> cams;
    for (auto [e, cam] : w.query<engine::Entity, const RtsCamera>()) {
        (void)cam;
        cams.push_back(e);
    }
    // Needs exactly one battle camera. With none or several, nothing is changed and the answer is
    // false.
    if (cams.size() != 1) return false;
    auto cam = w.get_mut<RtsCamera>(cams.front());
    // All changes go into this copy and reach the component in one write at the end, so no
    // half-placed camera is ever stored.
    RtsCamera c = cam.read();
    const auto* game = w.get_resource<config::Game>();
    const auto* info = w.get_resource<net::MatchInfo>();
    Stage st{w, game, w.get_resource<Scene>(), info ? info->seat : std::uint8_t{0}};
    // The point to look at, in order of rank: a view point beats a match point, which beats a
    // named place. Empty when the request gives none of them, and the caller then keeps the focus
    // it has.
    const auto replaced = [&]() -> std::optional<engine::Vec3> {
        if (ask.world) return ask.world;
        if (ask.focus) return st.view(*ask.focus);
        if (ask.place) return st.view(st.place(*ask.place));
        return std::nullopt;
    };
    bool placed = false;
    if (ask.island) {
        const float s = st.world() ? st.world()->data().map.island.island_distance_m +
                                         st.world()->data().map.island.island_radius_m
                                   : 0.0f;
        const float n = static_cast<float>(std::max<std::uint32_t>(*ask.island, 1) - 1);
        // Remember the battle framing only when coming from the battle. A second island request
        // would otherwise save the island's own focus and distance, and the way back would be
        // lost.
        if (!c.on_island) {
            c.saved_focus = c.focus;
            c.saved_distance = c.distance;
        }
        c.on_island = true;
        // Level 2 with s = 20 gives n = 1: focus (0, 3, 1454) and a distance of 52.
        c.focus = {0, 3.0f * n, 1500.0f - (2.0f * s + 6.0f) * n};
        c.distance = 2.6f * s;
        c.pitch = battle::camera::island_pitch;
        c.fov = battle::camera::island_fov;
        // An explicit point moves only the focus; the island's distance, pitch and field of view
        // stay.
        if (auto f = replaced()) c.focus = *f;
        placed = true;
    } else {
        // A match point or a named place lies on the battlefield, so it also ends the island view.
        // A view point alone does not: it may lie on the island, and the current framing is kept
        // for it.
        if (ask.place || ask.focus) {
            c.focus = c.saved_focus;
            // Only a camera that was on the island gets its saved distance back; one already over
            // the battle keeps its present zoom.
            if (c.on_island) c.distance = c.saved_distance;
            c.on_island = false;
            c.pitch = battle::camera::battle_pitch;
            c.fov = battle::camera::battle_fov;
        }
        if (auto f = replaced()) {
            c.focus = *f;
            placed = true;
        }
    }
    // These come last so that they win over the island and battle defaults set above. The lift is
    // added to whichever focus was chosen, the other three replace their value.
    if (ask.lift) c.focus.y += *ask.lift;
    if (ask.distance) c.distance = *ask.distance;
    if (ask.pitch_deg) c.pitch = *ask.pitch_deg * degrees;
    if (ask.fov_deg) c.fov = *ask.fov_deg * degrees;
    placed = placed || ask.place || ask.distance || ask.focus || ask.pitch_deg || ask.world || ask.fov_deg;
    // The studio's framing is not the player's: the user zoom range does
    // not hold for it.
    if (placed) c.unbounded = true;
    cam.set_if_changed(c);
    return placed;
}

// Runs the steps in the order of their numbers, and that order matters. Steps that find something
// worth looking at fill `focus`, which the cast steps and then the camera read; orders are sent
// before "leave" removes the link; the selection is set after the camera has moved.
void apply(engine::World& w, const Request& r) {
    const auto* game = w.get_resource<config::Game>();
    const auto* info = w.get_resource<net::MatchInfo>();
    Stage st{w, game, w.get_resource<Scene>(), info ? info->seat : std::uint8_t{0}};
    // What the camera will look at, starting from the request's own point. The fight and boss
    // steps overwrite it; the later steps fill it only while it is empty.
    std::optional<Vec2> focus;
    if (r.focus) focus = Vec2{(*r.focus)[0], (*r.focus)[1]};
    std::optional<engine::Vec3> world_focus;
    if (r.world) world_focus = engine::Vec3{(*r.world)[0], (*r.world)[1], (*r.world)[2]};
    using Cmd = sim::command::Command;
    using Ev = sim::event::Event;

    // Overrides the request's own focus when a brawl is found, and leaves it alone otherwise.
    if (r.fight && st.scene)  // 1
        if (auto p = brawl(*st.scene)) focus = p;
    if (r.boss && st.scene && st.world()) {  // 2
        const battle::scene::SceneUnit* biggest = nullptr;
        // Starts below zero so that a unit of radius 0 can still be chosen.
        float most = -1;
        for (const auto& u : st.scene->units) {
            if (!u.view.owner.is_neutral()) continue;
            const auto name = game->kinds.name(u.view.kind);
            const float radius = st.world()->unit_radius(name ? std::string(*name) : std::string());
            // On equal radii the later unit in the scene wins.
            if (radius >= most) {
                most = radius;
                biggest = &u;
            }
        }
        if (biggest) focus = biggest->pos;
    }
    // Orders all the player's units at once. The count is logged before the list is moved into the
    // command.
    if (r.march) {  // 3
        sim::command::Units units;
        for (const auto* u : st.own()) units.push_back(u->id);
        const Vec2 p = st.place(*r.march);
        logging::info(target, fmt::format("studio march: {} units to ({}, {})", units.size(), p.x, p.y));
        st.send(Cmd::AttackMove{std::move(units), p});
    }
    if (r.level_up) st.send(Cmd::LevelUp{});                     // 4
    if (r.choose) st.send(Cmd::ChooseCard{*r.choose});           // 5
    if (r.stroll) {                                              // 6
        // Without a level in the request the avatar strolls on the level it is on or walking to.
        // The marker below must use the same level, or it would show on another island step than
        // the walk.
        const std::uint32_t level = r.stroll_level.value_or(avatar_level(st.scene));
        const Vec2 to{(*r.stroll)[0], (*r.stroll)[1]};
        st.send(Cmd::Stroll{level, to});
        st.resource<battle::orders::Markers>().mark(island_point(st, level, to), st.game_time(),
                                                    battle::orders::MarkKind::Walk);
    }
    if (r.rally) st.send(Cmd::SetRally{Vec2{(*r.rally)[0], (*r.rally)[1]}});  // 7
    if (r.walk) st.send(Cmd::WalkAvatar{r.walk->level, r.walk->pedestal});  // 8
    for (auto& p : purchases(r.buy)) st.send(std::move(p));                  // 9
    if (r.tale) st.resource<hud::tale::TaleOpen>().open = true;              // 10
    if (r.game_menu) st.resource<screens::pause::GameMenu>() = {true, *r.game_menu};  // 11
    if (r.loading_preview) {                                                 // 12
        w.insert_resource(screens::loading::LoadingPreview{*r.loading_preview});
        if (auto failed = theme::run_once(w, ENGINE_SYSTEM(screens::loading::show)))
            logging::warn(target, "studio: cannot show the loading preview: " + *failed);
    }
    if (r.marker_compare) {  // 13
        const Vec2 p{(*r.marker_compare)[0], (*r.marker_compare)[1]};
        // The marker sits on the ground where land is loaded, but never below -0.7: ground at -3
        // gives -0.7, ground at 1.2 stays 1.2.
        engine::Vec3 at = st.view(p);
        if (const auto* land = w.get_resource<battle::land::Land>()) at.y = std::max(land->height_at(at.x, at.z), -0.7f);
        else at.y = std::max(at.y, -0.7f);
        w.insert_resource(battle::marker::MarkerLoop{at});
    }
    if (r.flag)  // 14
        if (auto map = w.get_resource_mut<hud::minimap::Minimap>())
            map->mark(st.view(Vec2{(*r.flag)[0], (*r.flag)[1]}), st.game_time());
    // Only looks for the tower here, so that the cast and the camera can use its position;
    // `select_keyword` makes the selection itself near the end.
    if (r.select && *r.select == "tower" && !focus && st.scene)  // 15
        if (auto t = first_tower(*st.scene, st.seat)) focus = battle::scene::metres(st.scene->structure(*t)->pos);
    if (r.aim) {  // 16
        const Vec2 at{r.aim->at[0], r.aim->at[1]};
        // The order is sent only with `fire`. The pointer is put into cast mode either way, held
        // at the point, so an aim can be shown without casting.
        if (r.fire) st.send(Cmd::CastPower{r.aim->power, at});
        auto& pointer = st.resource<battle::orders::Pointer>();
        pointer.mode = battle::orders::Mode::cast(r.aim->power);
        pointer.forced = at;
    }
    if (r.bloom) {  // 17
        // A power aimed at something other than a point needs a unit in its event, so a fixed id
        // is given. Point powers and names missing from the data carry none.
        std::optional<sim::ids::UnitId> on;
        if (st.world()) {
            const auto& powers = st.world()->data().powers;
            if (auto it = powers.find(r.bloom->power);
                it != powers.end() && it->second.target != data::model::progression::PowerTarget::Point)
                on = sim::ids::UnitId{1};
        }
        st.event(Ev::PowerCast{r.bloom->seat, r.bloom->power, Vec2{r.bloom->at[0], r.bloom->at[1]}, on});
    }
    if (r.woods) {  // 18
        std::optional<Vec2> spot;
        if (st.world()) spot = woods_spot(*st.world(), st.place("forecourt"));
        logging::info(target, spot ? fmt::format("studio woods at ({}, {})", spot->x, spot->y)
                                   : std::string("studio woods at none"));
        // A focus found earlier wins; the spot is still stored for `patch_woods`, and an empty one
        // switches that patch off.
        if (spot && !focus) focus = spot;
        st.resource<Woods>().at = spot;
    }
    if (r.reach) st.resource<Reach>().level = r.reach;  // 19
    if (r.traits) {                                    // 20
        st.resource<Traits>().on = true;
        const auto mine = st.own();
        if (!mine.empty()) {
            // The raised unit appears 2 m along x from the player's first unit, so a camera
            // focused on that unit shows both.
            const Vec2 q = mine.front()->pos;
            st.event(Ev::Raised{sim::ids::UnitId{4294967295u}, st.seat, Vec2{q.x + 2, q.y}});
            if (!focus) focus = q;
        }
    }
    if (r.bows) st.resource<battle::rainbows::ForceBows>().on = true;  // 21
    // Evaluated when a cast step calls it, so it sees any focus found up to then: first the focus,
    // then the named place, then the map centre. The mend step comes later, so its focus moves the
    // camera but not a cast.
    const auto cast_point = [&]() { return focus ? *focus : r.place ? st.place(*r.place) : st.centre(); };
    if (r.cast) st.send(Cmd::CastPower{*r.cast, cast_point()});                     // 22
    // Stamped with tick 0, not with the scene's tick as the other staged events are.
    if (r.spell) st.event(Ev::PowerCast{st.seat, *r.spell, cast_point(), std::nullopt}, 0);  // 23
    if (r.zap) {                                                                     // 24
        auto& z = st.resource<Zapping>();
        // A word that names no kind ends the zap: the empty kind makes `patch_zaps` return at
        // once.
        const auto kind = zap_kind(*r.zap);
        z.kind = kind ? std::optional(kind->kind) : std::nullopt;
        // Shots of an ended zap are not shown again by a later one.
        if (!kind) z.volleys.clear();
    }
    if (r.crown) st.resource<Crowned>().crown = std::pair{r.crown->name, r.crown->progress};  // 25
    if (r.mend) {                                                                              // 26
        // Menders stand 0.7 m outside the tower's radius; without a world the tower counts as
        // radius 0.
        const float radius = (st.world() ? st.world()->data().structures.tower.radius_m : 0.0f) + 0.7f;
        auto list = st.scene ? menders(*st.scene, st.seat, radius) : std::vector<Mender>{};
        logging::info(target, fmt::format("studio mend: {} units", list.size()));
        if (!list.empty() && !focus) focus = list.front().spot;
        st.resource<Mending>().list = std::move(list);
    }
    if (r.leave) {  // 27
        auto& ledger = st.resource<ledger::Ledger>();
        // A match that has already finished is not marked as left.
        if (!ledger.finished) ledger.left = true;
        // From here on `send` drops orders, so a step that sends one must stay above this. Orders
        // from the same request have already gone out.
        w.remove_resource<net::GameLink>();
    }
    if (r.report) {  // 28
        const std::string& s = *r.report;
        // Any other word opens sheet 0.
        st.resource<screens::results::Tab>().sheet = s == "army" ? 1 : s == "economy" ? 2 : s == "timeline" ? 3 : 0;
    }
    // The resource holds the opposite of the request: labels false switches Unlabelled on.
    if (r.labels) st.resource<Unlabelled>().on = !*r.labels;  // 29
    if (r.conquer) {                                           // 30
        // Fallen seats add up over requests. Naming one twice does no harm to the scene, since
        // `patch_conquest` only asks whether a seat is in the list.
        st.resource<Conquered>().seats.push_back(*r.conquer);
        st.event(Ev::PlayerEliminated{*r.conquer});
        st.event(Ev::Spoils{st.seat, *r.conquer, 1240});
    }
    // Wrecks add up too; each entry is a point and the share of hit points left there.
    if (r.wreck) st.resource<Wrecks>().list.push_back({{(*r.wreck)[0], (*r.wreck)[1]}, (*r.wreck)[2]});  // 31
    if (r.avatar && game && st.scene && st.scene->frame) {                                                 // 32
        for (const auto& p : st.scene->frame->players)
            if (p.seat == st.seat) {
                const island::layout::AvatarView view{p.avatar, p.stroll_point};
                const auto j = island::layout::avatar_journey(*game, view, st.seat, st.scene->time);
                // Looks 1 above the avatar's place on its journey. This replaces a view point from
                // the request and, being a view point, outranks any `focus` in the camera step.
                world_focus = j.position + engine::Vec3{0, 1, 0};
            }
    }
    // 33: the camera.
    place_camera(w, CameraAsk{r.island, world_focus, focus, r.place, r.lift, r.distance, r.pitch_deg, r.fov_deg});
    if (r.look) {  // 34
        // The tuning is a resource of its own, so the look is marked as well when there is one.
        render::set_tune(st.resource<render::Tuning>(), r.look);
        if (auto look = w.get_resource_mut<render::RenderLook>()) look.mark();
    }
    if (r.hud) show_hud(st, *r.hud);               // 35
    if (r.fog) set_fog(st, *r.fog);                // 36
    // `apply` only ever resumes the clock; it never pauses it.
    if (r.run_s && *r.run_s > 0) freeze(w, false);  // 37
    if (r.select) select_keyword(st, *r.select);    // 38
    if (r.shop) {                                   // 39
        auto& open = st.resource<hud::ShopOpen>();
        // Any word other than these two closes the shop.
        if (*r.shop == "armory") open.shop = sim::command::Shop::Armory;
        else if (*r.shop == "workshop") open.shop = sim::command::Shop::Workshop;
        else open.shop.reset();
    }
    if (r.health_bars)  // 40
        if (auto store = w.get_resource_mut<net::ProfileStore>()) {
            // Other words leave the profile's setting as it was.
            if (*r.health_bars == "always") store->profile.health_bars = profile::HealthBars::Always;
            else if (*r.health_bars == "selected") store->profile.health_bars = profile::HealthBars::Selected;
        }
    if (r.inspect) st.resource<hud::Inspected>().name = *r.inspect;  // 41
}

}  // namespace client::studio
