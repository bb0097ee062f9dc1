// The options accepted but not carried out yet: each one given is named in
// one warning at start-up; the options that work are never named.
#include <gtest/gtest.h>

#include "client/args.h"
#include "client/unbuilt.h"
#include "logging/logging.h"

namespace {

// Parses arguments against a made-up environment that answers only for the lobby variable, so
// variables set on the machine running the test cannot change the result.
client::CommandLine parsed(const std::vector<std::string>& arguments,
                           std::optional<std::string> lobby_env = std::nullopt) {
    auto cl = client::Args().parse(arguments, [lobby_env](std::string_view name) -> std::optional<std::string> {
        if (name == client::lobby_env) return lobby_env;
        return std::nullopt;
    });
    // A failed parse is recorded here and a default command line returned, so the caller can go on
    // without reading an empty result. ASSERT would not compile in a function that returns a
    // value.
    EXPECT_TRUE(cl);
    return cl ? *cl : client::CommandLine{};
}

TEST(Unbuilt, EveryUnbuiltOptionGivenIsNamedOnceInTheHelpsOrder) {
    const auto cl = parsed({"--lobby", "ws://127.0.0.1:1/play", "--name", "Ann", "--hero", "brenna", "--data", "d",
                            "--override", "o1", "--local", "--seat", "3", "--speed", "2.5", "--profile", "p",
                            "--capture", "cap", "--capture-online", "--camera-sheet", "cs", "--look-sheet", "ls",
                            "--map-sheet", "ms", "--gear-sheet", "gs", "--pose-sheet", "ps", "--pose-lineup",
                            "--look", "4", "--quality", "low", "--frame-log", "--bench", "b.txt", "--sound-check",
                            "s.txt", "--demo-scene", "ds", "--look-tune", "lt.json", "--studio", "st",
                            "--studio-warm-up", "1.5", "--studio-opening", "--sheet-only", "Centre", "--kit-sheet",
                            "ks", "--demo-look", "l1.json", "--demo-only", "A-1.0", "--scale-factor", "2",
                            "--input-check", "ic", "--assets", "art"});
    // Working options such as --seat and --quality are mixed into the arguments but left out here.
    // The warm-up is named because 1.5 differs from its default. Comparing whole vectors checks
    // the order and rules out duplicates as well.
    const std::vector<std::string> want{"--capture",    "--capture-online", "--camera-sheet",   "--look-sheet",
                                        "--map-sheet",  "--bench",          "--sound-check",    "--studio",
                                        "--studio-warm-up", "--studio-opening"};
    EXPECT_EQ(client::unbuilt_options(cl), want);

    // The capture has to exist before the warnings are logged.
    logging::Capture log;
    client::warn_unbuilt(cl);
    const auto warnings = log.at(logging::Level::warn, "client");
    // Asserting the count first keeps index 5 in range. Counting from 0, entry 5 of the wanted
    // list is --bench, so the warnings must follow the same order.
    ASSERT_EQ(warnings.size(), want.size());
    EXPECT_EQ(warnings[5].message, "--bench is not available in this build");
    EXPECT_EQ(warnings[5].field("option"), "--bench");
}

TEST(Unbuilt, TheOptionsThatWorkAndTheDefaultsNameNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<std::string> lobby_env;
        std::vector<std::string> want;
    };
    // Each case expects an empty list. An explicit warm-up of 25 goes unnamed while 1.5 in the
    // test above is named, so that option is judged by its value and not by its presence.
    const Case cases[] = {
        {"no options", {}, std::nullopt, {}},
        {"what works",
         {"--name", "Ann", "--hero", "brenna", "--data", "d", "--override", "o1", "--local", "--seat", "3", "--speed",
          "2.5", "--profile", "p", "--quality", "low", "--frame-log", "--scale-factor", "2", "--assets", "art"},
         std::nullopt,
         {}},
        {"the default warm-up given", {"--studio-warm-up", "25"}, std::nullopt, {}},
        // The menu's online search reaches the lobby named so.
        {"a lobby from the environment", {}, "ws://127.0.0.1:9/play", {}},
        {"a lobby on the command line", {"--lobby", "ws://127.0.0.1:1/play"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's warnings out of the next one's count.
        logging::Capture log;
        const auto cl = parsed(c.arguments, c.lobby_env);
        EXPECT_EQ(client::unbuilt_options(cl), c.want) << c.name;
        client::warn_unbuilt(cl);
        EXPECT_EQ(log.at(logging::Level::warn, "client").size(), c.want.size()) << c.name;
    }
}

}  // namespace
