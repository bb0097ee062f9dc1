// Scratch data folders for loader tests: a fresh copy of a fixture folder in
// the system's temporary folder, edited by the test and removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
public:
    // An empty folder, or a copy of `from` when it is given.
    explicit TempFolder(const std::filesystem::path& from = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

    // Writes a file below the folder (creating its folders) and returns its path.
    std::filesystem::path write(std::string_view relative, std::string_view text) const;
    std::filesystem::path append(std::string_view relative, std::string_view text) const;
    std::string read(std::string_view relative) const;
    void remove(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
