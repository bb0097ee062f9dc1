// The input check's script on a scripted rig and a driven clock: a run in
// which everything works, a run in which the avatar cannot be selected, an
// aim that fails for a while (its verdict and screenshot recorded once),
// deadlines of a step and of the whole run, the results text and a results
// folder that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "client/inputcheck/check.h"
#include "logging/logging.h"

namespace {

using namespace client::inputcheck;
using engine::Key;
using engine::MouseButton;

// A match that reacts to the script as the real client would, in brief.
struct FakeRig final : Rig {
    // What the match does.
    bool match_started = false;
    bool opening_over_after_start = true;
    bool clicks_select = true;
    // Counted down by aim_at(), one for each failed call, whichever of the three aims is made.
    int aim_failures = 0;  // aims that fail before they succeed
    std::size_t army = 6;

    // What the script did.
    std::vector<std::string> shots;
    std::vector<std::string> events;
    std::optional<int> status;
    // The cursor's place: set by a successful aim, cleared by a failed one, and overwritten by
    // cursor().
    std::optional<std::pair<float, float>> at;

    // The match's state.
    bool island = false, selected = false, held = true;
    // Empty until a right click sends the selected avatar to a pedestal.
    std::optional<std::uint64_t> heading;
    bool box = false, moving = false, to_centre = false;
    std::string last_aim;

    // The assignment is intended: it records the start and returns true in one go.
    bool start_match() override { return match_started = true; }
    // A failed aim clears the cursor but keeps last_aim, so a press made after it would still act
    // on the previous target.
    bool aim_at(std::string what) {
        if (aim_failures > 0) {
            --aim_failures;
            at.reset();
            return false;
        }
        last_aim = std::move(what);
        at = std::pair{1.0f, 1.0f};
        return true;
    }
    // button() looks only at the "world" prefix; the z value merely tells targets apart when
    // debugging.
    bool aim(engine::Vec3 w) override { return aim_at("world " + std::to_string(w.z)); }
    bool aim_avatar() override { return aim_at("avatar"); }
    bool aim_minimap() override { return aim_at("minimap"); }
    void cursor(std::optional<std::pair<float, float>> p) override { at = p; }
    // Only presses change the match; releases are just logged. A left press on the avatar selects
    // it, the first left press elsewhere after frame_army() stands for the whole drag box, and any
    // other left press deselects.
    void button(MouseButton b, bool pressed) override {
        events.push_back(std::string(b == MouseButton::Left ? "left" : "right") + (pressed ? " down" : " up"));
        if (!pressed) return;
        if (b == MouseButton::Left) {
            if (last_aim == "avatar") selected = clicks_select;
            else if (box_start) box = true;
            else selected = false;
            // One framing allows one box. Were the flag kept, later left presses off the avatar
            // would go on selecting the army instead of deselecting.
            box_start = false;
        } else if (last_aim.starts_with("world") && selected) {
            // This tests whether a heading exists, not its value: the first right click heads for
            // slot 1, and each later one for slot 0.
            heading = heading ? 0 : 1;
        } else if (box) {
            // Rewritten at each order, so an order on the ground after one on the minimap no
            // longer counts as going to the centre.
            moving = true;
            to_centre = last_aim == "minimap";
        }
    }
    bool box_start = false;
    void key(Key k, bool pressed) override {
        events.push_back(std::string(k == Key::Tab ? "tab" : "key") + (pressed ? " down" : " up"));
        if (k == Key::Tab && pressed) {
            island = true;
            selected = true;
        }
    }
    // Clearing selected matters for the orders that follow: button() tries the avatar's branch
    // first, so with it still set a right click on the ground would change heading and the army
    // would not move.
    void frame_army(sim::Vec2) override {
        island = false;
        selected = false;  // the avatar's selection stays on the island
        events.push_back("frame");
        box_start = true;
    }
    void shoot(std::string_view name) override { shots.emplace_back(name); }
    void exit(int s) override { status = s; }

    bool in_match() override { return match_started; }
    // opening(), avatar_held() and avatar_at_centre() all derive from held, so the end of the
    // opening, the release and the walk to the centre happen in the same instant.
    bool opening() override { return held; }
    bool avatar_held() override { return held; }
    bool avatar_at_centre() override { return !held; }
    bool avatar_selected() override { return selected; }
    bool on_island() override { return island; }
    // An empty optional equals no slot, so this is false for every slot before the first order.
    bool heading_to(std::uint64_t slot) override { return heading == slot; }
    engine::Vec3 pedestal(std::uint64_t slot) override { return {float(slot), 0, 1500}; }
    std::vector<Point> own_points() override {
        std::vector<Point> out;
        for (std::size_t i = 0; i < army; ++i) out.push_back({std::uint32_t(i), {float(i), 0}});
        return out;
    }
    std::vector<std::pair<float, float>> screen_points() override { return {{100, 200}, {300, 150}}; }
    // The map's y axis runs against the world's z axis, hence the minus sign.
    engine::Vec3 world_of(sim::Vec2 p, float h) override { return {p.x, h, -p.y}; }
    sim::Vec2 map_centre() override { return {110, 110}; }
    std::size_t selected_units() override { return box ? army : 0; }
    // The point and radius in near are not compared with anything; asking with them just means
    // "was the last order given on the minimap".
    bool selected_moving(std::optional<std::pair<sim::Vec2, float>> near) override {
        return near ? moving && to_centre : moving;
    }
};

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("varnholt-ic-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A file that cannot be opened reads as an empty string, so the text comparisons fail rather than
// the helper.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drives the script at 60 frames a second until it finishes or `limit`
// seconds pass; the opening ends `hold_s` after the start.
float drive(Check& check, FakeRig& rig, float limit = 400, float hold_s = 3) {
    // The clock is simulated, so minutes of script take no real waiting. The returned time lies
    // one frame past the finishing one, because the step is added before the condition is tested
    // again.
    float now = 0;
    for (; now < limit && !check.finished; now += 1.0f / 60) {
        // The release is measured from time 0, not from the moment the match started, and once
        // made it is not taken back.
        if (rig.match_started && now > hold_s && rig.opening_over_after_start) rig.held = false;
        advance(check, rig, now);
    }
    return now;
}

TEST(InputCheck, ARunInWhichEverythingWorksPassesTenChecksAndSucceeds) {
    TempDir dir;
    Check check;
    check.folder = dir.path;
    FakeRig rig;
    logging::Capture quiet;
    const float took = drive(check, rig);
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(rig.status, 0);
    ASSERT_EQ(check.results.size(), 10u);
    for (const Verdict& v : check.results) EXPECT_TRUE(v.passed) << v.text;
    EXPECT_EQ(rig.shots, (std::vector<std::string>{"01-opening", "02a-avatar-selected", "02-island-click", "03a-dragging",
                                                    "03-box-select", "04-right-click-move"}));
    const std::string text = read(dir.path / "results.txt");
    EXPECT_EQ(text, results_text(check));
    // The first line is 57 characters long with its newline: 5 for "PASS ", 51 for the text and 1
    // for the line end.
    EXPECT_EQ(text.substr(0, 57), "PASS the match opens with your avatar held on the island\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    // The script's own waits, the hold of the opening and a frame per step.
    EXPECT_GT(took, 13.7f);
    EXPECT_LT(took, 20.0f);
    EXPECT_EQ(quiet.at(logging::Level::info, "client::inputcheck").size(), 10u);
}

TEST(InputCheck, AnAvatarThatCannotBeSelectedFailsItsLineAndTheRestStillRuns) {
    TempDir dir;
    Check check;
    check.folder = dir.path;
    FakeRig rig;
    rig.clicks_select = false;
    logging::Capture quiet;
    drive(check, rig);
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(rig.status, 1);
    ASSERT_EQ(check.results.size(), 10u);
    // The index can be fixed because a failed check still takes its place in the list; later
    // verdicts do not move up.
    EXPECT_EQ(check.results[4], (Verdict{"a left click on your avatar selects it", false}));
    EXPECT_NE(read(dir.path / "results.txt").find("FAIL a left click on your avatar selects it\n"), std::string::npos);
    EXPECT_EQ(rig.shots.size(), 6u);
    const auto errors = quiet.at(logging::Level::error, "client::inputcheck");
    ASSERT_FALSE(errors.empty());
    // Only the first error is pinned. With nothing selected the rig also ignores right clicks on
    // pedestals, so further checks may fail as a consequence.
    EXPECT_EQ(errors[0].message, "input check FAILED: a left click on your avatar selects it");
}

TEST(InputCheck, AFailingAimRetriesEachFrameButRecordsItsVerdictOnce) {
    TempDir dir;
    Check check;
    check.folder = dir.path;
    FakeRig rig;
    rig.aim_failures = 0;
    logging::Capture quiet;
    // Fail the aims for two seconds once the script reaches step 13.
    float now = 0;
    bool armed = false;
    for (; now < 400 && !check.finished; now += 1.0f / 60) {
        if (rig.match_started && now > 3) rig.held = false;
        // The latch is needed because the step stays at 13 while its aim fails: without it the
        // count would go back to 120 every frame and the aim would never succeed. At one aim a
        // frame, 120 failures last 120 / 60 = 2 s.
        if (check.step == 13 && !armed) {
            armed = true;
            rig.aim_failures = 120;
        }
        advance(check, rig, now);
    }
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(check.results.size(), 10u);
    EXPECT_EQ(std::count(rig.shots.begin(), rig.shots.end(), "02a-avatar-selected"), 1);
    EXPECT_EQ(rig.status, 0);
}

TEST(InputCheck, DeadlinesFailTheStepAndEveryLaterCheck) {
    struct Case {
        const char* what;
        std::function<void(FakeRig&)> setup;
        // The verdicts expected to pass out of ten; timed_out is null where the run should
        // succeed, which also selects the expected exit status.
        std::size_t passed;
        const char* timed_out;
    };
    const std::vector<Case> cases{
        {"the opening never ends", [](FakeRig& r) { r.opening_over_after_start = false; }, 1,
         "FAIL your avatar stays in place until you click (timed out)\n"},
        {"the minimap never shows", [](FakeRig& r) { r.aim_failures = 0; }, 10, nullptr},
        {"aims never succeed", [](FakeRig& r) { r.aim_failures = 1 << 30; }, 2,
         "FAIL Tab opens the island with your avatar selected (timed out)\n"},
    };
    for (const Case& k : cases) {
        TempDir dir;
        Check check;
        check.folder = dir.path;
        FakeRig rig;
        k.setup(rig);
        logging::Capture quiet;
        // The limit lies well beyond the run's deadline, so the check has to end itself and is not
        // merely cut off by drive().
        const float took = drive(check, rig, 1000);
        ASSERT_TRUE(check.finished) << k.what;
        EXPECT_LE(took, run_deadline_s + 2) << k.what;
        ASSERT_EQ(check.results.size(), 10u) << k.what;
        const auto passed = std::count_if(check.results.begin(), check.results.end(), [](auto& v) { return v.passed; });
        EXPECT_EQ(std::size_t(passed), k.passed) << k.what;
        EXPECT_EQ(rig.status, k.timed_out ? 1 : 0) << k.what;
        const std::string text = read(dir.path / "results.txt");
        if (k.timed_out) {
            EXPECT_NE(text.find(k.timed_out), std::string::npos) << k.what << "\n" << text;
            // Only the check that was waiting is marked as timed out; those behind it are filled
            // in as not reached, which keeps the list at ten.
            EXPECT_NE(text.find("FAIL a right click on the minimap sends the selection there (not reached)\n"),
                      std::string::npos)
                << k.what;
        }
    }
}

TEST(InputCheck, TheWholeRunEndsAfterFiveMinutes) {
    TempDir dir;
    Check check;
    check.folder = dir.path;
    FakeRig rig;
    logging::Capture quiet;
    // Every aim fails for 55 s, within its step's deadline: the sixth aim
    // meets the run's.
    float now = 0;
    for (; now < 1000 && !check.finished; now += 1.0f / 60) {
        if (rig.match_started && now > 3) rig.held = false;
        const bool aiming = check.step == 7 || check.step == 10 || check.step == 13 || check.step == 16 ||
                            check.step == 25 || check.step == 28;
        // The single failure is renewed each frame until 55 s after check.since, then drops to 0.
        // Five such waits take 275 s, and a sixth would end at 330 s at the earliest, so the run's
        // deadline strikes during step 28.
        rig.aim_failures = aiming && now - check.since < 55 ? 1 : 0;
        advance(check, rig, now);
    }
    ASSERT_TRUE(check.finished);
    EXPECT_NEAR(now, run_deadline_s, 1.0f);
    EXPECT_EQ(rig.status, 1);
    ASSERT_EQ(check.results.size(), 10u);
    EXPECT_EQ(check.results[7], (Verdict{"a drag box selects the army", true}));
    EXPECT_EQ(check.results[8], (Verdict{"a right click moves the selection (timed out)", false}));
    EXPECT_EQ(check.results[9], (Verdict{"a right click on the minimap sends the selection there (not reached)", false}));
}

TEST(InputCheck, AResultsFileThatCannotBeWrittenIsLoggedAndTheStatusStillCounts) {
    TempDir dir;
    Check check;
    // Two levels that do not exist: the test relies on finish() not creating them, so that opening
    // the file fails.
    check.folder = dir.path / "missing" / "deeper";
    verdict(check, "one", true);
    verdict(check, "two", false);
    EXPECT_EQ(results_text(check), "PASS one\nFAIL two\n");
    FakeRig rig;
    // The capture starts after the two verdicts on purpose. A failed verdict logs an error of its
    // own, which would otherwise make two errors instead of the one expected below.
    logging::Capture log;
    finish(check, rig);
    EXPECT_EQ(rig.status, 1);
    const auto errors = log.at(logging::Level::error, "client::inputcheck");
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(errors[0].message.rfind("cannot write the input check results: ", 0), 0u) << errors[0].message;
}

}  // namespace
