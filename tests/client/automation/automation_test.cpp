/*
 * Checks the automation helpers in three groups: folder creation on the real file system, step
 * timing, and the tally of ordered outputs. The folder tests work below one scratch path, which is
 * cleared before and after each of them. The step and output tests are handed times and write
 * results as plain arguments, so they need no clock and no real pictures.
 */
#include "client/automation/folder.h"
#include "client/automation/outputs.h"
#include "client/automation/steps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using client::automation::Access;

// Only names the directory and clears it; a test that needs it to exist creates it. The process id
// keeps parallel test processes apart, but two of these alive in one process would share a path
// and delete each other's files.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("automation-" + std::to_string(::getpid()));
    Scratch() { fs::remove_all(dir); }
    ~Scratch() { fs::remove_all(dir); }
};

TEST(AutomationFolder, MakesParentsAndKeepsAPrivateFolderToItsOwner) {
    Scratch s;
    auto made = client::automation::make_folder(s.dir / "a" / "b", Access::Private);
    ASSERT_TRUE(made) << made.error();
    EXPECT_TRUE(made->created);
    EXPECT_FALSE(made->warning);
    // The mask drops set-id and sticky bits, so a set-group-id bit inherited from the parent
    // cannot fail the comparison with 0700.
    EXPECT_EQ(fs::status(s.dir / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);

    // Made again: it exists, nothing to say.
    auto again = client::automation::make_folder(s.dir / "a" / "b", Access::Private);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->created);
    EXPECT_FALSE(again->warning);
}

TEST(AutomationFolder, AnExistingFolderOthersMayWriteIsNamedInAWarning) {
    Scratch s;
    fs::create_directories(s.dir);
    // Set explicitly because the umask usually strips write access for others when a directory is
    // created.
    fs::permissions(s.dir, fs::perms::all);
    auto made = client::automation::make_folder(s.dir, Access::Private);
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->warning);
    EXPECT_NE(made->warning->find("writable by other users"), std::string::npos);
    // A folder for pictures is not a command channel.
    auto shared = client::automation::make_folder(s.dir, Access::Shared);
    ASSERT_TRUE(shared);
    EXPECT_FALSE(shared->warning);
}

TEST(AutomationFolder, APathThatCannotBeAFolderFailsWithItsName) {
    Scratch s;
    fs::create_directories(s.dir);
    std::ofstream(s.dir / "file") << "x";
    // A regular file in the way, a parent that is a file, and an empty path.
    for (const fs::path& p : {s.dir / "file", s.dir / "file" / "below", fs::path{}}) {
        auto made = client::automation::make_folder(p);
        ASSERT_FALSE(made) << p;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(made.error().rfind("cannot create " + p.string() + ": ", 0), 0u) << made.error();
        // A mode that names its folder in its own words keeps the path and the reason.
        EXPECT_EQ(client::automation::unmade_reason(made.error()), made.error().substr(14));
    }
    // Text without that prefix comes back unchanged.
    EXPECT_EQ(client::automation::unmade_reason("disk full"), "disk full");
}

TEST(AutomationSteps, WaitsAreCountedFromTheLastAdvance) {
    client::automation::Steps s;
    EXPECT_EQ(s.waited(3.0), 3.0);
    s.advance(3.0);
    EXPECT_EQ(s.step, 1u);
    EXPECT_EQ(s.waited(5.5), 2.5);
    EXPECT_FALSE(s.overdue(5.5, 3.0));
    // 6.0 - 3.0 equals the limit exactly, and that already counts as overdue.
    EXPECT_TRUE(s.overdue(6.0, 3.0));
    s.go_to(7, 6.0);
    EXPECT_EQ(s.step, 7u);
    EXPECT_EQ(s.waited(6.0), 0.0);
}

TEST(AutomationOutputs, StatusIsZeroOnlyWhenEverythingOrderedWasWritten) {
    using client::automation::Outputs;
    Outputs all;
    all.expect("shots/./a.png");
    all.expect("shots/b.png");
    EXPECT_FALSE(all.settled());
    // A path nobody ordered is refused and stays out of the written count below.
    EXPECT_FALSE(all.settle("elsewhere.png", true, "elsewhere.png"));
    // Matches the order for "shots/./a.png", so spelling differences such as "./" don't matter.
    EXPECT_TRUE(all.settle("shots/a.png", true, "shots/a.png"));
    EXPECT_EQ(all.status(), 1);  // b still waits
    EXPECT_TRUE(all.settle("shots/b.png", true, "shots/b.png"));
    // Needs no earlier order, yet counts as the third written file.
    all.file("shots/index.html", true, "");
    EXPECT_TRUE(all.settled());
    EXPECT_EQ(all.status(), 0);
    EXPECT_EQ(all.written(), 3u);

    Outputs failed;
    failed.expect("a.png");
    failed.settle("a.png", false, "cannot write a.png: No space left on device");
    failed.file("index.html", false, "Permission denied");
    failed.fail("tour: step 4 waited 300 s for the match");
    // Settled means nothing is still awaited; a failed write settles its order too.
    EXPECT_TRUE(failed.settled());
    EXPECT_EQ(failed.status(), 1);
    EXPECT_EQ(failed.failures(), (std::vector<std::string>{"cannot write a.png: No space left on device",
                                                          "cannot write index.html: Permission denied",
                                                          "tour: step 4 waited 300 s for the match"}));
}

}  // namespace
