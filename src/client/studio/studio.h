// The studio mode: started with --studio FOLDER, the client starts a local
// match by itself, lets it play for the warm-up, freezes it and from then on
// answers every request file dropped into the folder with a staged picture
// of the window, until a request asks it to quit.
//
// The stage machine below is walked once per frame against a Rig, the
// client as the studio sees it, so that it runs against a fake in tests:
//
//   Studio s = client::studio::opened(folder, launch);
//   client::studio::step(s, rig, time.real().elapsed_secs());
//   client::studio::reported(s, done);   // a ScreenshotDone for its picture
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "client/automation/outputs.h"
#include "client/studio/request.h"

namespace client::studio {

struct Launching {
    bool operator==(const Launching&) const = default;
};
struct Joining {
    bool operator==(const Joining&) const = default;
};
struct WarmingUp {
    bool operator==(const WarmingUp&) const = default;
};
struct Watching {
    bool operator==(const Watching&) const = default;
};
// A request was staged; waiting for its run time and settle time.
struct Shooting {
    std::filesystem::path done;
    std::shared_ptr<Request> request;  // owned here until the picture is ordered
    bool operator==(const Shooting&) const = default;
};
// The picture was ordered; waiting for the renderer's report of it.
struct Finishing {
    std::filesystem::path done;
    std::filesystem::path picture;
    bool operator==(const Finishing&) const = default;
};
using Stage = std::variant<Launching, Joining, WarmingUp, Watching, Shooting, Finishing>;

// What the renderer reported for the picture in progress.
struct Report {
    bool ok = false;
    std::string message;
    bool operator==(const Report&) const = default;
};

struct Studio {
    std::filesystem::path folder;
    Stage stage = Launching{};
    double since = 0;    // real-clock seconds of the last stage step
    double warm_up = 25; // seconds of play before freezing
    bool opening = false;  // get ready during the opening hold

    // The picture's report, once the renderer gave it.
    std::optional<Report> report;
    // Polls at which each request could not be read or moved, and the
    // requests given up on (never taken again in this run).
    std::map<std::filesystem::path, std::uint32_t> misses;
    std::set<std::filesystem::path> given_up;
    // Folder entries named like requests that are no regular files, warned
    // about once each.
    std::set<std::filesystem::path> skipped;
    // Every picture and status file the studio meant to write.
    automation::Outputs outputs;
    bool ended = false;  // the exit was asked for

    bool operator==(const Studio& o) const {
        return folder == o.folder && stage == o.stage && since == o.since && report == o.report &&
               misses == o.misses && given_up == o.given_up && ended == o.ended;
    }
};

// The match phases the studio tells apart.
enum class Phase { None, Opening, Battle, Other };

// The client as the stage machine drives it.
class Rig {
public:
    virtual ~Rig() = default;
    // Starts the local match as the menu's local play does; false when it
    // did not start (start_local has logged why).
    virtual bool start_match() = 0;
    // The application is in the match and the scene holds a frame.
    virtual bool in_match() = 0;
    virtual Phase phase() = 0;
    // The player order that walks the hero avatar to level 1, pedestal 0
    // (skipped without a game link).
    virtual void walk_to_first_pedestal() = 0;
    // Freezing pauses the game clock and sets the timeline's frozen flag.
    virtual void freeze(bool on) = 0;
    virtual void remove_fog() = 0;
    virtual void apply(const Request& request) = 0;
    // The battle camera back to its spawn pitch and field of view.
    virtual void reset_camera() = 0;
    virtual void screenshot(const std::filesystem::path& path) = 0;
    virtual void exit(int status) = 0;
};

// Polls in a row at which a request that cannot be read or moved is tried
// before it is given up.
inline constexpr std::uint32_t max_misses = 8;
// Seconds the studio waits for its match to be on screen.
inline constexpr double join_limit_s = 120;
// Seconds it waits for the renderer's report of a picture.
inline constexpr double report_limit_s = 60;
inline constexpr double launch_delay_s = 1.0;
inline constexpr double poll_s = 0.25;
inline constexpr double finish_s = 0.6;

// The resource for a folder made ready (its "ready" file removed).
Studio opened(std::filesystem::path folder, double warm_up, bool opening);

// One frame of the stage machine at real-clock time `now`.
void step(Studio& studio, Rig& rig, double now);

// The renderer's report of a written (or failed) picture; a report for
// another path is not the studio's and is ignored.
void reported(Studio& studio, const std::filesystem::path& path, bool ok, const std::string& message);

// Takes the first request of the folder in path order, if one is ready:
// moved to its done file, read and, unless it quits, staged. Returns the
// stage to go on with (Watching when nothing was staged).
Stage next_request(Studio& studio, Rig& rig);

}  // namespace client::studio
