/*
 * Drives the studio's state machine through `step` with invented times, so minutes of waiting pass
 * without a real clock. A scratch folder carries the requests in and the ready, done and error
 * files out, while `FakeRig` stands in for the client and records what the machine asks of it. A
 * picture is finished in two halves: the machine orders it from the rig, and the test then calls
 * `reported` with the same path. Until that report comes the next request is not taken, so tests
 * that expect a second picture must report the first.
 */
#include "client/studio/studio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "logging/logging.h"

namespace {

namespace fs = std::filesystem;
using namespace client::studio;

// A folder for one test, named after the process id and the test, emptied on construction and
// removed on destruction. Two of them in one test have the same path, so constructing the second
// clears what the first held; finish all checks on the first before that.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("studio-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next `step` looks for it. Binary mode keeps the bytes exactly as given, which the
    // invalid UTF-8 cases need.
    void put(const std::string& name, const std::string& text) const { std::ofstream(dir / name, std::ios::binary) << text; }
    bool has(const std::string& name) const { return fs::exists(dir / name); }
    // A missing file reads as an empty string, the same as an empty file; use `has` where that
    // difference matters.
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The client as a script: what the machine asked of it, in order.
struct FakeRig final : Rig {
    // Tests set these two by hand to move the match along; the machine sees them through
    // `in_match` and `phase`.
    bool on_screen = false;
    Phase now_phase = Phase::None;
    int starts = 0, walks = 0, fog_removals = 0, camera_resets = 0;
    std::vector<bool> freezes;
    std::vector<std::string> applied;  // shot names
    std::vector<fs::path> pictures;
    std::vector<int> exits;

    bool start_match() override { return ++starts, true; }
    bool in_match() override { return on_screen; }
    Phase phase() override { return now_phase; }
    void walk_to_first_pedestal() override { ++walks; }
    void freeze(bool on) override { freezes.push_back(on); }
    void remove_fog() override { ++fog_removals; }
    void apply(const Request& r) override { applied.push_back(r.name); }
    void reset_camera() override { ++camera_resets; }
    void screenshot(const fs::path& p) override { pictures.push_back(p); }
    void exit(int status) override { exits.push_back(status); }
};

// A studio past its warm-up, polling from time 0.
Studio watching(const fs::path& folder) {
    // The arguments after the folder are the warm-up in seconds and whether to be ready during the
    // opening hold. Setting the stage directly skips the match start and the warm-up, so neither
    // the ready file nor the freeze that goes with it has happened here.
    Studio s = opened(folder, 5, false);
    s.stage = Watching{};
    return s;
}

// Seconds per step, well below the 0.25 s between two polls of the folder, so several steps pass
// for each poll.
constexpr double frame = 0.05;

// Steps from `from` to `to`, one frame at a time; returns the time reached.
double run(Studio& s, FakeRig& rig, double from, double to) {
    double t = from;
    // `to` itself is not stepped: a run from 0 to 1.0 ends with the step at 0.95 and returns about
    // 1.0, ready to be the next `from`. The small margin absorbs the rounding that builds up from
    // adding 0.05, which could otherwise let one extra step through.
    for (; t < to - 1e-9; t += frame) step(s, rig, t);
    return t;
}

// Runs until the rig has `n` pictures (or the time runs out); returns the time of the last.
double until_pictures(Studio& s, FakeRig& rig, double from, std::size_t n, double limit = 30) {
    double t = from;
    while (rig.pictures.size() < n && t < limit) {
        step(s, rig, t);
        t += frame;
    }
    // The loop has already moved past the last step, so one frame is taken off again. Running out
    // of time returns normally too, which is why callers check the pictures or the applied names
    // afterwards.
    return t - frame;
}

TEST(StudioMode, StartsTheMatchFreezesAfterTheWarmUpAndWritesReadyOnce) {
    Scratch f;
    f.put("ready", "stale");
    Studio s = opened(f.dir, 5, false);
    EXPECT_FALSE(f.has("ready"));  // removed before anything else

    FakeRig rig;
    double t = run(s, rig, 0, 1.0);
    EXPECT_EQ(rig.starts, 0);
    // The start falls in one of the steps from 1.0 to 1.15, after the steps up to 0.95 brought
    // none.
    t = run(s, rig, t, 1.2);
    EXPECT_EQ(rig.starts, 1);
    EXPECT_TRUE(std::holds_alternative<Joining>(s.stage));

    // On screen in the opening hold: without --studio-opening it waits for the battle.
    rig.on_screen = true;
    rig.now_phase = Phase::Opening;
    t = run(s, rig, t, 3.0);
    EXPECT_TRUE(std::holds_alternative<Joining>(s.stage));
    rig.now_phase = Phase::Battle;
    // This step sees the battle and starts the 5 s warm-up at 3.0.
    step(s, rig, 3.0);
    EXPECT_EQ(rig.walks, 1);
    EXPECT_TRUE(std::holds_alternative<WarmingUp>(s.stage));

    // The last step here is at 7.95, 4.95 s into the warm-up, and the next at 8.05 is 5.05 s in.
    // Leaving out 8.0 keeps the test from depending on how rounding falls at exactly 5 s.
    run(s, rig, 3.05, 8.0);
    EXPECT_FALSE(f.has("ready"));
    EXPECT_TRUE(rig.freezes.empty());
    step(s, rig, 8.05);
    EXPECT_EQ(f.read("ready"), "ready\n");
    EXPECT_EQ(rig.freezes, std::vector<bool>{true});
    EXPECT_EQ(rig.fog_removals, 1);
    EXPECT_TRUE(std::holds_alternative<Watching>(s.stage));

    // Removed by someone while it runs: written once per run, not again.
    fs::remove(f.dir / "ready");
    run(s, rig, 8.1, 12);
    EXPECT_FALSE(f.has("ready"));
}

TEST(StudioMode, WithTheOpeningFlagItIsReadyDuringTheHoldWithoutWalking) {
    Scratch f;
    Studio s = opened(f.dir, 3, true);
    FakeRig rig;
    rig.on_screen = true;
    rig.now_phase = Phase::Opening;
    // Leaves room for the match start after about 1 s and then the 3 s warm-up, all within the
    // opening hold.
    run(s, rig, 0, 4.3);
    EXPECT_TRUE(f.has("ready"));
    EXPECT_EQ(rig.walks, 0);
}

TEST(StudioMode, AMatchThatNeverComesOnScreenEndsTheRunWithStatusOne) {
    {
        Scratch f;
        Studio s = opened(f.dir, 3, false);
        FakeRig rig;
        logging::Capture log;
        double t = run(s, rig, 0, 120.0);
        // The steps up to 119.95 must not give up yet.
        EXPECT_TRUE(rig.exits.empty());
        run(s, rig, t, 122);
        // The fake `exit` returns, so the machine is stepped on after it; a single entry shows
        // that it does not ask to exit again.
        EXPECT_EQ(rig.exits, std::vector<int>{1});
        const auto errors = log.at(logging::Level::error, "client::studio");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, "studio: no match on screen after 120 s");
    }
    {  // On screen, but already over: it will never reach the battle.
        Scratch f;
        Studio s = opened(f.dir, 3, false);
        FakeRig rig;
        logging::Capture log;
        double t = run(s, rig, 0, 2.0);
        rig.on_screen = true;
        // The match is seen neither in the opening nor in the battle, so the run ends at once
        // instead of waiting out the 120 s.
        rig.now_phase = Phase::Other;
        run(s, rig, t, 4.0);
        EXPECT_EQ(rig.exits, std::vector<int>{1});
        EXPECT_EQ(rig.walks, 0);
        EXPECT_FALSE(f.has("ready"));
        const auto errors = log.at(logging::Level::error, "client::studio");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, "studio: the match ended before the studio was ready");
    }
}

TEST(StudioMode, RequestsAreTakenInPathOrderOneAtATime) {
    Scratch f;
    f.put("b.req.json", "{}");
    f.put("a.req.json", R"({"hud": false})");
    f.put("notes.txt", "not a request");
    Studio s = watching(f.dir);
    FakeRig rig;
    // The first picture comes from `a`, although `b` was written first: the path decides, not the
    // time of writing. Shot name and picture name come from the file name, since the request gives
    // no name.
    double t = until_pictures(s, rig, 0, 1);
    ASSERT_EQ(rig.applied, std::vector<std::string>{"a"});
    EXPECT_EQ(rig.pictures.back(), f.dir / "a.png");
    EXPECT_TRUE(f.has("a.req.done"));
    EXPECT_TRUE(f.has("b.req.json"));  // still waiting its turn

    // The done file stays until the picture is reported, however long that takes.
    t = run(s, rig, t + frame, t + 3);
    EXPECT_TRUE(f.has("a.req.done"));
    EXPECT_EQ(rig.applied.size(), 1u);
    // A report is matched by its path, so this one must not finish the order for `a.png`.
    reported(s, f.dir / "other.png", true, "");  // another mode's picture
    t = run(s, rig, t, t + 1);
    EXPECT_TRUE(f.has("a.req.done"));
    // The text is a plain message on success; only a failed report turns it into an error file.
    reported(s, f.dir / "a.png", true, (f.dir / "a.png").string());
    step(s, rig, t);
    EXPECT_FALSE(f.has("a.req.done"));
    EXPECT_FALSE(f.has("a.req.error"));

    const double finished = t;
    t = until_pictures(s, rig, t + frame, 2);
    EXPECT_EQ(rig.applied, (std::vector<std::string>{"a", "b"}));
    // b waited at least one poll after a's picture was finished, then its settle time.
    EXPECT_GE(t - finished, 0.25 + 0.8);
}

TEST(StudioMode, TheDoneFileGoesAtLeastAFrameAfterTheOrderAndAFailedPictureLeavesItsError) {
    Scratch f;
    f.put("cam.req.json", "{}");
    Studio s = watching(f.dir);
    FakeRig rig;
    double t = until_pictures(s, rig, 0, 1);
    // Reported at once: the done file still stays for 0.6 s after the order.
    reported(s, f.dir / "cam.png", false, "cannot write " + (f.dir / "cam.png").string() + ": disk full");
    // The last step is at t + 0.5, still inside the 0.6 s; the following run covers t + 0.55 to t
    // + 0.75, so the limit is crossed in it.
    run(s, rig, t + frame, t + 0.55);
    EXPECT_TRUE(f.has("cam.req.done"));
    run(s, rig, t + 0.55, t + 0.8);
    EXPECT_FALSE(f.has("cam.req.done"));
    EXPECT_EQ(f.read("cam.req.error"), "cannot write " + (f.dir / "cam.png").string() + ": disk full");

    // A quit after a lost picture ends with status 1.
    f.put("z.req.json", R"({"quit": true})");
    // The earlier failure has to be remembered after its request is finished, because the quit
    // itself succeeds.
    run(s, rig, t + 0.8, t + 2);
    EXPECT_EQ(rig.exits, std::vector<int>{1});
}

TEST(StudioMode, ABadRequestLeavesItsDoneAndErrorFilesAndTheNextIsTaken) {
    Scratch f;
    f.put("a.req.json", R"({"name": "x", "name": "y"})");
    f.put("b.req.json", "{}");
    Studio s = watching(f.dir);
    FakeRig rig;
    logging::Capture log;
    // Waiting for a picture shows that the bad request does not block the queue, as `b` can only
    // be taken after it.
    until_pictures(s, rig, 0, 1);
    EXPECT_TRUE(f.has("a.req.done"));
    const std::string error = f.read("a.req.error");
    // Searching backwards from position 0 is a test for a prefix; what follows it in the message
    // is left open.
    EXPECT_EQ(error.rfind("duplicate field `name`", 0), 0u) << error;
    EXPECT_NE(error.back(), '\n');
    EXPECT_EQ(rig.applied, std::vector<std::string>{"b"});
    const auto warnings = log.at(logging::Level::warn, "client::studio");
    ASSERT_FALSE(warnings.empty());
    // The warning names the done file, since the request has already been taken when it is parsed.
    EXPECT_EQ(warnings[0].message, "bad studio request " + (f.dir / "a.req.done").string() + ": " + error);
}

TEST(StudioMode, RunTimeAndSettleTimeDecideWhenThePictureIsTaken) {
    // The picture's time after the poll that took the request.
    auto picture_after = [](const std::string& text, std::vector<bool>* freezes = nullptr) {
        Scratch f;
        f.put("r.req.json", text);
        Studio s = watching(f.dir);
        FakeRig rig;
        double t = 0;
        while (rig.applied.empty()) step(s, rig, t += frame);
        // The request is applied in the same step that takes it, so this is the start of the
        // measured time.
        const double taken = t;
        const double shot = until_pictures(s, rig, t + frame, 1);
        if (freezes) *freezes = rig.freezes;
        return shot - taken;
    };
    std::vector<bool> freezes;
    const double played = picture_after(R"({"run_s": 2, "settle_s": 0})", &freezes);
    // Accepts 2.0 to 2.1 s: the run may end up to a frame late and the shot comes on a later step.
    EXPECT_NEAR(played, 2.0 + frame, frame + 1e-6);
    // `watching` skips the freeze after the warm-up, so this entry belongs to the run. The rig
    // gets no `freeze(false)` before it.
    EXPECT_EQ(freezes, std::vector<bool>{true});  // frozen again after the run

    const double plain = picture_after("{}");
    EXPECT_NEAR(plain, 0.8, frame + 1e-6);
    // A given `run_s` goes through the running stage even when it is 0, and that costs exactly one
    // frame more than leaving it out.
    EXPECT_NEAR(picture_after(R"({"run_s": 0})"), plain + frame, 1e-6);
    EXPECT_NEAR(picture_after(R"({"settle_s": 0.1})"), 0.1 + frame, frame + 1e-6);
}

TEST(StudioMode, QuitRemovesItsDoneFileAndEndsWithSuccessWithoutAPicture) {
    Scratch f;
    // The quit wins over the other fields: `place` is not applied, and the camera is reset
    // instead.
    f.put("q.req.json", R"({"quit": true, "place": "gate"})");
    Studio s = watching(f.dir);
    FakeRig rig;
    run(s, rig, 0, 2);
    EXPECT_EQ(rig.exits, std::vector<int>{0});
    EXPECT_EQ(rig.camera_resets, 1);
    EXPECT_TRUE(rig.applied.empty());
    EXPECT_TRUE(rig.pictures.empty());
    EXPECT_FALSE(f.has("q.req.done"));
    EXPECT_FALSE(f.has("q.req.json"));
}

TEST(StudioMode, ShotNamesStayInsideTheFolder) {
    Scratch f;
    // The directory part is dropped, so `../x` is saved as `x.png` inside the folder and not
    // beside it.
    f.put("a.req.json", R"({"name": "../x"})");
    // Without a name in the request both suffixes go, leaving `b` and not `b.req.json`.
    f.put("b.req.json.req.json", "{}");
    Studio s = watching(f.dir);
    FakeRig rig;
    double t = until_pictures(s, rig, 0, 1);
    EXPECT_EQ(rig.pictures[0], f.dir / "x.png");
    reported(s, rig.pictures[0], true, "");
    until_pictures(s, rig, t + frame, 2);
    EXPECT_EQ(rig.pictures[1], f.dir / "b.png");
}

TEST(StudioMode, ARequestThatCannotBeReadForEightPollsIsGivenUp) {
    Scratch f;
    // Not UTF-8 text: read_text refuses it at every poll.
    f.put("a.req.json", "{\"name\": \"\xff\"}");
    f.put("b.req.json", "{}");
    Studio s = watching(f.dir);
    FakeRig rig;
    logging::Capture log;
    // Seven polls: still first in line, b waits.
    for (int k = 1; k <= 7; ++k) step(s, rig, 0.3 * k);
    EXPECT_TRUE(rig.applied.empty());
    EXPECT_FALSE(f.has("a.req.error"));
    step(s, rig, 0.3 * 8);
    EXPECT_TRUE(f.has("a.req.error"));
    until_pictures(s, rig, 0.3 * 8 + frame, 1);
    EXPECT_EQ(f.read("a.req.error"), "cannot take the request: not valid UTF-8 text");
    EXPECT_TRUE(f.has("a.req.json"));  // left where it was
    EXPECT_EQ(rig.applied, std::vector<std::string>{"b"});

    // A file that becomes readable within a few polls is still taken.
    Scratch g;
    g.put("c.req.json", "\xff");
    Studio s2 = watching(g.dir);
    FakeRig rig2;
    // One second holds fewer than eight polls, so the request has not been given up when its text
    // is replaced.
    run(s2, rig2, 0, 1.0);
    g.put("c.req.json", "{}");
    until_pictures(s2, rig2, 1.0, 1);
    EXPECT_EQ(rig2.applied, std::vector<std::string>{"c"});
    EXPECT_FALSE(g.has("c.req.error"));
}

TEST(StudioMode, LinksAndOtherEntriesNamedLikeRequestsAreSkippedWithAWarning) {
    Scratch f;
    f.put("target.json", R"({"name": "through-link"})");
    // Following the link would give a shot named `through-link`, so the applied names below reveal
    // whether it was read.
    fs::create_symlink(f.dir / "target.json", f.dir / "a.req.json");
    fs::create_directories(f.dir / "b.req.json");
    f.put("c.req.json", "{}");
    Studio s = watching(f.dir);
    FakeRig rig;
    logging::Capture log;
    double t = until_pictures(s, rig, 0, 1);
    EXPECT_EQ(rig.applied, std::vector<std::string>{"c"});
    EXPECT_TRUE(fs::is_symlink(f.dir / "a.req.json"));
    EXPECT_EQ(f.read("target.json"), R"({"name": "through-link"})");
    reported(s, rig.pictures[0], true, "");
    // Three more seconds cover about twelve polls, each of which meets both entries again.
    run(s, rig, t + frame, t + 3);
    // Each named once, however many polls pass.
    const auto warnings = log.at(logging::Level::warn, "client::studio");
    ASSERT_EQ(warnings.size(), 2u);
    // A set, so the test does not depend on which entry is warned about first.
    std::set<std::string> said{warnings[0].message, warnings[1].message};
    for (const char* name : {"a.req.json", "b.req.json"})
        EXPECT_TRUE(said.count("skipping studio request " + (f.dir / name).string() + ": not a regular file")) << name;
}

}  // namespace
