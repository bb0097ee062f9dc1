#include "client/battle/plugin.h"

#include <algorithm>

#include "client/battle/camera/camera.h"
#include "client/battle/fade/measure.h"
#include "client/battle/fade/plugin.h"
#include "client/battle/fade/update.h"
#include "client/battle/marker/marker.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/groups/groups.h"
#include "client/battle/orders/click.h"
#include "client/battle/orders/drag_box.h"
#include "client/battle/orders/ground_marks.h"
#include "client/battle/orders/keys.h"
#include "client/battle/orders/point.h"
#include "client/battle/particles/detect.h"
#include "client/battle/particles/plugin.h"
#include "client/battle/spells/plugin.h"
#include "client/battle/recolour/recolour.h"
#include "client/battle/auras/shells.h"
#include "client/battle/blades/blades.h"
#include "client/battle/gear/gear.h"
#include "client/battle/healthbars/bars.h"
#include "client/battle/models/models.h"
#include "client/battle/ramparts/ramparts.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/setup.h"
#include "client/battle/sigils/sigils.h"
#include "client/battle/spawnfx/portals.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/sync.h"
#include "client/battle/turrets/turrets.h"
#include "client/battle/shafts/stretch.h"
#include "client/battle/tapestry/hang.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/rings.h"
#include "client/battle/units/selection.h"
#include "client/battle/wear/wear.h"
#include "client/battle/wiring/order.h"
#include "client/battle/xray/copies.h"
#include "client/battle/zones/zones.h"
#include "client/states/app_state.h"
#include "engine/state.h"
// Last: the particle pools' headers open the client's render namespace.
#include "client/battle/quake/quake.h"
#include "client/battle/smash/smash.h"
#include "client/battle/sigils/cast.h"

namespace client::battle {

namespace {

struct Entry {
    std::string_view name;
    engine::SystemConfig config;
};

// The systems of the order table that exist, in table order.
std::vector<Entry> update_systems() {
    return {
        {"scene::refresh", ENGINE_SYSTEM(scene::refresh)},
        {"orders::point", ENGINE_SYSTEM(orders::point)},
        {"orders::click", ENGINE_SYSTEM(orders::click)},
        {"orders::keys", ENGINE_SYSTEM(orders::keys)},
        {"models::remember", ENGINE_SYSTEM(models::remember)},
        {"units::sync", ENGINE_SYSTEM(units::sync)},
        {"models::animate", ENGINE_SYSTEM(models::animate)},
        {"models::corpses", ENGINE_SYSTEM(models::corpses)},
        {"blades::arm", ENGINE_SYSTEM(blades::arm)},
        {"blades::track", ENGINE_SYSTEM(blades::track)},
        {"units::rings", ENGINE_SYSTEM(units::rings)},
        {"orders::draw_markers", ENGINE_SYSTEM(orders::draw_markers)},
        {"orders::rally_flag", ENGINE_SYSTEM(orders::rally_flag)},
        {"fog::refresh", ENGINE_SYSTEM(fog::refresh)},
        {"camera::steer", ENGINE_SYSTEM(camera::steer)},
        {"groups::control_groups", ENGINE_SYSTEM(groups::control_groups)},
        {"units::forget_foreign", ENGINE_SYSTEM(units::forget_foreign)},
        {"orders::drag_box", ENGINE_SYSTEM(orders::drag_box)},
        {"units::team_rings", ENGINE_SYSTEM(units::team_rings)},
        {"units::drop_rings", ENGINE_SYSTEM(units::drop_rings)},
        {"zones::show_rings", ENGINE_SYSTEM(zones::show_rings)},
        {"fade::hold_buildings", ENGINE_SYSTEM(fade::hold_buildings)},
        {"fade::remeasure", ENGINE_SYSTEM(fade::remeasure)},
        {"fade::mark_units", ENGINE_SYSTEM(fade::mark_units)},
        {"fade::measure", ENGINE_SYSTEM(fade::measure)},
        {"fade::update", ENGINE_SYSTEM(fade::update)},
        {"xray::notice", ENGINE_SYSTEM(xray::notice)},
        {"xray::attach", ENGINE_SYSTEM(xray::attach)},
        {"xray::gather", ENGINE_SYSTEM(xray::gather)},
        {"xray::reveal", ENGINE_SYSTEM(xray::reveal)},
        {"structures::sync", ENGINE_SYSTEM(structures::sync)},
        {"structures::doors", ENGINE_SYSTEM(structures::doors)},
        {"structures::badges", ENGINE_SYSTEM(structures::badges)},
        {"structures::settle", ENGINE_SYSTEM(structures::settle)},
        {"turrets::track", ENGINE_SYSTEM(turrets::track)},
        {"turrets::animate", ENGINE_SYSTEM(turrets::animate)},
        {"turrets::nock", ENGINE_SYSTEM(turrets::nock)},
        {"ramparts::raise", ENGINE_SYSTEM(ramparts::raise)},
        {"ruins::wear", ENGINE_SYSTEM(ruins::wear)},
        {"ruins::fall", ENGINE_SYSTEM(ruins::fall)},
        {"ruins::crumble", ENGINE_SYSTEM(ruins::crumble)},
        {"tapestry::hang", ENGINE_SYSTEM(tapestry::hang)},
        {"shafts::stretch", ENGINE_SYSTEM(shafts::stretch)},
        {"smash::smash", ENGINE_SYSTEM(smash::smash)},
        {"smash::rumble", ENGINE_SYSTEM(smash::rumble)},
        {"quake::shake", ENGINE_SYSTEM(quake::shake)},
        {"quake::hear", ENGINE_SYSTEM(quake::hear)},
        {"sigils::aim", ENGINE_SYSTEM(sigils::aim)},
        {"sigils::bloom", ENGINE_SYSTEM(sigils::bloom)},
        {"sigils::fade", ENGINE_SYSTEM(sigils::fade)},
        {"spawnfx::place", ENGINE_SYSTEM(spawnfx::place)},
        {"spawnfx::animate", ENGINE_SYSTEM(spawnfx::animate)},
        {"healthbars::sync", ENGINE_SYSTEM(healthbars::sync)},
    };
}

template <class T>
void insert_absent(engine::App& app) {
    if (!app.world().has<T>()) app.insert_resource(T{});
}

}  // namespace

std::vector<std::string> registered_update_systems() {
    std::vector<std::string> names;
    for (const auto& e : update_systems()) names.emplace_back(e.name);
    return names;
}

void BattlePlugin::build(engine::App& app) {
    using states::AppState;
    insert_absent<scene::Scene>(app);
    insert_absent<units::Looks>(app);
    insert_absent<units::Selection>(app);
    insert_absent<camera::VirtualCursor>(app);
    insert_absent<models::Fallen>(app);
    insert_absent<orders::Pointer>(app);
    insert_absent<orders::Markers>(app);
    insert_absent<groups::ControlGroups>(app);
    insert_absent<ruins::Worn>(app);
    insert_absent<turrets::Turrets>(app);
    insert_absent<ramparts::Raised>(app);
    insert_absent<shafts::Shafts>(app);
    insert_absent<tapestry::Hangings>(app);
    insert_absent<quake::Shocks>(app);
    insert_absent<smash::Thuds>(app);
    insert_absent<healthbars::BarParts>(app);
    app.add_message<hud::notice::Denied>();
    // The match events the shocks and slams read (the network adds them too).
    app.add_message<net::GameEvent>();
    // The looks run in every application state, so that models dyed or worn
    // in the menu and the other modes look as in a match.
    app.add_plugin(wear::WearPlugin{});
    app.add_plugin(gear::GearPlugin{});
    app.add_plugin(recolour::RecolourPlugin{});
    app.add_plugin(fade::FadePlugin{});
    app.add_plugin(xray::XrayPlugin{});
    app.add_plugin(::render::MaterialPlugin<healthbars::BarLook>{});
    // The shells' material and records; their systems are not in the frame
    // table yet (see the README).
    app.add_plugin(auras::AurasPlugin{});
    // The particle system, the burst requests, the kit and the pools.
    app.add_plugin(particles::ParticlesPlugin{});
    app.add_plugin(spells::SpellsPlugin{});
    app.add_systems(engine::Startup, ENGINE_SYSTEM(turrets::prepare));
    // The ground marks draw through the renderer's line drawer.
    app.add_plugin(::render::LinesPlugin{});
    app.add_plugin(fogpass::FogPassPlugin{});
    app.add_plugin(sigils::SigilsPlugin{});
    // The rune sheet is loaded and cut in every state, once.
    insert_absent<spawnfx::Runes>(app);
    insert_absent<spawnfx::Wave>(app);
    app.add_systems(engine::Update, ENGINE_SYSTEM(spawnfx::load));
    app.add_systems(engine::Update, ENGINE_SYSTEM(spawnfx::cut));

    // Entering a match: the scenery first, then the set-up, which lays the
    // plain ground when the scenery built no asset-pack battlefield.
    app.add_systems(engine::OnEnter(AppState::InGame),
                    engine::group(ENGINE_SYSTEM(scenery::spawn), ENGINE_SYSTEM(setup)).chain());
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(groups::clear_groups));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(xray::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(orders::spawn_drag_box));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(ruins::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(turrets::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(ramparts::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(sigils::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(spawnfx::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(healthbars::prepare));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(auras::reset));

    std::vector<Entry> systems = update_systems();
    const auto orders = wiring::all_orders();
    auto find = [&](std::string_view name) -> Entry* {
        for (auto& e : systems)
            if (e.name == name) return &e;
        return nullptr;
    };
    for (auto& e : systems) {
        for (const auto& o : orders) {
            if (o.then != e.name) continue;
            if (Entry* first = find(o.first)) e.config.after(first->config);
        }
        e.config.run_if(engine::in_state(AppState::InGame));
        // The one constraint whose later end the particles plugin registers.
        if (e.name == "blades::track") e.config.before(ENGINE_SYSTEM(particles::detect));
        const auto& gated = wiring::menu_gated();
        if (std::find(gated.begin(), gated.end(), e.name) != gated.end()) e.config.run_if(menu_closed);
    }
    for (auto& e : systems) app.add_systems(engine::Update, e.config);
    app.add_plugin(marker::MarkerPlugin{});
}

}  // namespace client::battle
