// A whole data load with one override file of any bytes over a small data
// folder: the loaded data, checked, or a load error; never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/load.h"
#include "data/validate/validate.h"

namespace {

// One override file per fuzzing process, rewritten for every input.
const std::filesystem::path& override_file() {
    static const std::filesystem::path path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "varnholt-fuzz-XXXXXX.toml").string();
        const int fd = ::mkstemps(name.data(), 5);
        if (fd < 0) std::abort();
        ::close(fd);
        std::atexit([] { std::remove(override_file().c_str()); });
        return std::filesystem::path(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& file = override_file();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    if (std::fclose(out) != 0) std::abort();
    const std::vector<std::filesystem::path> overrides{file};
    auto loaded = data::load::load(VARNHOLT_SOURCE_DIR "/tests/fixtures/mini", overrides);
    if (!loaded) {
        (void)loaded.error().message();
        return 0;
    }
    (void)data::validate::validate(loaded->data);
    return 0;
}
