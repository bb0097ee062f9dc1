// Game-data tools for designers and server operators:
//
//   varnholt-data summary DIR [--override FILE]...       the data summary
//   varnholt-data fingerprint DIR [--override FILE]...   the data fingerprint, 16 hex digits
//   varnholt-data check DIR [--override FILE]...         every data issue, "path: message" per line;
//                                                        exits with 1 when there is any
//   varnholt-data map DIR [--override FILE]...           the battlefield's terrain grid as a text
//                                                        picture, row 0 first: "#" blocked, "." open,
//                                                        seat digit a gate, "," woods, "~" water,
//                                                        "o" footing, "b" bastion
//
// A folder that does not load prints "error: " and the reason to standard
// error and exits with 1; bad arguments print the usage and exit with 2.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "data/fingerprint.h"
#include "data/load.h"
#include "data/report.h"
#include "data/validate/validate.h"
#include "sim/map/map.h"

namespace {

int fail(const std::string& message) {
    std::cerr << "error: " << message << '\n';
    return exit_failed;
}

// Runs `use` on the loaded data, or reports why it did not load.
int with_loaded(const DataArgs& args, const std::function<int(const data::load::Loaded&)>& use) {
    std::vector<std::filesystem::path> overrides(args.overrides.begin(), args.overrides.end());
    auto loaded = data::load::load(args.dir, overrides);
    if (!loaded) return fail(loaded.error().message());
    return use(*loaded);
}

int summary(const DataArgs& args) {
    return with_loaded(args, [](const data::load::Loaded& loaded) {
        std::cout << data::report::summary(loaded.data, loaded.sources) << '\n';
        return 0;
    });
}

int fingerprint(const DataArgs& args) {
    return with_loaded(args, [](const data::load::Loaded& loaded) {
        auto fp = data::fingerprint::fingerprint(loaded.data);
        if (!fp) return fail(fp.error().message);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*fp));
        std::cout << hex << '\n';
        return 0;
    });
}

int check(const DataArgs& args) {
    return with_loaded(args, [](const data::load::Loaded& loaded) {
        const auto issues = data::validate::validate(loaded.data);
        for (const auto& issue : issues) std::cout << data::validate::to_string(issue) << '\n';
        return issues.empty() ? 0 : exit_failed;
    });
}

int map(const DataArgs& args) {
    return with_loaded(args, [](const data::load::Loaded& loaded) {
        auto built = sim::map::build(loaded.data);
        if (!built) return fail(built.error().message());
        std::cout << built->grid.picture();
        return 0;
    });
}

// One line per command; a new command needs only its entry and its function.
constexpr Command commands[] = {
    {"summary", "print an overview of the game data", summary},
    {"fingerprint", "print the data fingerprint that client and server compare", fingerprint},
    {"check", "list every value that loads but makes no sense for play", check},
    {"map", "print the battlefield's terrain grid, one character per cell", map},
};

}  // namespace

int main(int argc, char** argv) {
    const Parsed parsed = read_command_line(argc, argv, commands);
    if (!parsed.command) return parsed.exit_code;
    try {
        return parsed.command->run(parsed.args);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
