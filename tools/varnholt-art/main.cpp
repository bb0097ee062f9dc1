// Writes the placeholder art folder the client reads, made in code from the
// game data:
//
//   varnholt-art --out DIR [--data DIR] [--override FILE]... [--gallery DIR] [--no-terrain]
//
// The pack is written whole or not at all, and a folder that this tool did
// not write is never replaced. Prints the time of each stage. Exit status 0
// on success; 1 with "error: ..." for data that does not load or a write
// that fails; 2 for a bad command line.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "build.h"
#include "data/load.h"
#include "gallery.h"

namespace {

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

int fail(const std::string& message) {
    std::cerr << "error: " << message << '\n';
    return exit_failed;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the placeholder art folder of the game client."};
    std::string out, data_dir = "data", gallery;
    std::vector<std::string> overrides;
    bool no_terrain = false;
    app.add_option("--out", out, "art folder to write (replaced whole)")->required();
    app.add_option("--data", data_dir, "game-data folder")->capture_default_str();
    app.add_option("--override", overrides, "override file; may be repeated, later files win")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--gallery", gallery, "also write a review page, index.html, into this folder");
    app.add_flag("--no-terrain", no_terrain, "leave out the asset-pack terrain folder");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : exit_usage;
    }

    using clock = std::chrono::steady_clock;
    auto start = clock::now(), last = start;
    auto report = [&](const std::string& stage) {
        auto now = clock::now();
        std::printf("%-9s %7.2f s\n", stage.c_str(), std::chrono::duration<double>(now - last).count());
        last = now;
    };

    std::vector<std::filesystem::path> override_paths(overrides.begin(), overrides.end());
    auto loaded = data::load::load(data_dir, override_paths);
    if (!loaded) return fail(loaded.error().message());
    report("data");

    // A folder that cannot be replaced is refused before the slow stages.
    if (auto r = art::check_out(out); !r) return fail(r.error());

    art::BuildOptions options;
    options.terrain = !no_terrain;
    options.stage_done = report;
    auto built = art::build_pack(loaded->data, options);
    if (!built) return fail(built.error());
    art::Pack& pack = *built;
    for (const std::string& w : pack.warnings) std::cerr << "warning: " << w << '\n';

    if (auto r = art::write_pack(pack, out); !r) return fail(r.error());
    report("write");
    if (!gallery.empty()) {
        std::error_code ec;
        auto pack_abs = std::filesystem::absolute(out, ec);
        auto gallery_abs = std::filesystem::absolute(gallery, ec);
        std::string rel = std::filesystem::relative(pack_abs, gallery_abs, ec).generic_string();
        if (ec || rel.empty()) rel = pack_abs.generic_string();
        if (auto r = art::write_gallery(pack, gallery, rel); !r) return fail(r.error());
        report("gallery");
    }
    std::size_t audio_bytes = 0;
    for (const auto& [path, bytes] : pack.files)
        if (path.starts_with("audio/")) audio_bytes += bytes.size();
    std::printf("%zu files, %.1f MB (audio %.1f MB), %.2f s in all\n", pack.files.size(),
                static_cast<double>(pack.total_bytes()) / 1e6, static_cast<double>(audio_bytes) / 1e6,
                std::chrono::duration<double>(clock::now() - start).count());
    return 0;
}
