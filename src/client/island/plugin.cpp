/*
 * Sets up the island and holds the systems that put the camera there and keep the hero selected.
 * IslandPlugin::build fills in absent resources, registers the scene building and the resets for
 * entering a match, then gives each entry of update_systems its ordering constraints and run
 * condition before adding it. open_on_island sets the camera's on_island flag once per match, and
 * select_on_arrival reads that flag. OpenedOnIsland remembers that the opening was done, so
 * reset_opened has to run before another match can open there.
 */
#include "client/island/plugin.h"

#include <algorithm>
#include <variant>

#include "client/battle/orders/picking.h"
#include "client/island/clouds/clouds.h"
#include "client/island/curtain.h"
#include "client/island/field/field.h"
#include "client/island/motion.h"
#include "client/island/opening.h"
#include "client/island/order.h"
#include "client/island/picks.h"
#include "client/island/props/props.h"
#include "client/island/rims/rims.h"
#include "client/island/scenery.h"
#include "client/island/shroud/shroud.h"
#include "client/island/teleport/teleport.h"
#include "render/lines.h"
#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace client::island {

namespace camera = battle::camera;

namespace {

struct Entry {
    std::string_view name;
    engine::SystemConfig config;
};

// The systems of the order table that exist, in table order.
std::vector<Entry> update_systems() {
    // build matches these names as strings against the order table, so the spelling must agree
    // with it. A name the table doesn't know gets no ordering and runs only in game.
    return {
        {"open_on_island", ENGINE_SYSTEM(open_on_island)},
        {"curtain::draw", ENGINE_SYSTEM(curtain::draw)},
        {"clouds::drift", ENGINE_SYSTEM(clouds::drift)},
        {"rims::bob", ENGINE_SYSTEM(rims::bob)},
        {"props::dress", ENGINE_SYSTEM(props::dress)},
        {"field::raise", ENGINE_SYSTEM(field::raise)},
        {"move_avatars", ENGINE_SYSTEM(move_avatars)},
        {"place_labels", ENGINE_SYSTEM(place_labels)},
        {"select_on_arrival", ENGINE_SYSTEM(select_on_arrival)},
        {"pick", ENGINE_SYSTEM(pick)},
        {"hover", ENGINE_SYSTEM(hover)},
        {"shroud::lift", ENGINE_SYSTEM(shroud::lift)},
        {"teleport::glow", ENGINE_SYSTEM(teleport::glow)},
        {"teleport::follow", ENGINE_SYSTEM(teleport::follow)},
    };
}

template <class T>
void insert_absent(engine::App& app) {
    // A value inserted earlier by another plugin is kept.
    if (!app.world().has<T>()) app.insert_resource(T{});
}

void reset_dressed(engine::ResMut<props::IslandDressed> dressed) { dressed.set_if_changed({}); }
void reset_opened(engine::ResMut<OpenedOnIsland> opened) { opened.set_if_changed({}); }

}  // namespace

float opening_distance(float left_s, float hold_field_radius, float island_span) {
    // t is 0 while 2.5 s or more are left and 1 at the end or past it. With 1.25 s left, t is 0.5
    // and the smoothstep also gives 0.5, so the camera is halfway between h and w.
    const float t = std::clamp(1.0f - left_s / 2.5f, 0.0f, 1.0f);
    const float h = 3.2f * hold_field_radius;
    const float w = 2.6f * island_span;
    return h + (w - h) * (t * t * (3.0f - 2.0f * t));
}

void open_on_island(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
                    engine::ResMut<OpenedOnIsland> opened, engine::Query<camera::RtsCamera> cameras) {
    if (!scene->frame || !game->world) return;
    const auto* opening = std::get_if<sim::state::Phase::Opening>(&scene->frame->phase.value);
    if (!opening || cameras.count() != 1) return;
    const auto& data = game->world->data();
    const float span = data.map.island.island_distance_m + data.map.island.island_radius_m;
    for (auto [cam] : cameras) {
        if (!opened->opened) {
            camera::RtsCamera& c = cam.get();
            // Saved only when coming from the battle view; a camera already on the island would
            // overwrite the saved view with the island's own.
            if (!c.on_island) {
                c.saved_focus = c.focus;
                c.saved_distance = c.distance;
            }
            c.on_island = true;
            c.focus = camera::island_focus;
            // The same 2.6 spans at which opening_distance ends. Unless the camera is unbounded,
            // the distance is set again further down in this same run.
            c.distance = span * 2.6f;
            c.pitch = camera::island_pitch;
            c.fov = camera::island_fov;
            opened->opened = true;
        }
        // A camera that has left the island during the opening is left alone, and since opened
        // stays true it isn't pulled back.
        if (!cam.read().on_island || cam.read().unbounded) continue;
        const double rate = static_cast<double>(std::max<std::uint32_t>(game->world->tick_rate(), 1));
        // until and time are both in ticks, subtracted as doubles before narrowing so that large
        // tick counts keep their fractions. At 30 ticks a second, 75 ticks left are 2.5 s, the
        // moment the pull-out starts.
        const auto left = static_cast<float>((static_cast<double>(opening->until) - scene->time) / rate);
        camera::RtsCamera next = cam.read();
        next.distance = opening_distance(left, data.rules.match.hold_field_radius_m, span);
        cam.set_if_changed(next);
    }
}

void select_on_arrival(engine::Query<const camera::RtsCamera> cameras, engine::ResMut<AvatarSelected> selected,
                       engine::ResMut<hud::Inspected> inspected, engine::Local<bool> was_on_island) {
    // No camera, or more than one, counts as being off the island.
    bool on_island = false;
    if (cameras.count() == 1)
        for (auto [cam] : cameras) on_island = cam.on_island;
    if (on_island) {
        // Runs every frame, not just on arrival: a selection switched off elsewhere is back on
        // after the next run here.
        if (!*was_on_island || !selected.read().selected) selected->selected = true;
        *was_on_island = true;
        return;
    }
    // Off the island the inspected unit is dropped, but AvatarSelected is left as it is.
    if (inspected.read().name) inspected->name.reset();
    *was_on_island = false;
}

std::vector<std::string> registered_update_systems() {
    std::vector<std::string> names;
    for (const auto& e : update_systems()) names.emplace_back(e.name);
    return names;
}

void IslandPlugin::build(engine::App& app) {
    using states::AppState;
    insert_absent<AvatarSelected>(app);
    insert_absent<OpenedOnIsland>(app);
    insert_absent<props::IslandDressed>(app);
    // The HUD owns these; the island writes them and works without the HUD.
    insert_absent<hud::Inspected>(app);
    insert_absent<hud::ShopOpen>(app);
    // pick and hover take these as plain parameters, so they get defaults here; the game link is
    // optional in pick and gets none.
    insert_absent<battle::scene::Scene>(app);
    insert_absent<ui::Viewport>(app);
    insert_absent<battle::orders::Markers>(app);
    insert_absent<battle::camera::VirtualCursor>(app);
    insert_absent<engine::CursorPosition>(app);
    insert_absent<engine::Input<engine::MouseButton>>(app);
    app.add_plugin(render::LinesPlugin{});
    app.add_plugin(render::MaterialPlugin<shroud::WardMaterial>{});
    // The hold fields' walls; the client's VeilPlugin draws them.
    engine::init_asset<veil::VeilMaterial>(app);
    // The painted tops and the cloud layers; KitPlugin and LivePlugin draw
    // them where the client has them.
    engine::init_asset<render::Image>(app);
    engine::init_asset<kit::terrain::TerrainMaterial>(app);
    engine::init_asset<live::LiveMaterial>(app);

    app.add_systems(engine::OnEnter(AppState::InGame),
                    engine::group(ENGINE_SYSTEM(scenery::build), ENGINE_SYSTEM(shroud::hang), ENGINE_SYSTEM(reset_dressed),
                                  ENGINE_SYSTEM(curtain::hang), ENGINE_SYSTEM(reset_opened)));

    std::vector<Entry> systems = update_systems();
    // Returns a pointer into systems, so the vector must not grow while the constraints are being
    // added.
    auto find = [&](std::string_view name) -> Entry* {
        for (auto& e : systems)
            if (e.name == name) return &e;
        return nullptr;
    };
    // Named only to order against; the camera's steering is not added to the schedule here.
    const engine::SystemConfig steer = ENGINE_SYSTEM(camera::steer);
    for (auto& e : systems) {
        for (const auto& o : order::orders()) {
            if (o.then == e.name) {
                // An order whose first system is neither steer nor in the list is skipped
                // silently.
                if (o.first == "camera::steer") e.config.after(steer);
                else if (Entry* first = find(o.first)) e.config.after(first->config);
            }
            // Other pairs are handled from their later system. steer has no entry in the list, so
            // an order that ends in it must be set on the earlier system.
            if (o.first == e.name && o.then == "camera::steer") e.config.before(steer);
        }
        const auto& rows = order::rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const order::Row& r) { return r.system == e.name; });
        // Only a row with in_game off lets a system run outside a match; a system without a row is
        // held to the match too.
        if (row == rows.end() || row->in_game) e.config.run_if(engine::in_state(AppState::InGame));
    }
    // Added last, once every entry carries its full set of constraints.
    for (auto& e : systems) app.add_systems(engine::Update, e.config);
}

}  // namespace client::island
