// The command line against the launch options and start-up inputs it gives.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "client/args.h"
#include "client/config/launch.h"

namespace {

using client::CommandLine;
using client::Path;
using Vars = std::map<std::string, std::string>;

// Stands in for the process environment, so results do not depend on the machine. The closure owns
// the map it was given, and a name not in it gives no value, which is different from an empty
// string.
client::Env env_of(Vars vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    Vars env;
    // Applied to the defaults: what the arguments should change. Null for a
    // command line that must be refused.
    std::function<void(CommandLine&)> expect;
};

// The expectation for a command line that is accepted and changes nothing. It has to be a real
// function: a null expect means refusal.
void nothing(CommandLine&) {}

// Shared by the parsing test and the launch test. The values differ from the defaults tested
// below, such as seat 3 against 0 and speed 2.5 against 1, so an option that was parsed but not
// stored would show.
std::vector<std::string> every_option() {
    return {"--lobby", "ws://127.0.0.1:1/play", "--name", "Ann", "--hero", "brenna", "--data", "d",
            "--override", "o1", "--local", "--seat", "3", "--speed", "2.5", "--profile", "p",
            "--capture", "cap", "--capture-online", "--camera-sheet", "cs", "--look-sheet", "ls",
            "--map-sheet", "ms", "--gear-sheet", "gs", "--pose-sheet", "ps", "--pose-lineup",
            "--look", "4", "--quality", "low", "--frame-log", "--bench", "b.txt", "--sound-check", "s.txt",
            "--demo-scene", "ds", "--look-tune", "lt.json", "--studio", "st", "--studio-warm-up", "1.5",
            "--studio-opening", "--sheet-only", "Centre", "--kit-sheet", "ks", "--demo-look", "l1.json",
            "--demo-only", "A-1.0", "--scale-factor", "2", "--input-check", "ic", "--assets", "art"};
}

// Mirrors the list above field by field. The whole CommandLine is compared, so an option added
// there needs its line here.
void every_option_expected(CommandLine& c) {
    c.lobby = "ws://127.0.0.1:1/play";
    c.name = "Ann";
    c.hero = "brenna";
    c.data = "d";
    c.overrides = {"o1"};
    c.local = true;
    c.seat = 3;
    c.speed = 2.5f;
    c.profile = Path("p");
    c.capture = Path("cap");
    c.capture_online = true;
    c.camera_sheet = Path("cs");
    c.look_sheet = Path("ls");
    c.map_sheet = Path("ms");
    c.gear_sheet = Path("gs");
    c.pose_sheet = Path("ps");
    c.pose_lineup = true;
    c.look = 4;
    c.quality = client::render::Quality::low;
    c.frame_log = true;
    c.bench = Path("b.txt");
    c.sound_check = Path("s.txt");
    c.demo_scene = Path("ds");
    c.look_tune = Path("lt.json");
    c.studio = Path("st");
    c.studio_warm_up = 1.5;
    c.studio_opening = true;
    c.sheet_only = {"Centre"};
    c.kit_sheet = Path("ks");
    c.demo_look = {"l1.json"};
    c.demo_only = {"A-1.0"};
    c.scale_factor = 2.0f;
    c.input_check = Path("ic");
    c.assets = Path("art");
}

TEST(ClientArgs, ArgumentsAndEnvironmentGiveTheirValues) {
    // Several rows mark the edges. Seat takes 255 and refuses 256, the limits of 8 bits. 1e39 fits
    // a double but is past the largest float, about 3.4e38, so speed refuses it. Lists given twice
    // are joined, a,b and then c giving three entries, while a single option or a flag given twice
    // is refused. An option on the command line wins over its environment variable.
    const std::vector<Case> cases{
        {"no arguments", {}, {}, nothing},
        {"every option once", every_option(), {}, every_option_expected},
        {"lists split and append", {"--override", "a,b", "--override", "c", "--sheet-only", "X,Y", "--demo-look", "k",
                                    "--demo-look", "m,n", "--demo-only", "p,q"}, {},
         [](CommandLine& c) {
             c.overrides = {"a", "b", "c"};
             c.sheet_only = {"X", "Y"};
             c.demo_look = {"k", "m", "n"};
             c.demo_only = {"p", "q"};
         }},
        {"a single option twice", {"--name", "a", "--name", "b"}, {}, nullptr},
        {"a path option twice", {"--capture", "a", "--capture", "b"}, {}, nullptr},
        {"a flag twice", {"--local", "--local"}, {}, nullptr},
        {"a flag with a value", {"--local=false"}, {}, nullptr},
        {"seat 255", {"--seat", "255"}, {}, [](CommandLine& c) { c.seat = 255; }},
        {"seat 256", {"--seat", "256"}, {}, nullptr},
        {"seat -1", {"--seat", "-1"}, {}, nullptr},
        {"seat in hexadecimal", {"--seat", "0x10"}, {}, nullptr},
        {"speed 0.5", {"--speed", "0.5"}, {}, [](CommandLine& c) { c.speed = 0.5f; }},
        {"speed 1e1", {"--speed", "1e1"}, {}, [](CommandLine& c) { c.speed = 10.0f; }},
        {"speed nan", {"--speed", "nan"}, {}, nullptr},
        {"speed inf", {"--speed", "inf"}, {}, nullptr},
        {"speed past a float", {"--speed", "1e39"}, {}, nullptr},
        {"speed fast", {"--speed", "fast"}, {}, nullptr},
        {"warm-up nan", {"--studio-warm-up", "nan"}, {}, nullptr},
        {"look -1", {"--look", "-1"}, {}, nullptr},
        {"look 0", {"--look", "0"}, {}, [](CommandLine& c) { c.look = 0; }},
        {"quality High", {"--quality", "High"}, {}, nullptr},
        {"quality high", {"--quality", "high"}, {}, [](CommandLine& c) { c.quality = client::render::Quality::high; }},
        {"scale factor 0", {"--scale-factor", "0"}, {}, nullptr},
        {"scale factor -1", {"--scale-factor", "-1"}, {}, nullptr},
        {"scale factor inf", {"--scale-factor", "inf"}, {}, nullptr},
        {"unknown option", {"--window"}, {}, nullptr},
        {"short option", {"-l"}, {}, nullptr},
        {"stray word", {"data"}, {}, nullptr},
        {"missing value", {"--seat"}, {}, nullptr},
        {"VARNHOLT_DATA alone", {}, {{"VARNHOLT_DATA", "/srv/data"}}, [](CommandLine& c) { c.data = "/srv/data"; }},
        {"VARNHOLT_DATA and --data", {"--data", "mine"}, {{"VARNHOLT_DATA", "/srv/data"}},
         [](CommandLine& c) { c.data = "mine"; }},
        {"VARNHOLT_LOBBY alone", {}, {{"VARNHOLT_LOBBY", "ws://127.0.0.1:9/play"}},
         [](CommandLine& c) { c.lobby = "ws://127.0.0.1:9/play"; }},
        {"VARNHOLT_LOBBY and --lobby", {"--lobby", "wss://l.example/play"}, {{"VARNHOLT_LOBBY", "ws://127.0.0.1:9/play"}},
         [](CommandLine& c) { c.lobby = "wss://l.example/play"; }},
    };
    for (const Case& c : cases) {
        // A new parser for each case, so nothing from an earlier command line can carry over.
        auto got = client::Args().parse(c.args, env_of(c.env));
        // An empty std::function tests false. A refusal has status 2, puts the usage in the error
        // text and leaves the normal output empty. The continue is needed because got then holds
        // no value to compare.
        if (!c.expect) {
            ASSERT_FALSE(got) << c.name;
            EXPECT_EQ(got.error().status, 2) << c.name;
            EXPECT_TRUE(got.error().out.empty()) << c.name;
            EXPECT_NE(got.error().err.find("Usage: client"), std::string::npos) << c.name << ": " << got.error().err;
            continue;
        }
        ASSERT_TRUE(got) << c.name << ": " << got.error().err;
        // Starts from the defaults and applies what the case changes, so a field the arguments
        // should not touch is checked as well.
        CommandLine want;
        c.expect(want);
        EXPECT_EQ(*got, want) << c.name;
    }
}

TEST(ClientArgs, DefaultsAreTheDocumentedOnes) {
    auto got = client::Args().parse({}, env_of({}));
    ASSERT_TRUE(got);
    // The host is a build setting; the scheme, port and path are fixed.
    EXPECT_EQ(got->lobby, client::default_lobby_url());
    // Checked apart from the default function, whose value could change along with the parsed one:
    // the URL starts with the secure scheme and ends with the port and path.
    EXPECT_EQ(got->lobby.rfind("wss://", 0), 0u);
    EXPECT_TRUE(got->lobby.ends_with(":47900/play")) << got->lobby;
    EXPECT_EQ(got->name, "Player");
    EXPECT_EQ(got->hero, "aldric");
    EXPECT_EQ(got->data, Path("data"));
    EXPECT_EQ(got->seat, 0);
    EXPECT_EQ(got->speed, 1.0f);
    EXPECT_EQ(got->studio_warm_up, 25.0);
    // Empty means not given, which for look is different from 0, a value the option accepts.
    EXPECT_FALSE(got->look);
    EXPECT_FALSE(got->quality);
    EXPECT_FALSE(got->scale_factor);
}

TEST(ClientArgs, RefusalsNameTheOption) {
    // The three bad names are not valid UTF-8: ff occurs in no character, c3 announces a second
    // byte that does not follow, and ed a0 80 would encode the surrogate D800.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--speed", "nan"}, "--speed"},
        {{"--scale-factor", "0"}, "--scale-factor"},
        {{"--studio-warm-up", "inf"}, "--studio-warm-up"},
        {{"--seat", "256"}, "--seat"},
        {{"--quality", "High"}, "--quality"},
        {{"--local", "--local"}, "--local"},
        {{"--name", "Ada\xff"}, "--name"},
        {{"--name", "\xc3"}, "--name"},
        {{"--name", "\xed\xa0\x80"}, "--name"},  // a surrogate
    };
    for (const auto& [args, option] : cases) {
        auto got = client::Args().parse(args, env_of({}));
        ASSERT_FALSE(got) << option;
        EXPECT_EQ(got.error().err.rfind(option, 0), 0u) << got.error().err;
        EXPECT_EQ(got.error().status, client::exit_usage);
    }
    // Any valid text is a name here; the lobby has its own rules.
    auto good = client::Args().parse({"--name", "Ærwyn Ó"}, env_of({}));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->name, "Ærwyn Ó");
}

TEST(ClientArgs, HelpListsEveryOptionAndEnds) {
    // Help ends the run, so it comes back as an error value, but with status 0 and its text on the
    // normal output.
    auto got = client::Args().parse({"--help"}, env_of({}));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().status, 0);
    EXPECT_TRUE(got.error().err.empty());
    const std::string& help = got.error().out;
    EXPECT_EQ(help, client::Args().help());
    // Pieces rather than the whole text: option names with their value names and defaults, the
    // environment variables and the choices of quality.
    for (const char* piece : {"Varnholt client", "--lobby LOBBY", "(Env:VARNHOLT_LOBBY)", "--data DATA=data",
                              "(Env:VARNHOLT_DATA)", "--override OVERRIDES", "--seat SEAT=0", "QUALITY:{low,medium,high}",
                              "--studio-warm-up STUDIO_WARM_UP=25", "--input-check INPUT_CHECK",
                              "Folder with the art (tools/varnholt-art writes a placeholder set)"})
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
}

// Which options make this a local match: the sheets and checks that need a
// match to look at do; those that build their own scenes do not.
TEST(ClientLaunch, LocalRule) {
    // The capture rows show the order of precedence: a capture alone makes the match local,
    // --capture-online takes that back, and --local wins over both. Alone, --capture-online has
    // nothing to take back and the launch is not local.
    const std::vector<std::pair<std::vector<std::string>, bool>> cases{
        {{}, false},
        {{"--local"}, true},
        {{"--capture", "c"}, true},
        {{"--capture", "c", "--capture-online"}, false},
        {{"--capture", "c", "--capture-online", "--local"}, true},
        {{"--capture-online"}, false},
        {{"--camera-sheet", "x"}, true},
        {{"--look-sheet", "x"}, true},
        {{"--map-sheet", "x"}, true},
        {{"--input-check", "x"}, true},
        {{"--bench", "x"}, true},
        {{"--sound-check", "x"}, true},
        {{"--studio", "x"}, true},
        {{"--gear-sheet", "x"}, false},
        {{"--pose-sheet", "x"}, false},
        {{"--demo-scene", "x"}, false},
        {{"--kit-sheet", "x"}, false},
    };
    for (const auto& [args, local] : cases) {
        auto cl = client::Args().parse(args, env_of({}));
        ASSERT_TRUE(cl);
        EXPECT_EQ(client::config::from_command_line(*cl).local, local) << (args.empty() ? "none" : args[0]);
    }
}

TEST(ClientLaunch, FieldsFollowTheirOptionsAndAutomationOutputsAreTheTwelvePaths) {
    auto cl = client::Args().parse(every_option(), env_of({}));
    ASSERT_TRUE(cl);
    const client::config::Launch l = client::config::from_command_line(*cl);
    EXPECT_EQ(l.lobby, cl->lobby);
    EXPECT_EQ(l.name, "Ann");
    EXPECT_EQ(l.hero, "brenna");
    EXPECT_EQ(l.seat, 3);
    EXPECT_EQ(l.speed, 2.5f);
    EXPECT_EQ(l.studio_warm_up, 1.5);
    EXPECT_EQ(l.demo_look, std::vector<Path>{"l1.json"});
    EXPECT_EQ(l.input_check, Path("ic"));

    // A launch without options must not count as automation, or the loop below would prove
    // nothing.
    EXPECT_FALSE(client::config::any_automation_output(client::config::Launch{}));
    const std::vector<std::string> outputs{"--capture",   "--camera-sheet", "--look-sheet", "--map-sheet",
                                           "--gear-sheet", "--pose-sheet",  "--input-check", "--bench",
                                           "--sound-check", "--demo-scene", "--kit-sheet",  "--studio"};
    // One option at a time, so that a path left out of the rule cannot hide behind another.
    for (const std::string& o : outputs) {
        auto one = client::Args().parse({o, "x"}, env_of({}));
        ASSERT_TRUE(one) << o;
        EXPECT_TRUE(client::config::any_automation_output(client::config::from_command_line(*one))) << o;
    }
    // These take a value as well, but must not count as an output.
    for (const char* o : {"--look-tune", "--assets", "--profile"}) {
        auto one = client::Args().parse({o, "x"}, env_of({}));
        ASSERT_TRUE(one) << o;
        EXPECT_FALSE(client::config::any_automation_output(client::config::from_command_line(*one))) << o;
    }
}

// Random argument lists made of the options and odd values: a command line
// or an exit with its status and text, never a throw.
TEST(Args, RandomArgumentListsParseOrExitWithUsage) {
    // Options stand beside words that fit badly: an empty string, 1e999, which no double can hold,
    // bytes that are not UTF-8, and bare dashes. An option may also be followed by another option
    // or come last without a value.
    const std::vector<std::string> words = {"--lobby", "--data", "--seat", "--quality", "--speed", "--scale-factor",
                                            "--local", "--help", "--name", "--assets", "--override", "x", "",
                                            "-1", "1e999", "nan", "wss://a/b", "--", "-", "\xff\xfe", "high", "3"};
    std::mt19937 rng(6304);
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::string> args;
        // Lists have 0 to 5 words; the empty list is a valid command line.
        for (int k = int(rng() % 6); k > 0; --k) args.push_back(words[rng() % words.size()]);
        auto parsed = client::Args().parse(args, env_of({}));
        if (parsed) continue;
        const auto& e = parsed.error();
        // Status 0 comes from --help, which must print something. Any other refusal must carry the
        // usage status and an explanation.
        if (e.status == 0) EXPECT_FALSE(e.out.empty());
        else EXPECT_EQ(e.status, client::exit_usage);
        if (e.status != 0) { EXPECT_FALSE(e.err.empty()); }
    }
}

}  // namespace
