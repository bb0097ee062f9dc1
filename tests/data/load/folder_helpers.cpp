/*
 * Creates a folder of its own for each object under the system's temporary folder, empty or copied
 * from a fixture, and deletes it with the object. Paths given to the methods are relative to it,
 * and append is a read followed by a full rewrite.
 */
#include "folder_helpers.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const fs::path& from) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    // The random part keeps test processes running side by side apart, the counter the folders
    // within one process.
    path_ = fs::temp_directory_path() /
            ("varnholt-test-" + std::to_string(rd()) + "-" + std::to_string(counter.fetch_add(1)));
    if (from.empty()) fs::create_directories(path_);
    else fs::copy(from, path_, fs::copy_options::recursive);
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports a failed deletion here instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempFolder::write(std::string_view relative, std::string_view text) const {
    fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

fs::path TempFolder::append(std::string_view relative, std::string_view text) const {
    return write(relative, read(relative) + std::string(text));
}

std::string TempFolder::read(std::string_view relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempFolder::remove(std::string_view relative) const { fs::remove_all(path_ / relative); }

}  // namespace testing_support
