#include "client/screens/settings.h"
#include "client/battle/plugin.h"

#include <algorithm>

#include "client/battle/camera/camera.h"
#include "client/battle/fade/plugin.h"
#include "client/battle/marker/marker.h"
#include "client/battle/auras/shells.h"
#include "client/battle/bolts/bolts.h"
#include "client/battle/fogbanks/plugin.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/groups/groups.h"
#include "client/battle/hammers/hammers.h"
#include "client/battle/healthbars/bars.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/overload/overload.h"
#include "client/battle/orders/drag_box.h"
#include "client/battle/particles/detect.h"
#include "client/battle/particles/plugin.h"
#include "client/battle/spells/plugin.h"
#include "client/battle/recolour/recolour.h"
#include "client/battle/gear/gear.h"
#include "client/battle/models/models.h"
#include "client/battle/rainbows/rainbows.h"
#include "client/battle/ramparts/ramparts.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/setup.h"
#include "client/battle/dressing/dressing.h"
#include "client/battle/ground/ground.h"
#include "client/battle/shards/shards.h"
#include "client/battle/shrine/shrine.h"
#include "client/battle/streaks/streaks.h"
#include "client/battle/trails/trails.h"
#include "client/battle/sigils/sigils.h"
#include "client/battle/spawnfx/portals.h"
#include "client/battle/turrets/turrets.h"
#include "client/battle/shafts/stretch.h"
#include "client/battle/tapestry/hang.h"
#include "client/battle/units/looks.h"
#include "client/battle/water/material.h"
#include "client/battle/units/selection.h"
#include "client/battle/wear/wear.h"
#include "client/battle/scene/patches.h"
#include "client/battle/wiring/order.h"
#include "client/battle/wiring/systems.h"
#include "client/battle/xray/copies.h"
#include "client/battle/xpring/plugin.h"
#include "client/hud/notice.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/lines.h"
// Last: the particle pools' headers open the client's render namespace.
#include "client/battle/quake/quake.h"
#include "client/battle/smash/smash.h"
#include "client/battle/sigils/cast.h"

namespace client::battle {

namespace {

// The systems of the order table that exist, in table order.
std::vector<wiring::SystemEntry> update_systems() {
    std::vector<wiring::SystemEntry> out = wiring::unit_systems();
    for (auto& e : wiring::world_systems()) out.push_back(std::move(e));
    for (auto& e : wiring::breaking_systems()) out.push_back(std::move(e));
    return out;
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
    insert_absent<dressing::Dressed>(app);
    insert_absent<dressing::Waiting>(app);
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
    insert_absent<missiles::Arsenal>(app);
    insert_absent<overload::Arcs>(app);
    insert_absent<hammers::Hammering>(app);
    insert_absent<healthbars::BarParts>(app);
    insert_absent<shrine::Sunk>(app);
    insert_absent<rainbows::ForceBows>(app);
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
    app.add_plugin(xpring::XpRingPlugin{});
    app.add_plugin(water::WaterPlugin{});
    app.add_plugin(fogbanks::FogBankPlugin{});
    app.add_plugin(ground::GroundPlugin{});
    app.add_plugin(dressing::DressingPlugin{});
    app.add_systems(engine::Startup, ENGINE_SYSTEM(turrets::prepare));
    app.add_systems(engine::Startup, ENGINE_SYSTEM(bolts::prepare));
    app.add_systems(engine::Startup, ENGINE_SYSTEM(trails::prepare));
    app.add_systems(engine::Startup, ENGINE_SYSTEM(shards::prepare));
    app.add_systems(engine::Startup, ENGINE_SYSTEM(streaks::prepare));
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
    app.add_systems(engine::OnExit(AppState::InGame), ENGINE_SYSTEM(scenery::forget));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(groups::clear_groups));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(xray::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(orders::spawn_drag_box));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(ruins::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(turrets::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(ramparts::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(sigils::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(overload::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(healthbars::prepare));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(auras::reset));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(spawnfx::reset));
    wiring::add_breaking_records(app);

    std::vector<wiring::SystemEntry> systems = update_systems();
    const auto orders = wiring::all_orders();
    auto find = [&](std::string_view name) -> wiring::SystemEntry* {
        for (auto& e : systems)
            if (e.name == name) return &e;
        return nullptr;
    };
    for (auto& e : systems) {
        for (const auto& o : orders) {
            if (o.then != e.name) continue;
            if (wiring::SystemEntry* first = find(o.first)) e.config.after(first->config);
        }
        e.config.run_if(engine::in_state(AppState::InGame));
        // Whatever patches the refreshed scene does so before it is read.
        if (e.name != "scene::refresh") e.config.after(engine::set_label<scene::Patches>());
        // The constraints whose later end the particles plugin registers.
        if (e.name == "blades::track" || e.name == "hammers::strike") e.config.before(ENGINE_SYSTEM(particles::detect));
        if (e.name == "trails::start") e.config.after(ENGINE_SYSTEM(particles::detect));
        // The key handler leaves Escape to a pending key capture, so the
        // settings form's systems come after it.
        if (e.name == "orders::keys") e.config.before(engine::set_label<screens::settings::SettingsSystems>());
        const auto& gated = wiring::menu_gated();
        if (std::find(gated.begin(), gated.end(), e.name) != gated.end()) e.config.run_if(menu_closed);
    }
    app.configure_sets(engine::Update, engine::set<screens::settings::SettingsSystems>());
    app.configure_sets(engine::Update, engine::set<scene::Patches>());
    for (auto& e : systems) app.add_systems(engine::Update, e.config);
    wiring::add_post_update_systems(app);
    app.add_plugin(marker::MarkerPlugin{});
}

}  // namespace client::battle
