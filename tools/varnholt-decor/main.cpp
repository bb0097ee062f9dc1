// varnholt-decor: the plaza's solid stones as the decor section of the game
// data, from the asset pack's model sizes and the game data's map.
//
//   varnholt-decor --art build/assets --data data --out data/game/decor.toml
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>

#include "client/battle/solid/solid.h"
#include "data/file.h"
#include "data/load.h"

// Loads the game data and the model footprints, derives the obstacles from both and writes them as
// TOML. Each failure prints its reason to standard error and returns 1.
int main(int argc, char** argv) {
    CLI::App app{"Writes the plaza stones as the game data's obstacle list", "varnholt-decor"};
    std::string art = VARNHOLT_DEFAULT_ART, data_dir = "data", out;
    app.add_option("--art", art, "art folder holding moba/models.json")->capture_default_str();
    app.add_option("--data", data_dir, "game-data folder")->capture_default_str();
    app.add_option("--out", out, "file to write (standard output when left out)");
    // The macro returns from main itself, both for help and for bad arguments.
    CLI11_PARSE(app, argc, argv);

    const auto loaded = data::load::load(data_dir, {});
    if (!loaded) {
        std::cerr << "error: cannot read " << data_dir << ": " << loaded.error().message() << "\n";
        return 1;
    }
    // Used only in the error message; the reader is given the art folder itself.
    const std::filesystem::path sizes = std::filesystem::path(art) / "moba" / "models.json";
    const auto footprints = client::battle::solid::Footprints::read(art);
    if (!footprints) {
        std::cerr << "error: cannot read " << sizes.string() << ": " << footprints.error() << "\n";
        return 1;
    }
    // The program name is fixed instead of taken from argv[0], so the text does not depend on the
    // path the tool was started by: "./build/varnholt-decor --data data" becomes "varnholt-decor
    // --data data".
    std::string command = "varnholt-decor";
    for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
    const std::string text =
        client::battle::solid::decor_toml(client::battle::solid::obstacles(loaded->data, *footprints), command);
    // The text is complete before the output is chosen, so a failed load never touches an existing
    // file.
    if (out.empty()) {
        std::cout << text;
        return 0;
    }
    const auto written = data::file::write_whole(out, [&](std::ostream& o) { o << text; });
    if (!written) {
        std::cerr << "error: cannot write " << out << ": " << written.error() << "\n";
        return 1;
    }
    return 0;
}
