/*
 * Plays a scripted match as a state machine that advance moves by at most one step a call, with
 * Check holding the step, its start time and the verdicts so far. An action and its verdict lie in
 * different steps: one step aims, the next two press and release, and the one after waits for the
 * game to react, judges it and often aims for the next click. The steps therefore depend on their
 * order and on their numbers, which the expectation table repeats. A run ends through finish,
 * either at the last step or by way of time_out.
 */
#include "client/inputcheck/check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "data/file.h"
#include "logging/logging.h"

namespace client::inputcheck {

namespace {

constexpr std::string_view target = "client::inputcheck";
using engine::Key;
using engine::MouseButton;

constexpr std::string_view opening_text = "the match opens with your avatar held on the island";
constexpr std::string_view stays_text = "your avatar stays in place until you click";
constexpr std::string_view tab_text = "Tab opens the island with your avatar selected";
constexpr std::string_view clears_text = "a left click on empty ground clears the selection";
constexpr std::string_view selects_text = "a left click on your avatar selects it";
constexpr std::string_view walks_text = "a right click on a unit walks the selected avatar there";
constexpr std::string_view again_text = "a second right click on another unit walks there";
constexpr std::string_view box_text = "a drag box selects the army";
constexpr std::string_view move_text = "a right click moves the selection";
constexpr std::string_view minimap_text = "a right click on the minimap sends the selection there";

// Open island ground 4.5 m from the centre line of level 1 (at z = 1500).
constexpr engine::Vec3 empty_ground{0, 0.5f, 1495.5f};
// Added to a pedestal's height when aiming at the unit that stands on it.
constexpr float raised = 1.5f;
constexpr float margin_px = 30.0f;

// Gives an empty text for a step without an expectation, so record belongs only in steps that the
// table lists.
std::string_view text_of(std::uint32_t step) {
    for (const Expectation& e : expectations())
        if (e.step == step) return e.text;
    return {};
}

// The army's move target: 8 m from its centroid toward the map centre.
sim::Vec2 move_target(sim::Vec2 c, sim::Vec2 centre) {
    // From (10, 20) toward (40, 60) the distance is 50, so the target is (14.8, 26.4). A centre
    // nearer than 8 m is overshot.
    const float dx = centre.x - c.x, dy = centre.y - c.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Written so that a zero or NaN distance returns the centroid itself instead of dividing by
    // it.
    if (!(d > 0)) return c;
    return {c.x + 8.0f * dx / d, c.y + 8.0f * dy / d};
}

engine::Vec3 up(engine::Vec3 v, float by) { return {v.x, v.y + by, v.z}; }

// The run could not go on: the current step's verdict (if it has one)
// fails as timed out, every later one fails, and the run ends.
void time_out(Check& check, Rig& rig) {
    logging::error(target, fmt::format("input check timed out at step {}", check.step));
    for (const Expectation& e : expectations()) {
        // Earlier steps have recorded their verdicts already. On a timeout in step 8, which has
        // none of its own, step 10 is the first reported, as not reached.
        if (e.step < check.step) continue;
        verdict(check, fmt::format("{} ({})", e.text, e.step == check.step ? "timed out" : "not reached"), false);
    }
    finish(check, rig);
}

}  // namespace

// The step numbers must match the cases in advance that call record; time_out relies on their
// order and on each verdict being recorded once.
const std::vector<Expectation>& expectations() {
    static const std::vector<Expectation> table{
        {1, opening_text}, {5, stays_text},  {7, tab_text},  {10, clears_text}, {13, selects_text},
        {16, walks_text},  {19, again_text}, {25, box_text}, {28, move_text},   {31, minimap_text},
    };
    return table;
}

void verdict(Check& check, std::string text, bool passed) {
    if (passed)
        logging::info(target, fmt::format("input check passed: {}", text));
    else
        logging::error(target, fmt::format("input check FAILED: {}", text));
    check.results.push_back({std::move(text), passed});
}

std::string results_text(const Check& check) {
    std::string out;
    for (const Verdict& v : check.results) {
        out += v.passed ? "PASS " : "FAIL ";
        out += v.text;
        out += '\n';
    }
    return out;
}

void finish(Check& check, Rig& rig) {
    // Set before anything else, so later calls of advance return at once while the exit is still
    // pending.
    check.finished = true;
    const std::string text = results_text(check);
    const auto written =
        data::file::write_whole(check.folder / "results.txt", [&](std::ostream& out) { out << text; });
    if (!written) logging::error(target, fmt::format("cannot write the input check results: {}", written.error()));
    const bool all = std::all_of(check.results.begin(), check.results.end(), [](const Verdict& v) { return v.passed; });
    rig.exit(all ? 0 : 1);
}

sim::Vec2 centroid(const std::vector<Point>& points) {
    float x = 0, y = 0;
    for (const Point& p : points) {
        x += p.at.x;
        y += p.at.y;
    }
    // Dividing by 1 for an empty list gives the origin rather than NaN.
    const float n = points.empty() ? 1.0f : static_cast<float>(points.size());
    return {x / n, y / n};
}

void advance(Check& check, Rig& rig, float now) {
    if (check.finished || check.step > last_step) return;
    // The first call stamps both clocks, so time spent before the script began counts toward
    // neither deadline.
    if (check.step == 0 && check.since == 0 && check.started == 0) check.since = check.started = now;
    const float elapsed = now - check.since;
    // Step 20 is exempt from the step deadline because it uses the same 60 seconds as its own
    // longest wait and then goes on with the units it has. The run deadline still covers it.
    if (now - check.started > run_deadline_s || (check.step != 20 && elapsed > step_deadline_s)) {
        time_out(check, rig);
        return;
    }
    // Restarting since here makes every wait and step deadline count from the end of the previous
    // step.
    auto done = [&] {
        ++check.step;
        check.since = now;
    };
    auto after = [&](float s) { return elapsed >= s; };
    // An aim step completes only once its aim succeeds; its verdict and
    // screenshot are recorded then, once.
    auto record = [&](bool passed, std::string_view shot = {}) {
        verdict(check, std::string(text_of(check.step)), passed);
        if (!shot.empty()) rig.shoot(shot);
    };

    switch (check.step) {
        case 0:
            if (!after(1.0f)) return;
            if (!rig.start_match()) {
                time_out(check, rig);
                return;
            }
            return done();
        case 1:
            if (!rig.in_match() || !rig.opening() || !after(1.0f)) return;
            record(rig.avatar_held(), "01-opening");
            return done();
        // These steps do nothing but pass one frame each.
        case 2:
        case 3:
        case 4: return done();
        // There is no minimum wait: the step holds until the opening phase is over. Tab goes down
        // here and stays down until step 6 releases it.
        case 5:
            if (!rig.in_match() || rig.opening()) return;
            rig.key(Key::Tab, true);
            record(rig.avatar_at_centre());
            return done();
        case 6:
            if (!after(0.15f)) return;
            rig.key(Key::Tab, false);
            return done();
        case 7:
            // A failed aim returns without finishing the step, so it is tried again next frame
            // until the step deadline. The cursor set here is the one steps 8 and 9 click with.
            if (!after(1.0f) || !rig.aim(empty_ground)) return;
            record(rig.on_island() && rig.avatar_selected());
            return done();
        case 8:
        case 11:
        case 22:
            if (!after(0.15f)) return;
            rig.button(MouseButton::Left, true);
            return done();
        case 9:
        case 12:
            if (!after(0.15f)) return;
            rig.button(MouseButton::Left, false);
            return done();
        case 10:
            // The aim comes before the verdict on the last click, but it only moves the cursor;
            // the selection is not touched until step 11 presses.
            if (!after(1.0f) || !rig.aim_avatar()) return;
            record(!rig.avatar_selected());
            return done();
        case 13:
            if (!after(1.0f) || !rig.aim(up(rig.pedestal(1), raised))) return;
            record(rig.avatar_selected(), "02a-avatar-selected");
            return done();
        case 14:
        case 17:
        case 26:
        case 29:
            if (!after(0.15f)) return;
            rig.button(MouseButton::Right, true);
            return done();
        case 15:
        case 18:
        case 27:
        case 30:
            if (!after(0.15f)) return;
            rig.button(MouseButton::Right, false);
            return done();
        case 16:
            if (!after(1.0f) || !rig.aim(up(rig.pedestal(0), raised))) return;
            record(rig.heading_to(1));
            return done();
        case 19:
            if (!after(1.0f)) return;
            record(rig.heading_to(0), "02-island-click");
            return done();
        case 20:
            // Goes on as soon as four own units exist, since step 25 wants more than three
            // selected.
            if (rig.own_points().size() < 4 && !after(step_deadline_s)) return;
            rig.frame_army(centroid(rig.own_points()));
            return done();
        case 21:
        case 23: {
            // The longer wait at step 21 lets the newly framed camera settle. Step 23 measures the
            // units again, as their projections may have changed since the press.
            if (!after(check.step == 21 ? 1.0f : 0.15f)) return;
            const auto points = rig.screen_points();
            // With no unit on screen the cursor is cleared and the script goes on, leaving step 25
            // to judge the selection.
            if (points.empty()) {
                rig.cursor(std::nullopt);
                return done();
            }
            const float inf = std::numeric_limits<float>::infinity();
            float x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
            for (const auto& [x, y] : points) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
            // For units spanning (400, 300) to (600, 420) the drag runs from (370, 270) to (630,
            // 450), so it starts and ends clear of the outermost units.
            if (check.step == 21)
                rig.cursor(std::pair{x0 - margin_px, y0 - margin_px});
            else
                rig.cursor(std::pair{x1 + margin_px, y1 + margin_px});
            return done();
        }
        case 24:
            if (!after(0.15f)) return;
            // The screenshot is requested before the release, while the button is still held.
            rig.shoot("03a-dragging");
            rig.button(MouseButton::Left, false);
            return done();
        case 25: {
            if (!after(0.3f)) return;
            // The target is taken from where the army stands now, so the order asks for a real
            // move of 8 m.
            const sim::Vec2 to = move_target(centroid(rig.own_points()), rig.map_centre());
            if (!rig.aim(rig.world_of(to, 0))) return;
            record(rig.selected_units() > 3, "03-box-select");
            return done();
        }
        case 28:
            if (!after(1.0f) || !rig.aim_minimap()) return;
            record(rig.selected_moving(), "04-right-click-move");
            return done();
        case 31:
            if (!after(1.0f)) return;
            // Clears the cursor after the last click. The verdict wants an order within 8 m of the
            // map centre, which tells the minimap's order from just any move order.
            rig.cursor(std::nullopt);
            record(rig.selected_moving(std::pair{rig.map_centre(), 8.0f}));
            return done();
        case 32:
            if (!after(1.0f)) return;
            finish(check, rig);
            return done();
        default: return;
    }
}

}  // namespace client::inputcheck
