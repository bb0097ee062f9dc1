// Loading the game into the client, resolving the data folder, and the
// start-up that puts both together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "client/assembly.h"
#include "client/load_game.h"
#include "client/startup.h"
#include "client/states/app_state.h"
#include "client/view/rotation.h"
#include "engine/state.h"

namespace {

namespace fs = std::filesystem;
const fs::path mini = fs::path(VARNHOLT_FIXTURES) / "mini";

// Gives each test an empty folder of its own under /tmp and removes it afterwards. The suites
// below are aliases of this class, so their names group the tests without adding state.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/varnholt-client-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // With the error code, a failed removal is ignored instead of throwing out of the
        // teardown.
        fs::remove_all(dir, ec);
    }
    fs::path write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is handed to a loader.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    fs::path dir;
};

using LoadGame = Scratch;

TEST_F(LoadGame, OverridesReachTheFingerprintAndTheWorld) {
    auto plain = client::load_game(mini, {});
    ASSERT_TRUE(plain) << plain.error();
    const std::vector<fs::path> overrides{write("slow.toml", "[matchmaking]\nload_wait_s = 12.5\n")};
    auto changed = client::load_game(mini, overrides);
    ASSERT_TRUE(changed) << changed.error();

    EXPECT_NE(plain->fingerprint, changed->fingerprint);
    EXPECT_EQ(changed->world->data().matchmaking.load_wait_s, 12.5f);
    // Shows that 12.5 came from the override: the fixture's own value is a different one.
    EXPECT_NE(plain->world->data().matchmaking.load_wait_s, 12.5f);

    // The kind table is the data's unit keys, sorted.
    std::vector<std::string> keys;
    for (const auto& [key, unit] : plain->world->data().units) keys.push_back(key);
    // Sorted here so that the comparison does not rest on the order in which the units are stored.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(plain->kinds.names(), keys);
    EXPECT_FALSE(keys.empty());
}

TEST_F(LoadGame, FailuresAreTheLoadersText) {
    const std::vector<fs::path> typo{write("typo.toml", "[rules.match]\nplayrs = 4\n")};
    auto got = client::load_game(mini, typo);
    ASSERT_FALSE(got);
    // rfind with position 0 can match only at the start, so this is a starts-with check; the
    // message opens with the full dotted path of the unknown key.
    EXPECT_EQ(got.error().rfind("rules.match.playrs: ", 0), 0u) << got.error();

    auto missing = client::load_game(dir / "nowhere", {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("cannot read " + (dir / "nowhere").string(), 0), 0u) << missing.error();
}

using DataDir = Scratch;

TEST_F(DataDir, GivenBesideTheExecutableOrUnchanged) {
    fs::create_directories(dir / "bin" / "data");
    // Only the path is needed: no such file is created, but its parent folder bin holds a data
    // folder.
    const fs::path exe = dir / "bin" / "varnholt";
    // Relative paths are looked up in the working folder first: one that
    // holds nothing.
    const fs::path here = fs::current_path();
    fs::create_directories(dir / "work");
    // The working folder belongs to the whole process, so it is put back at the end of the test,
    // before the teardown removes the folder it points to.
    fs::current_path(dir / "work");
    struct Case {
        fs::path given;
        std::optional<fs::path> executable;
        fs::path want;
    };
    const std::vector<Case> cases{
        {dir / "bin", exe, dir / "bin"},                        // exists
        {dir / "absent", exe, dir / "absent"},                  // absolute: unchanged
        {"data", exe, dir / "bin" / "data"},                    // beside the executable
        {"no-such-data", exe, "no-such-data"},                  // nowhere: unchanged
        {"data", std::nullopt, "data"},                         // no executable known
        {"data", fs::path("varnholt"), "data"},                 // no parent folder
    };
    for (const Case& c : cases) EXPECT_EQ(client::resolve_data_dir(c.given, c.executable), c.want) << c.given;
    // Made only after the cases above, which rely on the working folder having no data folder.
    fs::create_directories(dir / "work" / "data");
    EXPECT_EQ(client::resolve_data_dir("data", exe), fs::path("data"));  // the working folder's comes first
    fs::current_path(here);
}

using Startup = Scratch;

// An environment in which no variable is set, so that the variables of the machine running the
// tests cannot alter the outcome.
client::Env no_env() {
    return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
}

TEST_F(Startup, ResolvesEveryInputAndAssembles) {
    auto started = client::start({"--data", mini.string(), "--profile", (dir / "p").string(), "--capture", "c"},
                                 no_env(), std::nullopt);
    ASSERT_TRUE(started) << started.error().err;
    EXPECT_EQ(started->data_dir, mini);
    EXPECT_EQ(started->profile_dir, dir / "p");
    // Nothing has been written to the folder p, so the profile is the default one.
    EXPECT_EQ(started->profile, client::profile::Profile{});
    EXPECT_TRUE(started->launch.local);
    const std::string described = client::describe(*started);
    EXPECT_NE(described.find("data: " + mini.string() + "\n"), std::string::npos) << described;
    EXPECT_NE(described.find("profile: " + (dir / "p").string() + "\n"), std::string::npos);
    EXPECT_NE(described.find("local: true\n"), std::string::npos);

    // Read now because started is moved from below.
    const std::uint64_t fingerprint = started->game.fingerprint;
    engine::App app;
    std::vector<std::string> added;
    client::Assembly parts;
    parts.plugins["NetPlugin"] = [&](engine::App& a) {
        // The callback runs inside assemble, and the game must already be a resource by then.
        EXPECT_TRUE(a.world().has<client::config::Game>());
        added.push_back("plugins");
    };
    client::assemble(app, std::move(*started), parts);
    EXPECT_EQ(added.size(), 1u);
    EXPECT_EQ(app.world().resource<client::config::Game>().fingerprint, fingerprint);
    EXPECT_TRUE(app.world().resource<client::config::Launch>().local);
    EXPECT_EQ(app.world().resource<client::view::ViewRotation>(), client::view::ViewRotation{});
    EXPECT_EQ(app.world().resource<engine::State<client::states::AppState>>().get(), client::states::AppState::Menu);
}

TEST_F(Startup, NoProfileFolderAndLoadFailures) {
    auto started = client::start({"--data", mini.string()}, no_env(), std::nullopt);
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->profile_dir);
    EXPECT_NE(client::describe(*started).find("profile: none\n"), std::string::npos);
    EXPECT_NE(client::describe(*started).find("local: false\n"), std::string::npos);

    auto failed = client::start({"--data", (dir / "nowhere").string()}, no_env(), std::nullopt);
    ASSERT_FALSE(failed);
    // A load failure gives status 1, and the loader's own text follows the "error: " prefix.
    EXPECT_EQ(failed.error().status, 1);
    EXPECT_EQ(failed.error().err.rfind("error: cannot read " + (dir / "nowhere").string(), 0), 0u);

    // The data folder is missing too, which alone would give status 1; getting 2 shows which check
    // came first.
    auto usage = client::start({"--seat", "300", "--data", (dir / "nowhere").string()}, no_env(), std::nullopt);
    ASSERT_FALSE(usage);
    EXPECT_EQ(usage.error().status, 2);  // the command line is checked before anything loads
}

TEST(AppState, MenuFirstInItsOrder) {
    using client::states::AppState;
    // A value-initialised AppState has the value 0, which is Menu.
    EXPECT_EQ(static_cast<int>(AppState::Menu), 0);
    EXPECT_EQ(static_cast<int>(AppState::HeroSelect), 1);
    EXPECT_EQ(static_cast<int>(AppState::Connecting), 2);
    EXPECT_EQ(static_cast<int>(AppState::InGame), 3);
    EXPECT_EQ(static_cast<int>(AppState::Results), 4);
}

}  // namespace
