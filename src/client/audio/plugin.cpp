#include "client/audio/plugin.h"

#include <algorithm>

#include "audio/plugin.h"
#include "client/audio/ambience/soundscape.h"
#include "client/audio/battle/loudness.h"
#include "client/audio/cues/cues.h"
#include "client/audio/ears.h"
#include "client/audio/march/tramp.h"
#include "client/audio/music/music.h"
#include "client/audio/order.h"
#include "client/audio/play.h"
#include "client/audio/sounds.h"
#include "client/audio/voices/spoken.h"
#include "client/audio/xp/sparkle.h"
#include "client/states/app_state.h"
#include "engine/engine.h"

namespace client::audio {

namespace {

struct Entry {
    std::string_view name;
    engine::SystemConfig config;
};

std::vector<Entry> enter_systems() {
    return {{"audio::cues::reset", ENGINE_SYSTEM(cues::reset)}, {"audio::voices::reset", ENGINE_SYSTEM(voices::reset)}};
}

std::vector<Entry> every_state_systems() {
    return {{"audio::found_chime", ENGINE_SYSTEM(found_chime)}, {"audio::ears", ENGINE_SYSTEM(ears)}};
}

// The battle chain's systems arrive with the battle's sound modules.
std::vector<Entry> in_game_systems() { return {}; }

template <class T>
void insert_absent(engine::App& app) {
    if (!app.world().has<T>()) app.insert_resource(T{});
}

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

std::vector<std::string> registered_systems() {
    std::vector<std::string> names;
    for (auto list : {enter_systems(), every_state_systems(), in_game_systems()})
        for (const auto& e : list) names.emplace_back(e.name);
    return names;
}

void AudioPlugin::build(engine::App& app) {
    using states::AppState;
    if (!app.world().has<::audio::Device>()) app.add_plugin(::audio::DevicePlugin{device});
    insert_absent<Sounds>(app);
    insert_absent<cues::Heard>(app);
    insert_absent<ambience::Soundscape>(app);
    insert_absent<battle::Loudness>(app);
    insert_absent<music::Director>(app);
    insert_absent<music::Duck>(app);
    insert_absent<voices::Spoken>(app);
    insert_absent<march::Tramp>(app);
    insert_absent<xp::Sparkle>(app);

    app.add_systems(engine::Startup, ENGINE_SYSTEM(startup));
    for (auto& e : enter_systems()) app.add_systems(engine::OnEnter(AppState::InGame), e.config);
    auto every = every_state_systems();
    apply_orders(every);
    for (auto& e : every) app.add_systems(engine::Update, e.config);
    auto chain = in_game_systems();
    apply_orders(chain);
    for (auto& e : chain) {
        e.config.run_if(engine::in_state(AppState::InGame));
        app.add_systems(engine::Update, e.config);
    }
}

}  // namespace client::audio
