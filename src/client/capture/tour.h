// The capture tours' scripts: the menu-pages walk and the local tour (the
// menu, then a whole local match against bots up to its results) or the
// online tour (the lobby search up to the first seconds of the match). Each
// frame a script looks at the client, maybe acts, and advances one step;
// every wait is measured on the game clock from the last advance. The
// scripts talk only to a Rig, which the running client fills from its world
// (capture/plugin.h) and tests fill by hand.
//
// A tour ends with status 0 only when every picture it meant was written:
// a step that waits for a state, a level or a lobby event gives up after
// wait_limit_s with a warning naming the step, a results screen that never
// comes fails the run, and the pictures that are missing are named.
//
//   pages_step(tour, rig, now);   // every frame, in this order,
//   local_step(tour, rig, now);   // while Tour exists
//   online_step(tour, rig, now);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/automation/outputs.h"
#include "client/screens/almanac/book/book.h"
#include "client/screens/home/page.h"
#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "protocol/frame.h"
#include "sim/command.h"
#include "sim/ids.h"
#include "sim/vec2.h"

namespace client::capture {

// A step that waits for something the client does (a state, a level, a
// lobby event) gives up after this long on the game clock.
inline constexpr float wait_limit_s = 300.0f;
// After the script's last step, how long the pictures ordered may take to
// be reported before they count as missing.
inline constexpr float settle_limit_s = 30.0f;

// The keys of the game data the local tour shows in the almanac and buys.
inline constexpr std::string_view almanac_unit = "hippeus";
inline constexpr std::string_view almanac_power = "firebrand";
inline constexpr std::string_view almanac_faction = "undead";
inline constexpr std::string_view armory_line = "weapons";

struct Tour {
    std::filesystem::path folder;
    // Whether this run tours a local match (else the online lobby); chosen
    // once at start-up from the launch options' local-match flag.
    bool local = true;
    // When the loading screen / a pending hero choice was first seen;
    // -1 once its picture was ordered.
    std::optional<float> loading;
    std::optional<float> choice;
    std::uint64_t step = 0;
    std::uint64_t page = 0;  // sub-step of the menu-pages walk
    float last = 0;          // game-clock seconds of the last advance

    // The pictures ordered and how they came out.
    automation::Outputs outputs;
    std::set<std::string> ordered;  // shot names ordered
    std::set<std::string> written;  // shot names reported written
    // Set once the script is over: the status it asks for before the
    // pictures are counted, and when it ended.
    std::optional<int> ending;
    float ended_at = 0;
    bool finished = false;  // the exit was sent
};

// Every picture of a tour, in the order of the tables.
const std::vector<std::string_view>& local_shots();
const std::vector<std::string_view>& online_shots();
// The local tour's pictures of a moment that may not come in a run: the
// loading screen (a loading shorter than 0.6 s) and a pending hero choice
// (none open for 0.3 s before the match ends). The other pictures are taken
// by the script's steps and so are always meant.
const std::vector<std::string_view>& moment_shots();

// The shot's file in the folder: folder/"{name}.png".
std::filesystem::path shot_path(const std::filesystem::path& folder, std::string_view name);

// One entry of the menu-pages walk: the page, the almanac entry shown on
// it (none: left as it is) and the picture (empty: none).
struct PageVisit {
    screens::home::Page page;
    std::optional<screens::almanac::book::EntryId> entry;
    std::string_view shot;
};
const std::array<PageVisit, 13>& page_visits();

// Whether the local player could level up now: the level after the
// frame's is listed and its experience requirement is reached. False
// without a frame or without such a level.
bool level_ready(const data::model::GameData& data, const std::optional<protocol::frame::Frame>& frame);

// What the scripts act through and observe.
class Rig {
public:
    virtual ~Rig() = default;

    // --- observing
    virtual states::AppState state() = 0;
    virtual bool menu_built() = 0;  // the menu's page panels exist
    // The loading veil still lies over the first moments of the match (the
    // opening's picture waits for it to lift).
    virtual bool veiled() { return false; }
    virtual bool has_frame() = 0;
    virtual bool battle_started() = 0;  // a frame past the opening
    virtual bool choice_pending() = 0;  // a hero card choice is open for the local player
    virtual bool level_ready() = 0;
    // The local seat's forecourt point (match coordinates); none without a base.
    virtual std::optional<sim::Vec2> forecourt() = 0;
    virtual sim::Vec2 map_centre() = 0;
    // The local seat's units in the scene, in the scene's order.
    virtual std::vector<sim::ids::UnitId> own_units() = 0;
    // The local seat's structure with the lowest id in the scene.
    virtual std::optional<sim::ids::StructureId> own_structure() = 0;
    // The local player's first power by name.
    virtual std::optional<std::string> first_power() = 0;
    virtual bool searching() = 0;  // the lobby view's search start is set
    // Real seconds since the lobby found a match; none without one.
    virtual std::optional<double> found_for() = 0;
    virtual bool accepted() = 0;  // the lobby view marks the match accepted

    // --- acting
    virtual void shoot(std::string_view name) = 0;
    virtual void show_page(screens::home::Page page) = 0;
    virtual void show_entry(const screens::almanac::book::EntryId& entry) = 0;
    // False when the match could not be started.
    virtual bool start_local() = 0;
    virtual void play_online() = 0;
    // Through the game link; dropped without one.
    virtual void send(const sim::command::Command& command) = 0;
    // Presses the first accept button; false when none exists.
    virtual bool press_accept() = 0;
    // "pick" with the launch hero, when a lobby link exists.
    virtual void pick() = 0;
    virtual void unpin_pointer() = 0;
    // The battle camera (when there is exactly one).
    virtual void look_at(sim::Vec2 point) = 0;
    virtual void island_overview() = 0;  // first form: the level from above, the battle view saved
    virtual void island_close() = 0;     // second form: close to the first level
    virtual void select_units(const std::vector<sim::ids::UnitId>& units) = 0;
    virtual void select_structure(std::optional<sim::ids::StructureId> structure) = 0;
    virtual void mark(sim::Vec2 point, float time) = 0;  // a move marker at a match point
    virtual void open_shop(std::optional<sim::state::Shop> shop) = 0;
    virtual void debug_overlay(bool shown) = 0;
    virtual void preview_first_power() = 0;  // the ability bar's slot 0 tooltip
    virtual void exit(int status) = 0;
};

// Orders a picture and expects its report.
void shoot(Tour& tour, Rig& rig, std::string_view name);
// A picture's report (render::ScreenshotDone): counted when it is one of
// the tour's; returns whether it was.
bool reported(Tour& tour, const std::filesystem::path& path, bool ok, const std::string& message);

// One frame of each script at game-clock `now` seconds.
void pages_step(Tour& tour, Rig& rig, float now);
void local_step(Tour& tour, Rig& rig, float now);
void online_step(Tour& tour, Rig& rig, float now);

// The tour's pictures that were meant and are not reported written, in
// table order: every step's picture, and a moment's picture once ordered.
std::vector<std::string> missing(const Tour& tour);
// The moments' pictures never ordered.
std::vector<std::string> not_taken(const Tour& tour);

}  // namespace client::capture
