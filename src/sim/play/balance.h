// A batch of bot-only matches of one set of game data, played on several
// threads and condensed into a few numbers a designer reads to judge balance:
// how evenly experience is shared between the seats, how long matches last,
// when the first player falls and whether the seat leading at a checkpoint
// goes on to win. Numbers only; tools write the text.
//
//   auto batch = play::balance::run(data, 0, 16, 60.0f, 15.0f, 8);
//   if (!batch) return batch.error().message();
//   play::balance::Summary summary = play::balance::summarize(*batch);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"
#include "data/model/game_data.h"
#include "sim/game_match.h"

namespace sim::play::balance {

// One match of a batch.
struct Sample {
    std::uint64_t seed = 0;  // the sample's index and its match seed
    std::vector<float> xp;  // each seat's experience at the end, in seat order
    std::optional<float> first_fall;  // minute of the first tick on which a player was eliminated
    float minutes = 0;  // final tick / tick rate / 60
    std::optional<std::uint8_t> winner;  // absent unless finished with a winner
    std::optional<std::uint8_t> leader;  // the leading seat at the checkpoint
    bool finished = false;
    std::vector<std::string> heroes;  // the line-up, in seat order
    // Per seat: the units it raised, by the faction key of their kind (""
    // for a kind without a playable faction).
    std::vector<std::map<std::string, std::uint32_t>> armies;
    // Every seat's units raised, by kind.
    std::map<std::string, std::uint32_t> kinds;
    // Units raised from `late_minutes` on, and those of them whose kind is
    // on the highest level's carousel.
    std::uint32_t late = 0;
    std::uint32_t late_top = 0;

    bool operator==(const Sample&) const = default;
};

// From this match minute on the armies are counted for the share of the
// highest level's units: by then the heroes have had time to reach it.
inline constexpr float late_minutes = 20.0f;

// Matches played and won, by a seat or a hero.
struct Wins {
    std::uint64_t games = 0;
    std::uint64_t wins = 0;
    bool operator==(const Wins&) const = default;
};

struct Summary {
    // Per seat index: the mean share of the match's experience.
    std::vector<float> xp_shares;
    // The mean gap between the largest and the smallest share in a match.
    float spread = 0;
    std::optional<float> median_minutes;  // of the finished matches
    // Among finished matches with a checkpoint leader: the fraction that
    // leader won.
    std::optional<float> forecast;
    std::optional<float> median_first_fall;
    std::uint64_t samples = 0;
    std::uint64_t finished = 0;
    // The fraction of matches longer than 60 minutes or unfinished.
    float long_share = 0;
    // Per seat index, and per hero of the line-ups.
    std::vector<Wins> seat_wins;
    std::map<std::string, Wins> hero_wins;
    // The seeds of the matches that did not finish, ascending.
    std::vector<std::uint64_t> unfinished;
    // Per hero: the units of its seats by faction key; all units by kind.
    std::map<std::string, std::map<std::string, std::uint64_t>> hero_armies;
    std::map<std::string, std::uint64_t> kinds;
    std::uint64_t late = 0;
    std::uint64_t late_top = 0;

    bool operator==(const Summary&) const = default;
};

// Why a batch gave no samples: a match that could not be set up, or a fault
// while playing one (or while starting the threads).
struct BatchError {
    struct Fault {
        std::string text;
        bool operator==(const Fault&) const = default;
    };
    std::variant<game_match::SetupError, Fault> value;

    std::string message() const;
};

using SampleResult = core::Result<Sample, game_match::SetupError>;
// Told after each finished match how many of the batch are done.
using Progress = std::function<void(std::size_t done, std::size_t total)>;
// Plays the match of one seed; `run` calls it from several threads at once.
using PerSeed = std::function<SampleResult(std::uint64_t seed)>;

// The hero line-up of a seed: seat i plays the hero at position
// (seed + i) mod H of the data's H heroes in name order, so successive seeds
// rotate the line-up. Empty when the data has no heroes (the match says why).
std::vector<std::string> line_up(const data::model::GameData& data, std::uint64_t seed);

// Plays the match of one seed for at most `minutes`, noting the leader at
// `checkpoint` minutes and the minute of the first elimination.
SampleResult sample(const data::model::GameData& data, std::uint64_t seed, float minutes, float checkpoint);

// The samples of seeds first <= s < end, sorted by seed, played by
// max(threads, 1) workers. Any failed sample makes the whole batch fail,
// after every worker has ended; when several failed, the first one reported
// wins. `progress` is called under the result lock, after each match.
core::Result<std::vector<Sample>, BatchError> run(const data::model::GameData& data, std::uint64_t first,
                                                  std::uint64_t end, float minutes, float checkpoint,
                                                  std::size_t threads, const Progress& progress = {});
// The same with any per-seed function in place of `sample`.
core::Result<std::vector<Sample>, BatchError> run(std::uint64_t first, std::uint64_t end, std::size_t threads,
                                                  const PerSeed& per_seed, const Progress& progress = {});

Summary summarize(const std::vector<Sample>& samples);

// The two-sided exact binomial p of `k` successes in `n` trials of chance
// `p`: the summed chance of every count no likelier than `k`. 1 for no
// trials.
double binomial_p(std::uint64_t k, std::uint64_t n, double p);

// Absent for no values; the mean of the two middle values for an even count.
// Floats are ordered totally, so NaNs sort to the ends by sign.
std::optional<float> median(std::vector<float> values);

}  // namespace sim::play::balance
