#include "replay_command.h"

#include <charconv>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/fields.h"
#include "core/numtext.h"
#include "data/file.h"
#include "sim/game_match.h"
#include "sim/play/balance.h"
#include "sim/play/replay.h"
#include "sim/play/runner.h"
#include "sim/state/match_state.h"

namespace {

using Json = nlohmann::ordered_json;

// Floats go out as their shortest round-trip decimal, as everywhere else in
// the game's JSON: the text is read back as the double it names, which the
// JSON writer prints with the same digits. NaN and infinities become null.
Json number(float v) {
    const std::string text = core::numtext::json_f32(v);
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc{} || end != text.data() + text.size()) return nullptr;
    return d;
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// The JSON form of a replay value, walked through the field lists: records as
// objects in list order, points as [x, y], lists and arrays as arrays, an
// absent value as null.
template <class T>
Json to_json(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
        return number(v);
    } else if constexpr (std::is_same_v<T, sim::Vec2>) {
        return Json::array({number(v.x), number(v.y)});
    } else if constexpr (core::fields::Listed<T>) {
        Json out = Json::object();
        core::fields::each(v, [&](std::string_view name, const auto& field) {
            out[std::string(name)] = to_json(field);
        });
        return out;
    } else if constexpr (IsVector<T>::value || std::is_array_v<T> || requires { std::tuple_size<T>::value; }) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(to_json(e));
        return out;
    } else if constexpr (requires { v.has_value(); }) {
        return v ? to_json(*v) : Json(nullptr);
    } else {
        return Json(v);
    }
}

std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The whole replay, field by field as its list goes, with the frames written
// one at a time, so that a long recording is never held twice over as a JSON
// tree:
//   {"format":"varnholt-replay","version":1,"header":{...},"frames":[...],
//    "notes":[...],"minutes":..,"winner":N|null,"finished":bool}
void write_replay(std::ostream& out, const sim::play::replay::Replay& r) {
    out << R"({"format":"varnholt-replay","version":1)";
    core::fields::each(r, [&](std::string_view name, const auto& field) {
        out << ",\"" << name << "\":";
        if constexpr (IsVector<std::remove_cvref_t<decltype(field)>>::value) {
            out << '[';
            bool first = true;
            for (const auto& e : field) {
                if (!first) out << ',';
                first = false;
                out << dump(to_json(e));
            }
            out << ']';
        } else {
            out << dump(to_json(field));
        }
    });
    out << "}\n";
}

}  // namespace

int replay_command(const ReplayArgs& args) {
    auto loaded = load_game_data(args.source);
    if (!loaded) return exit_failed;
    data::model::GameData data = *std::move(loaded);
    sim::game_match::Setup setup{sim::play::balance::line_up(data, args.seed), args.seed};

    // The runner builds its own match; this one, set up the same way, gives
    // the recorder its header and stands for the end when no tick is played.
    auto start = sim::game_match::Match::create(data, setup);
    if (!start) return fail(start.error().message());
    sim::play::replay::Recorder recorder = sim::play::replay::Recorder::create(*start, args.every);
    // The closing frame needs the match after the last tick, which the
    // runner keeps to itself. The run stops at the tick limit or when the
    // match finishes, so a copy (without the path cache) is taken only then.
    const std::uint64_t limit = start->world().ticks(args.minutes * 60.0f);
    std::optional<sim::game_match::Match> last;
    auto report = sim::play::runner::play_observed(
        std::move(data), std::move(setup), args.minutes,
        [&](const sim::game_match::Match& match, const std::vector<sim::event::Event>& events) {
            recorder.observe(match, events);
            const bool finished = std::holds_alternative<sim::state::Phase::Finished>(match.state().phase.value);
            if (finished || match.state().tick >= limit) last.emplace(match.without_cache());
        });
    if (!report) return fail(report.error().message());
    const sim::play::replay::Replay replay = std::move(recorder).finish(last ? *last : *start, *report);

    auto written = data::file::write_whole(args.out, [&](std::ostream& out) { write_replay(out, replay); });
    if (!written) return fail("cannot write " + args.out + ": " + written.error());

    std::cout << "wrote " << args.out << ": " << replay.frames.size() << " frames, " << replay.notes.size()
              << " notes, " << core::numtext::plain_f32(replay.minutes) << " minutes, winner: "
              << (replay.winner ? "player " + std::to_string(unsigned{*replay.winner} + 1u) : std::string("none"))
              << '\n';
    return 0;
}
