// Files named from outside: reading refuses anything but a regular file of a
// sane size, and writing replaces only a regular file, whole or not at all.
#include "data/file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "load/folder_helpers.h"

using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

// Builds the exact refusal text, so over_limit(5, 4) is "5 bytes is over the 4 byte limit".
std::string over_limit(std::uintmax_t n, std::uintmax_t limit) {
    return std::to_string(n) + " bytes is over the " + std::to_string(limit) + " byte limit";
}

// The names in the folder, so that a refused write is seen to leave nothing
// behind.
std::vector<std::string> names(const fs::path& dir) {
    // A directory iterator gives entries in no fixed order, so the names are sorted to make two
    // listings comparable with ==.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A character device like /dev/null made in the folder when the process may
// (as the superuser), so that a faulty writer harms nothing; otherwise a pipe,
// which is no regular file either.
fs::path special_node(const TempFolder& folder) {
    fs::path node = folder / "device";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return node;
    if (::mkfifo(node.c_str(), 0666) != 0) throw std::runtime_error("cannot make a fifo");
    return node;
}

}  // namespace

TEST(ReadText, ReadsRegularFilesAndLinksToThem) {
    TempFolder folder;
    const fs::path file = folder.write("a.toml", "name = \"caf\xC3\xA9\"\n");
    fs::create_symlink(file, folder / "link.toml");
    // Reading follows a link to a regular file, unlike write_whole, which refuses a link as its
    // target.
    for (const fs::path& p : {file, folder / "link.toml"}) {
        auto text = data::file::read_text(p);
        ASSERT_TRUE(text) << text.error();
        EXPECT_EQ(*text, "name = \"caf\xC3\xA9\"\n");
    }
    // An empty file is a success holding an empty string, not an error.
    auto empty = data::file::read_text(folder.write("empty.toml", ""));
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(*empty, "");
}

TEST(ReadText, RefusesWhatIsNotARegularFileOfASaneSize) {
    TempFolder folder;
    // Nobody opens this pipe for writing, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0666), 0);
    // The device behind this link never reports an end, so a reader that went on until end of file
    // would not finish.
    fs::create_symlink("/dev/zero", folder / "zero.toml");
    {
        // Sparse: takes no room on disk, yet is bigger than the limit.
        const fs::path sparse = folder.write("sparse.toml", "");
        // One byte past the default limit is the smallest size that must be refused.
        fs::resize_file(sparse, data::file::max_text_bytes + 1);
    }
    // The text is exactly five bytes: it is refused under a limit of 4 in the table and accepted
    // under a limit of 5 at the end.
    folder.write("five.toml", "a = 1");
    struct Case {
        const char* what;
        fs::path path;
        std::uintmax_t limit;
        std::string error;
    };
    // Two kinds of error text are expected: the reader's own wording for pipes, devices and sizes,
    // and the system's wording for a folder and a missing file. The size rows quote both the
    // actual size and the limit.
    const std::vector<Case> cases = {
        {"a pipe with no writer", folder / "fifo", data::file::max_text_bytes, "not a regular file"},
        {"an endless device through a link", folder / "zero.toml", data::file::max_text_bytes,
         "not a regular file"},
        {"a device", "/dev/null", data::file::max_text_bytes, "not a regular file"},
        {"a folder", folder.path(), data::file::max_text_bytes, "Is a directory"},
        {"a missing file", folder / "none.toml", data::file::max_text_bytes, "No such file or directory"},
        {"a file over the limit", folder / "sparse.toml", data::file::max_text_bytes,
         over_limit(data::file::max_text_bytes + 1, data::file::max_text_bytes)},
        {"one byte over a small limit", folder / "five.toml", 4, over_limit(5, 4)},
    };
    for (const Case& c : cases) {
        // A pipe must be refused, not waited on: a hang fails here rather
        // than stalling the test run.
        auto pending = std::async(std::launch::async, [&] { return data::file::read_text(c.path, c.limit); });
        ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.what;
        auto got = pending.get();
        // Checked first because only a failed result has an error to compare.
        ASSERT_FALSE(got) << c.what;
        EXPECT_EQ(got.error(), c.error) << c.what;
    }
    // The limit is inclusive: a file of exactly that many bytes is read whole.
    auto exact = data::file::read_text(folder / "five.toml", 5);
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(*exact, "a = 1");
}

TEST(ReadBytes, TakesAnyBytesUnderTheSameGuards) {
    TempFolder folder;
    // The length is given because the second byte is zero; without it the string would end after
    // the first byte.
    const std::string bytes("\xff\x00\xfe\x80", 4);
    const fs::path file = folder.write("heights.bin", bytes);
    // The refusal is due to the content, as read_bytes takes the same file just below. The byte
    // 0xFF never occurs in valid UTF-8.
    EXPECT_FALSE(data::file::read_text(file));
    auto got = data::file::read_bytes(file, 4);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, bytes);
    // The four bytes pass under a limit of 4 and fail under 3, with the same message that
    // read_text gives.
    EXPECT_EQ(data::file::read_bytes(file, 3).error(), over_limit(4, 3));
    EXPECT_EQ(data::file::read_bytes("/dev/null").error(), "not a regular file");
}

TEST(WriteWhole, CreatesAndReplacesRegularFiles) {
    TempFolder folder;
    const fs::path target = folder / "out.json";
    // The umask belongs to the whole process. It is fixed here so the mode checked below is
    // predictable, and put back straight after the write, before any ASSERT can leave the test.
    const ::mode_t mask = ::umask(0022);
    auto first = data::file::write_whole(target, [](std::ostream& out) { out << "first"; });
    ::umask(mask);
    ASSERT_TRUE(first) << first.error();
    // Success carries the number of bytes written, here the five letters of "first".
    EXPECT_EQ(*first, 5u);
    EXPECT_EQ(folder.read("out.json"), "first");
    // A new file's mode is what any create gives it under the umask.
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The usual 0666 of a create, less the umask 0022, leaves 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // Large enough to pass through the stream's buffer many times.
    const std::string big(1 << 20, 'x');
    // This time the target exists and must be replaced. The short "end" after the megabyte shows
    // that the last, partly filled buffer also reaches the file.
    auto second = data::file::write_whole(target, [&](std::ostream& out) { out << big << "end"; });
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(folder.read("out.json"), big + "end");
    // The finished file is the only entry, so no temporary file stays behind after either write.
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"out.json"});
}

TEST(WriteWhole, RefusesTargetsThatAreNoRegularWritableFileAndLeavesThemAlone) {
    TempFolder folder;
    const fs::path kept = folder.write("kept.txt", "kept");
    const fs::path node = special_node(folder);
    fs::create_symlink(kept, folder / "link.json");
    const fs::path read_only = folder.write("read_only.json", "old");
    // Mode bits do not stop the superuser from opening a file, and a rename over a file needs
    // write permission on the folder only. The refusal expected below therefore has to come from
    // looking at the file's mode.
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(folder / "dir.json");
    struct Case {
        const char* what;
        fs::path target;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a device node", node, "not a regular file"},
        {"a link to a regular file", folder / "link.json", "not a regular file"},
        {"a dangling link", folder / "dangling.json", "not a regular file"},
        {"a read-only file", read_only, "read-only file"},
        {"a folder", folder / "dir.json", "not a regular file"},
    };
    // The table above holds only the path, so the link can be made after it, but it must exist
    // before the names are listed. Its target is never created.
    fs::create_symlink(folder / "nowhere", folder / "dangling.json");
    // Taken once the setup is complete, so any later difference in the listing comes from
    // write_whole.
    const std::vector<std::string> before = names(folder.path());
    for (const Case& c : cases) {
        // Shows whether the callback ran: a bad target must be refused before any content is asked
        // for.
        bool filled = false;
        auto got = data::file::write_whole(c.target, [&](std::ostream& out) {
            filled = true;
            out << "new";
        });
        ASSERT_FALSE(got) << c.what;
        EXPECT_EQ(got.error(), c.error) << c.what;
        EXPECT_FALSE(filled) << c.what;
    }
    EXPECT_EQ(names(folder.path()), before);
    EXPECT_EQ(folder.read("kept.txt"), "kept");
    EXPECT_EQ(folder.read("read_only.json"), "old");
    // Replacing the target by a rename would have turned the link into a regular file, even with
    // kept.txt untouched.
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.json"));
    // Opening the dangling link for writing would have created the file it points to.
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_FALSE(fs::is_regular_file(node));
}

TEST(WriteWhole, NeverWritesThroughAPlantedPartFile) {
    TempFolder folder;
    const fs::path victim = folder.write("victim.txt", "victim");
    // The link sits at the target's name plus ".part" and leads to another file. A writer that
    // opened this name and followed the link would overwrite victim.txt.
    fs::create_symlink(victim, folder / "out.json.part");
    auto got = data::file::write_whole(folder / "out.json", [](std::ostream& out) { out << "new"; });
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(folder.read("out.json"), "new");
    EXPECT_EQ(folder.read("victim.txt"), "victim");
    // The occupied name neither blocks the write nor is cleaned away by it.
    EXPECT_TRUE(fs::is_symlink(folder / "out.json.part"));
}

TEST(WriteWhole, AFailedFillLeavesTheOldFileAndNoLeftovers) {
    TempFolder folder;
    folder.write("out.json", "old");
    // The callback fails only after streaming 100000 bytes, so there is partial output to discard.
    // The target must not be touched before the fill has succeeded.
    auto got = data::file::write_whole(folder / "out.json", [](std::ostream& out) {
        out << std::string(100000, 'x');
        throw std::runtime_error("out of frames");
    });
    ASSERT_FALSE(got);
    // The exception does not escape write_whole; its text becomes the error.
    EXPECT_EQ(got.error(), "out of frames");
    EXPECT_EQ(folder.read("out.json"), "old");
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"out.json"});

    // A missing parent folder is reported with the system's text and is not created.
    auto missing = data::file::write_whole(folder / "no" / "out.json", [](std::ostream& out) { out << "x"; });
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");
}
