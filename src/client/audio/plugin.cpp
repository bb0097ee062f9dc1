/*
 * Registers the sound's resources, messages and systems with the engine in two phases. build sets
 * up the device, the resources, the start-up system, the resets and the battle chain; finish adds
 * the every-state systems once the plugin list can be searched for the battle view. Both take
 * their systems from the lists below and turn the order table into `after` constraints before
 * handing each config over. The link between a list and that table is the name text alone, so the
 * two spellings must agree.
 */
#include "client/audio/plugin.h"

#include <algorithm>

// The battle's headers name the renderer's types as `render::` from inside
// `client::`, so they come before the profile's, which opens `client::render`.
#include "client/battle/orders/click.h"
#include "client/battle/plugin.h"

#include "audio/plugin.h"
#include "client/audio/ambience/ambience.h"
#include "client/audio/ambience/soundscape.h"
#include "client/audio/battle/battle.h"
#include "client/audio/battle/loudness.h"
#include "client/audio/cues/cues.h"
#include "client/audio/ears.h"
#include "client/audio/effects.h"
#include "client/audio/march/march.h"
#include "client/audio/march/tramp.h"
#include "client/audio/motion/motion.h"
#include "client/audio/music/director.h"
#include "client/audio/music/music.h"
#include "client/audio/order.h"
#include "client/audio/play.h"
#include "client/audio/sounds.h"
#include "client/audio/voices/spoken.h"
#include "client/audio/voices/voices.h"
#include "client/audio/xp/sparkle.h"
#include "client/audio/xp/xp.h"
#include "client/states/app_state.h"
#include "engine/engine.h"

namespace client::audio {

namespace {

// The name is the key that apply_orders compares with the order table; the config carries the
// system and collects its constraints.
struct Entry {
    std::string_view name;
    engine::SystemConfig config;
};

// This list and the two below are built anew on each call, so constraints added to one copy do not
// show up in another.
std::vector<Entry> enter_systems() {
    return {{"audio::cues::reset", ENGINE_SYSTEM(cues::reset)},
            {"audio::battle::din_start", ENGINE_SYSTEM(battle::din_start)},
            {"audio::march::start", ENGINE_SYSTEM(march::start)},
            {"audio::voices::reset", ENGINE_SYSTEM(voices::reset)},
            {"audio::xp::start", ENGINE_SYSTEM(xp::start)},
            {"audio::ambience::start", ENGINE_SYSTEM(ambience::start)}};
}

std::vector<Entry> every_state_systems() {
    return {{"audio::effects", ENGINE_SYSTEM(effects)},
            {"audio::music::direct", ENGINE_SYSTEM(music::direct)},
            {"audio::music::mix", ENGINE_SYSTEM(music::mix)},
            {"audio::found_chime", ENGINE_SYSTEM(found_chime)},
            {"audio::ears", ENGINE_SYSTEM(ears)}};
}

std::vector<Entry> in_game_systems() {
    return {{"audio::battle::measure", ENGINE_SYSTEM(battle::measure)},
            {"audio::battle::battle", ENGINE_SYSTEM(battle::battle)},
            {"audio::battle::swell", ENGINE_SYSTEM(battle::swell)},
            {"audio::march::tramp", ENGINE_SYSTEM(march::tramp)},
            {"audio::motion::hum", ENGINE_SYSTEM(motion::hum)},
            {"audio::motion::hush", ENGINE_SYSTEM(motion::hush)},
            {"audio::motion::steps", ENGINE_SYSTEM(motion::steps)},
            {"audio::voices::speak", ENGINE_SYSTEM(voices::speak)},
            {"audio::xp::shimmer", ENGINE_SYSTEM(xp::shimmer)},
            {"audio::ambience::survey", ENGINE_SYSTEM(ambience::survey)},
            {"audio::ambience::mix", ENGINE_SYSTEM(ambience::mix)},
            {"audio::ambience::calls", ENGINE_SYSTEM(ambience::calls)}};
}

// Leaves a resource that is already in the world untouched, so a value inserted before this plugin
// is built survives. T must be default constructible.
template <class T>
void insert_absent(engine::App& app) {
    if (!app.world().has<T>()) app.insert_resource(T{});
}

// For each system, finds the constraints that name it as `then` and adds an `after` for each
// `first` present in the same list. "audio::battle::swell", third in the chain, thus gets two:
// after measure and after battle. A constraint whose `first` is not in the list is passed over
// without notice.
void apply_orders(std::vector<Entry>& systems) {
    const auto orders = order::all_orders();
    for (auto& e : systems)
        for (const auto& o : orders) {
            if (o.then != e.name) continue;
            for (auto& f : systems)
                if (f.name == o.first) e.config.after(f.config);
        }
}

}  // namespace

// Lists the resets, then the every-state systems, then the battle chain, 6 + 5 + 12 = 23 names,
// without the "client::" prefix.
std::vector<std::string> registered_systems() {
    std::vector<std::string> names;
    for (auto list : {enter_systems(), every_state_systems(), in_game_systems()})
        for (const auto& e : list) names.emplace_back(e.name);
    return names;
}

void AudioPlugin::build(engine::App& app) {
    using states::AppState;
    // A device already in the world is kept, and the options held by this plugin then go unused.
    if (!app.world().has<::audio::Device>()) app.add_plugin(::audio::DevicePlugin{device});
    // The systems take these as required parameters, so defaults go in now. An empty Sounds is
    // valid: pick returns nothing for it until start-up puts in the built catalog.
    insert_absent<Sounds>(app);
    insert_absent<cues::Heard>(app);
    insert_absent<ambience::Soundscape>(app);
    insert_absent<battle::Loudness>(app);
    insert_absent<music::Director>(app);
    insert_absent<music::Duck>(app);
    insert_absent<voices::Spoken>(app);
    insert_absent<march::Tramp>(app);
    insert_absent<xp::Sparkle>(app);
    // The messages the sound reads; their senders may come later or not at all.
    app.add_message<net::GameEvent>();
    app.add_message<hud::alarms::Alarm>();
    app.add_message<hud::notice::Denied>();
    app.add_message<client::battle::hammers::Tap>();

    app.add_systems(engine::Startup, ENGINE_SYSTEM(startup));
    // The resets go in without apply_orders, since the order table has no constraint on them.
    for (auto& e : enter_systems()) app.add_systems(engine::OnEnter(AppState::InGame), e.config);
    auto chain = in_game_systems();
    // Has to come before the loop below, which passes each config on as it stands at that moment.
    apply_orders(chain);
    for (auto& e : chain) {
        // The condition is set on each system of the chain, so outside InGame none of them runs.
        e.config.run_if(engine::in_state(AppState::InGame));
        app.add_systems(engine::Update, e.config);
    }
}

// The every-state systems wait for every plugin: the interface sounds run
// after the battle's click system when the battle view is there.
void AudioPlugin::finish(engine::App& app) {
    const auto& plugins = app.plugin_order();
    const bool battle_view = std::find(plugins.begin(), plugins.end(),
                                       engine::detail::type_name<client::battle::BattlePlugin>()) != plugins.end();
    auto every = every_state_systems();
    // Only direct before mix takes effect here. The click system belongs to the battle and is not
    // in this list, so its constraint on the effects is added by hand below.
    apply_orders(every);
    for (auto& e : every) {
        if (e.name == "audio::effects" && battle_view) e.config.after(ENGINE_SYSTEM(client::battle::orders::click));
        app.add_systems(engine::Update, e.config);
    }
}

}  // namespace client::audio
