/*
 * Turns the client's argument list into a checked CommandLine, or into the text and status to exit
 * with. One table of options drives both the parser and its help. The parser only stores texts and
 * flags in a Raw; convert then makes typed values of them, applies the environment fallbacks and
 * stops at the first bad value. A new option therefore needs a table entry, a CommandLine field
 * and a line in convert. The Raw has to outlive the parser, which writes into it by reference.
 */
#include "client/args.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>

#include <CLI/CLI.hpp>

#include "core/bin.h"

#ifndef VARNHOLT_LOBBY_HOST
// Used only when the build does not define the host.
#define VARNHOLT_LOBBY_HOST "localhost"
#endif

namespace client {

// Both the initial value in CommandLine and the default shown in the help come from here, so the
// two cannot drift apart.
std::string default_lobby_url() { return std::string("wss://") + VARNHOLT_LOBBY_HOST + ":47900/play"; }

namespace {

// Shows the environment fallback beside an option in the help, since the
// fallback is applied by us rather than by the parser (which would read the
// process environment itself, out of reach of tests).
class Formatter : public CLI::Formatter {
public:
    // Keeps the parser's own text and appends to it, so --data ends in " (Env:VARNHOLT_DATA)".
    // This is display only: convert is what reads the variables.
    std::string make_option_opts(const CLI::Option* opt) const override {
        std::string out = CLI::Formatter::make_option_opts(opt);
        if (opt->get_name() == "--lobby") out += " (Env:" + std::string(lobby_env) + ")";
        if (opt->get_name() == "--data") out += " (Env:" + std::string(data_env) + ")";
        return out;
    }
};

// The options as the parser holds them: texts, converted and checked once
// the parser is done, so that every value follows our own number rules
// (the parser's own accepts "-1" for an unsigned number and octal and hex
// spellings).
struct Raw {
    // command makes an entry for every option, given or not, so convert can use at() without a
    // throw. The parser holds references to the entries, which works because a map does not move
    // them when others are added.
    std::map<std::string, std::string> single;
    std::map<std::string, std::vector<std::string>> lists;
    std::map<std::string, bool> flags;
};

// The kind decides which map of Raw receives the option and which parser rules it gets, so convert
// must read the option from that same map.
struct Spec {
    const char* name;
    const char* value;  // the value name; empty for a flag
    enum Kind { single, list, flag } kind;
    const char* help;
    // Help text only. The value used when the option is absent is the initial one in CommandLine,
    // so the two must be changed together, for example "25" here and 25.0 there.
    const char* shown_default = nullptr;  // shown in the help
};

// In the order the help lists them.
const std::vector<Spec>& specs() {
    static const std::vector<Spec> all{
        {"--lobby", "LOBBY", Spec::single, ""},
        {"--name", "NAME", Spec::single, "", "Player"},
        {"--hero", "HERO", Spec::single, "", "aldric"},
        {"--data", "DATA", Spec::single, "", "data"},
        {"--override", "OVERRIDES", Spec::list, ""},
        {"--local", "", Spec::flag, "Play against bots on a server inside this process"},
        {"--seat", "SEAT", Spec::single, "Seat to take in a local match", "0"},
        {"--speed", "SPEED", Spec::single, "Game speed of a local match", "1"},
        {"--profile", "PROFILE", Spec::single, "Folder for the profile (player id and settings)"},
        {"--capture", "CAPTURE", Spec::single, "Play a scripted tour and save screenshots to this folder"},
        {"--capture-online", "", Spec::flag, "With --capture: tour the online lobby instead of a local match"},
        {"--camera-sheet", "CAMERA_SHEET", Spec::single,
         "Render the same frozen scenes with many camera settings into this folder"},
        {"--look-sheet", "LOOK_SHEET", Spec::single, "Render the same frozen scenes under each look preset into this folder"},
        {"--map-sheet", "MAP_SHEET", Spec::single,
         "Render base, gate, lane, centre, edge and overview shots of the map into this folder"},
        {"--gear-sheet", "GEAR_SHEET", Spec::single, "Render units in each armory finish into this folder and quit"},
        {"--pose-sheet", "POSE_SHEET", Spec::single,
         "Render the units named by --sheet-only frozen through every clip into this folder and quit"},
        {"--pose-lineup", "", Spec::flag, "With --pose-sheet: stand the units side by side, one row per clip"},
        {"--look", "LOOK", Spec::single, "Look preset to start with (index into the look list)"},
        {"--quality", "QUALITY", Spec::single, "Graphics quality, overriding the profile"},
        {"--frame-log", "", Spec::flag, "Log the frame rate and frame time every few seconds"},
        {"--bench", "BENCH", Spec::single,
         "Measure frame times for each quality preset in a local match, write them to this file and quit"},
        {"--sound-check", "SOUND_CHECK", Spec::single,
         "Stage a big fight at the centre in a local match, log the sound mix to this file and quit"},
        {"--demo-scene", "DEMO_SCENE", Spec::single,
         "Rebuild the asset pack's demo scene, shoot it along the pack's camera paths into this folder and quit"},
        {"--look-tune", "LOOK_TUNE", Spec::single, "Override parts of the default look from a JSON file (look tuning)"},
        {"--studio", "STUDIO", Spec::single,
         "Studio: start a frozen local match, then shoot screenshots for request files dropped into this folder"},
        {"--studio-warm-up", "STUDIO_WARM_UP", Spec::single, "Seconds of play before the studio freezes the match", "25"},
        {"--studio-opening", "", Spec::flag, "Get the studio ready during the opening hold instead of the battle"},
        {"--sheet-only", "SHEET_ONLY", Spec::list, "Only these scenes of a sheet, for example Centre,Gate"},
        {"--kit-sheet", "KIT_SHEET", Spec::single, "Shoot every asset-pack model into this folder and quit"},
        {"--demo-look", "DEMO_LOOK", Spec::list,
         "Lighting and post settings (JSON) for --demo-scene; several are shot in turn"},
        {"--demo-only", "DEMO_ONLY", Spec::list,
         "Only these --demo-scene shots (camera path and seconds along it), for example Orbit-5.0"},
        {"--scale-factor", "SCALE_FACTOR", Spec::single, "Pixels per point for the window, overriding the display's own"},
        {"--input-check", "INPUT_CHECK", Spec::single,
         "Play a local match driving the real mouse code, check the results and quit"},
        {"--assets", "ASSETS", Spec::single, "Folder with the art (tools/varnholt-art writes a placeholder set)"},
    };
    return all;
}

// The parser, bound to `raw`.
std::unique_ptr<CLI::App> command(Raw& raw) {
    auto app = std::make_unique<CLI::App>("Varnholt client", "client");
    app->formatter(std::make_shared<Formatter>());
    for (const Spec& s : specs()) {
        CLI::Option* opt = nullptr;
        switch (s.kind) {
        case Spec::flag:
            // A flag takes no value: "--local=false" is refused, not read.
            opt = app->add_flag(s.name, raw.flags[s.name], s.help);
            // The parser would by default accept a repeated flag; Throw makes it an error, as for
            // the single options.
            opt->multi_option_policy(CLI::MultiOptionPolicy::Throw)->disable_flag_override();
            break;
        case Spec::single:
            opt = app->add_option(s.name, raw.single[s.name], s.help);
            opt->type_name(s.value)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
            break;
        case Spec::list:
            // One value per occurrence, split at commas, appended in order.
            opt = app->add_option(s.name, raw.lists[s.name], s.help);
            // `--sheet-only A,B --sheet-only C` gives A, B, C. Taking one argument at a time keeps
            // a bare word after the value from being swallowed as another one. A path in a list
            // cannot contain a comma, since it would be split there.
            opt->type_name(s.value)
                ->expected(1)
                ->allow_extra_args(false)
                ->delimiter(',')
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            break;
        }
        if (s.shown_default) opt->default_str(s.shown_default);
        // Built at run time, so it cannot stand in the table as a literal.
        if (std::string_view(s.name) == "--lobby") opt->default_str(default_lobby_url());
        // Puts the accepted names after the value name, in the shape QUALITY:{first,second}. The
        // parser does not enforce them; convert does.
        if (std::string_view(s.name) == "--quality") {
            std::string names;
            for (std::string_view q : render::quality_options) names += (names.empty() ? "" : ",") + std::string(q);
            opt->type_name(std::string(s.value) + ":{" + names + "}");
        }
    }
    return app;
}

// A refusal of one option's value, as the parser words its own.
struct Refusal {
    // One line without the usage text, which parse appends when it builds the ArgsExit.
    std::string message;
};

// For --seat with the text 300 this gives "--seat: `300` is not a seat number from 0 to 255".
std::string refused(std::string_view option, std::string_view text, std::string_view wanted) {
    return std::string(option) + ": `" + std::string(text) + "` is not " + std::string(wanted);
}

// A whole decimal number from 0 to max: digits only, no sign.
template <class U>
core::Result<U, Refusal> decimal(std::string_view option, const std::string& text, U max, std::string_view wanted) {
    U v{};
    const char* b = text.data();
    const char* e = b + text.size();
    // Turns away signs, spaces and empty text before the number counts. With a max of 255, "007"
    // gives 7, "256" fails on v > max, and "99999999999" already fails in from_chars because it
    // does not fit the type.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    auto [end, ec] = std::from_chars(b, e, v);
    if (!digits || ec != std::errc() || end != e || v > max) return core::unexpected(Refusal{refused(option, text, wanted)});
    return v;
}

// A finite decimal number: sign, fraction and exponent allowed; no
// "nan", "inf" or hexadecimal spelling, and nothing past the type's range.
template <class F>
core::Result<F, Refusal> finite(std::string_view option, const std::string& text) {
    std::string_view s = text;
    // from_chars does not take a leading plus, so it is dropped: "+1.5" reads as 1.5. A refusal
    // still quotes the text as it was typed.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    // from_chars would read "nan" and "inf" as numbers, so any letter but the exponent's is turned
    // away here.
    const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    });
    F v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // "1e99" is out of range for a float and fails by ec. "1.5.2" passes the character test but
    // stops at the second point, so `end` falls short of the text.
    if (!plain || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return core::unexpected(Refusal{refused(option, text, "a finite number")});
    return v;
}

// Everything the parser accepted, converted; the first value that does not
// convert is refused.
core::Result<CommandLine, Refusal> convert(const Raw& raw, const CLI::App& app, const Env& env) {
    // Starts out with every default in place; the steps below overwrite only what was given.
    CommandLine cl;
    // Asks the parser instead of testing for empty text, because Raw holds an empty string for an
    // absent option as well.
    auto given = [&](const char* name) { return app.get_option(name)->count() > 0; };
    auto text = [&](const char* name) -> const std::string& { return raw.single.at(name); };
    auto path = [&](const char* name) -> std::optional<Path> {
        if (!given(name)) return std::nullopt;
        return Path(text(name));
    };
    auto paths = [&](const char* name) {
        const auto& v = raw.lists.at(name);
        return std::vector<Path>(v.begin(), v.end());
    };
    // The command line wins, then a variable that is set and not empty, then the default already
    // in `out`. The type of `out` is left open because the lobby is a string and the data folder a
    // Path.
    auto fallback = [&](const char* name, std::string_view variable, auto& out) {
        if (given(name)) {
            out = text(name);
        } else if (auto v = env(variable); v && !v->empty()) {
            out = *v;
        }
    };

    fallback("--lobby", lobby_env, cl.lobby);
    if (given("--name")) {
        // The name goes into every message of the match; the text itself is
        // left out of the refusal, which would print the bad bytes.
        if (!core::bin::valid_utf8(text("--name")))
            return core::unexpected(Refusal{"--name: the player name is not valid UTF-8 text"});
        cl.name = text("--name");
    }
    if (given("--hero")) cl.hero = text("--hero");
    fallback("--data", data_env, cl.data);
    // Lists need no check for being given: an absent one is simply empty, as is its default.
    cl.overrides = paths("--override");
    cl.local = raw.flags.at("--local");
    if (given("--seat")) {
        // Read as unsigned and held to 255, so the cast to std::uint8_t below loses nothing; 256
        // is refused and does not wrap to 0.
        auto seat = decimal<unsigned>("--seat", text("--seat"), 255u, "a seat number from 0 to 255");
        if (!seat) return core::unexpected(seat.error());
        cl.seat = static_cast<std::uint8_t>(*seat);
    }
    if (given("--speed")) {
        auto speed = finite<float>("--speed", text("--speed"));
        if (!speed) return core::unexpected(speed.error());
        cl.speed = *speed;
    }
    // An absent path option stays nullopt, which is distinct from any path, even an empty one.
    cl.profile = path("--profile");
    cl.capture = path("--capture");
    cl.capture_online = raw.flags.at("--capture-online");
    cl.camera_sheet = path("--camera-sheet");
    cl.look_sheet = path("--look-sheet");
    cl.map_sheet = path("--map-sheet");
    cl.gear_sheet = path("--gear-sheet");
    cl.pose_sheet = path("--pose-sheet");
    cl.pose_lineup = raw.flags.at("--pose-lineup");
    if (given("--look")) {
        // Bounded only by the type. Whether the index exists in the look list is not checked here.
        auto look = decimal<std::size_t>("--look", text("--look"), std::numeric_limits<std::size_t>::max(),
                                         "an unsigned whole number");
        if (!look) return core::unexpected(look.error());
        cl.look = *look;
    }
    if (given("--quality")) {
        // An unknown name yields no value, and that is what triggers the refusal. The names in its
        // message are written out by hand, so they must be kept in step with
        // render::quality_options.
        cl.quality = render::quality_option(text("--quality"));
        if (!cl.quality) return core::unexpected(Refusal{refused("--quality", text("--quality"), "low, medium or high")});
    }
    cl.frame_log = raw.flags.at("--frame-log");
    cl.bench = path("--bench");
    cl.sound_check = path("--sound-check");
    cl.demo_scene = path("--demo-scene");
    cl.look_tune = path("--look-tune");
    cl.studio = path("--studio");
    if (given("--studio-warm-up")) {
        auto warm = finite<double>("--studio-warm-up", text("--studio-warm-up"));
        if (!warm) return core::unexpected(warm.error());
        cl.studio_warm_up = *warm;
    }
    cl.studio_opening = raw.flags.at("--studio-opening");
    cl.sheet_only = raw.lists.at("--sheet-only");
    cl.kit_sheet = path("--kit-sheet");
    cl.demo_look = paths("--demo-look");
    cl.demo_only = raw.lists.at("--demo-only");
    if (given("--scale-factor")) {
        // Refusal comes in two steps with different wording: "abc" is not a finite number, while
        // "0" and "-2" convert and then fail the check below.
        auto scale = finite<float>("--scale-factor", text("--scale-factor"));
        if (!scale) return core::unexpected(scale.error());
        // The stage divides the window by it.
        if (!(*scale > 0.0f))
            return core::unexpected(Refusal{refused("--scale-factor", text("--scale-factor"), "a number greater than 0")});
        cl.scale_factor = *scale;
    }
    cl.input_check = path("--input-check");
    cl.assets = path("--assets");
    return cl;
}

// Prints the usage line alone, without the list of options, so the error message above it stays in
// view.
std::string usage(const CLI::App& app) {
    return Formatter().make_usage(&app, app.get_name()) + "Run with --help for more information.\n";
}

}  // namespace

core::Result<CommandLine, ArgsExit> Args::parse(const std::vector<std::string>& arguments, const Env& env) const {
    // Declared before the parser so that it is destroyed after it. Both must last through convert,
    // which takes texts from one and counts from the other.
    Raw raw;
    auto app = command(raw);
    // The parser takes its arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first. Otherwise a
        // request for help would end as an error with status 2.
        return core::unexpected(ArgsExit{0, app->help(), ""});
    } catch (const CLI::ParseError& e) {
        return core::unexpected(ArgsExit{exit_usage, "", std::string(e.what()) + "\n" + usage(*app)});
    }
    // Runs once the whole line has been parsed, so `--seat 300 --help` prints the help and never
    // gets to refuse the seat.
    auto cl = convert(raw, *app, env);
    if (!cl) return core::unexpected(ArgsExit{exit_usage, "", cl.error().message + "\n" + usage(*app)});
    return std::move(*cl);
}

std::string Args::help() const {
    // Nothing is parsed here; the Raw only gives the options something to bind to. Since parse
    // builds its parser through command too, both print the same help.
    Raw raw;
    return command(raw)->help();
}

}  // namespace client
