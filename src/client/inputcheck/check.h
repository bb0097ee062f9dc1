// The input self-check's script: a short local match played by synthetic
// mouse and keyboard input through the players' own code. One step runs
// per frame at most; each waits, acts, and some record a verdict and take
// a screenshot. The script only talks to a Rig, which the running client
// fills from its world (inputcheck/rig.h) and tests fill by hand.
//
// Every step has a deadline of step_deadline_s and the run one of
// run_deadline_s, so an automation run always ends: on a deadline the
// step's verdict fails "(timed out)", every later verdict fails, the
// results are written and the run ends with status 1.
//
//   advance(check, rig, now_s);   // once per frame while Check exists
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/transform.h"
#include "sim/vec2.h"

namespace client::inputcheck {

struct Verdict {
    std::string text;
    bool passed = false;
    bool operator==(const Verdict&) const = default;
};

// Present only during a check run.
struct Check {
    std::filesystem::path folder;
    std::vector<Verdict> results;
    std::uint32_t step = 0;
    float since = 0;       // seconds since start when the current step began
    float started = 0;     // when step 0 began
    bool finished = false;
    bool operator==(const Check&) const = default;
};

inline constexpr std::uint32_t last_step = 32;
inline constexpr float step_deadline_s = 60.0f;
inline constexpr float run_deadline_s = 300.0f;

// The unit the script looks at: its id, its match position.
struct Point {
    std::uint32_t id = 0;
    sim::Vec2 at;
};

// What the script acts through and observes.
class Rig {
public:
    virtual ~Rig() = default;

    // --- acting
    // Starts the local match; false when it could not be started.
    virtual bool start_match() = 0;
    // The cursor onto the projection of a world point; false (cursor
    // cleared) when it does not project.
    virtual bool aim(engine::Vec3 world) = 0;
    // The cursor onto the local avatar raised by 1.5 m; false (cursor kept)
    // without one.
    virtual bool aim_avatar() = 0;
    // The cursor onto the minimap's centre; false (cursor cleared) without
    // exactly one minimap.
    virtual bool aim_minimap() = 0;
    virtual void cursor(std::optional<std::pair<float, float>> position) = 0;
    virtual void button(engine::MouseButton button, bool pressed) = 0;
    virtual void key(engine::Key key, bool pressed) = 0;
    // The battle camera over the army's centroid in its battle view.
    virtual void frame_army(sim::Vec2 centroid) = 0;
    virtual void shoot(std::string_view name) = 0;
    // Ends the run with the exit status.
    virtual void exit(int status) = 0;

    // --- observing
    // In InGame with a frame; and whether that frame's phase is the opening.
    virtual bool in_match() = 0;
    virtual bool opening() = 0;
    virtual bool avatar_held() = 0;       // held on island level 1
    virtual bool avatar_at_centre() = 0;  // standing at the centre of level 1
    virtual bool avatar_selected() = 0;
    virtual bool on_island() = 0;
    virtual bool heading_to(std::uint64_t slot) = 0;  // at or walking to pedestal slot of level 1
    // A pedestal of island level 1 in the world.
    virtual engine::Vec3 pedestal(std::uint64_t slot) = 0;
    virtual std::vector<Point> own_points() = 0;
    // The own units' window positions (those that project).
    virtual std::vector<std::pair<float, float>> screen_points() = 0;
    // A match position in the world at a height.
    virtual engine::Vec3 world_of(sim::Vec2 at, float height) = 0;
    virtual sim::Vec2 map_centre() = 0;
    virtual std::size_t selected_units() = 0;
    // Whether a selected unit has a move order (within `radius` of `to`).
    virtual bool selected_moving(std::optional<std::pair<sim::Vec2, float>> near = std::nullopt) = 0;
};

// Logs "input check passed: {}" or "input check FAILED: {}" and appends.
void verdict(Check& check, std::string text, bool passed);

// One line per verdict: "PASS" or "FAIL", a space, the text, a line feed.
std::string results_text(const Check& check);

// Writes results.txt (a failure is logged and the run still ends) and ends
// the run: 0 when every verdict passed, else 1.
void finish(Check& check, Rig& rig);

// The verdict texts of the steps that record one, in step order.
struct Expectation {
    std::uint32_t step;
    std::string_view text;
};
const std::vector<Expectation>& expectations();

// The mean match position of the points (the origin when there are none).
sim::Vec2 centroid(const std::vector<Point>& points);

// One frame of the script at `now` seconds.
void advance(Check& check, Rig& rig, float now);

}  // namespace client::inputcheck
