// A stand-in for the match-flow screens until they exist: with --local it
// starts the local match on the first frame in the menu, as the menu's
// Start would; it reports the client loaded once the server has welcomed it
// (where no loading veil measures it), logs every state entered and a progress
// line every 5 s in a match. It plays the local seat with the scripted
// client's simple orders only in a run a program drives (Launch::unattended:
// an automation output is given); a person's match is left to the person,
// who walks the hero avatar onto a pedestal with a click on the island. The
// input check and the capture tour start and play their matches themselves.
//
//   app.add_plugin(client::standin::StandinPlugin{});
#pragma once

#include <chrono>
#include <optional>

#include "client/config/launch.h"
#include "client/states/app_state.h"
#include "engine/app.h"
#include "engine/time.h"
#include "netclient/scripted/scripted.h"

namespace client::standin {

inline constexpr engine::Duration progress_every = std::chrono::seconds(5);

struct StandinPlugin : engine::Plugin {
    // Whether the stand-in tells the server the client has loaded once it
    // is welcomed: a client without the loading veil (the windowless one)
    // has nothing to load; the windowed one reports through its veil.
    bool reports_loading = true;
    void build(engine::App& app) override;
};

// What the stand-in keeps between frames.
struct Standin {
    bool started = false;  // the local match was asked for
    bool loaded = false;   // loading reported for this connection
    netclient::scripted::Pacing pacing;
    std::uint64_t planned_tick = 0;  // the newest frame already answered
    bool planned_any = false;
    std::optional<engine::Duration> last_progress;
};

// Whether the stand-in gives the local seat all its scripted orders.
bool plays_seat(const config::Launch& launch);

// The modes that start their own match and give the local seat their own
// orders (the input check, the sheets, the bench, the sound check): the
// stand-in neither starts a match for them nor plays their seat.
bool stages_own_match(const config::Launch& launch);

// "Menu", "HeroSelect", "Connecting", "InGame", "Results".
const char* state_name(states::AppState s);

}  // namespace client::standin
