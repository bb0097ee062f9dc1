#include "replay_command.h"

#include <iostream>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "arguments.h"
#include "core/numtext.h"
#include "data/file.h"
#include "sim/game_match.h"
#include "sim/play/balance.h"
#include "sim/play/replay.h"
#include "sim/play/runner.h"
#include "replay_json.h"
#include "sim/state/match_state.h"

void add_replay_options(CLI::App& sub, ReplayArgs& args) {
    add_data_options(sub, args.source);
    sub.add_option("--seed", args.seed, "match seed")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub.add_option("--minutes", args.minutes, "match minutes to play at most")
        ->check(match_minutes())
        ->capture_default_str();
    sub.add_option("--every", args.every, "ticks between frames (0 counts as 1)")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub.add_option("--out", args.out, "replay file to write (JSON)")->required();
}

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
