// The loading veil's arithmetic: the local share, its reports and the lift.
#include <algorithm>

#include "client/screens/lobby/heroes.h"
#include "client/screens/loading/loading.h"
#include "core/num.h"

namespace client::screens::loading {

// With the land built, 30 of 40 glTFs present and 10 of 20 kit models prepared, this gives 5 + 20
// + 60 x 40/60 = 65. The sum tops out at 99, so the step to 100 is left to advance().
std::uint8_t raw_percent(const Readiness& r) {
    const double done = static_cast<double>(r.present) + static_cast<double>(r.kit_prepared);
    // The floor of 1 avoids dividing by zero when nothing was asked for; the share then counts as
    // 0, not as complete.
    const double all = std::max(static_cast<double>(r.total) + static_cast<double>(r.kit_requested), 1.0);
    const double raw = 5.0 + (r.land ? 20.0 : 0.0) + 60.0 * (done / all) + (r.settled ? 14.0 : 0.0);
    return core::num::sat_cast<std::uint8_t>(std::clamp(raw, 0.0, 99.0));
}

void advance(LoadProgress& p, const Readiness& r, float now_s, float dt_s) {
    std::uint8_t target = raw_percent(r);
    if (r.settled) {
        p.settled += dt_s;
        if (p.settled >= settle_hold_s) target = 100;
    } else {
        // One unsettled frame restarts the hold, so a late request for more assets has to settle
        // for the full 0.6 s again.
        p.settled = 0;
    }
    // Past the cap the target is 100 whatever the sources say, so an asset that never settles
    // cannot hold the share back.
    if (now_s - p.started > cap_after_s) target = 100;
    p.shown = std::max(p.shown, target);
}

bool report_due(const LoadProgress& p) {
    if (!p.reported) return true;
    // After a report of 98 the next step would be 103, which the share never reaches; the second
    // test below lets the final 100 through.
    const unsigned next = std::min(static_cast<unsigned>(p.last_reported) + 5u, 255u);
    return p.shown >= next || (p.shown == 100 && p.last_reported < 100);
}

bool lift_due(LoadProgress& p, bool frames_to_play, bool compiling, bool preview, float dt_s) {
    if (p.shown < 100 || !frames_to_play) {
        p.playing = 0;
        p.quiet_frames = 0;
        return false;
    }
    p.playing += dt_s;
    // A compiling frame resets only the quiet count. The playing time runs on, so steady compiling
    // delays the lift by 3 s at most.
    p.quiet_frames = compiling ? 0 : p.quiet_frames + 1;
    return !preview && (p.quiet_frames >= quiet_needed || p.playing >= playing_enough_s);
}

std::uint8_t seat_percent(std::uint8_t seat, const net::MatchInfo& info, const LoadProgress& progress,
                          const LoadingPreview* preview) {
    if (preview) return seat < preview->seats.size() ? std::min<std::uint8_t>(preview->seats[seat], 100) : 0;
    if (seat == info.seat) return progress.shown;
    const auto it = info.loading.find(seat);
    // The server's byte, whatever it is, fills at most the whole bar.
    return it == info.loading.end() ? 0 : std::min<std::uint8_t>(it->second, 100);
}

std::string hero_line(const data::model::GameData* data, const std::optional<std::string>& hero) {
    if (!hero || !data) return "No hero";
    const auto it = data->heroes.find(*hero);
    return it == data->heroes.end() ? std::string("No hero") : it->second.name;
}

const char* title(const net::MatchInfo& info) { return info.rejoin ? "RETURNING TO THE BATTLE" : "THE HEROES GATHER"; }

}  // namespace client::screens::loading
