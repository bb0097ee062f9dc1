/*
 * Plays a range of seeds on worker threads and condenses the matches into balance figures. `run`
 * shares one `Batch` between its workers, each of which takes a seed from an atomic counter, plays
 * it through `per_seed` and records the outcome under a lock. Once all workers are joined, `run`
 * turns the first problem it finds into an error or returns the samples ordered by seed. `sample`
 * plays a single match and gathers its figures through a callback given to the runner. `summarize`
 * works on finished samples alone and uses `median`, while `binomial_p` stands apart from the
 * batch.
 */
#include "sim/play/balance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "core/num.h"
#include "sim/play/runner.h"
#include "sim/state/match_state.h"

namespace sim::play::balance {

namespace {

// The least total experience a share is divided by, so that a match where
// nobody earned anything gives shares of 0 rather than NaN.
constexpr float least_total_xp = 1e-6f;
constexpr float long_match_minutes = 60.0f;

// A plain `<` gives no consistent order once a NaN is present, and `std::sort` requires one.
bool total_less(float a, float b) { return core::num::total_cmp(a, b) < 0; }

// The text of a caught exception, worked out on the caller's thread once the
// workers are gone, so that a worker's catch block never allocates.
std::string fault_text(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown fault";
    }
}

// A seed's outcome as a worker records it.
struct Outcome {
    std::uint64_t seed = 0;
    // Holds either what the per-seed function returned, which may itself be a setup error, or the
    // exception it threw.
    std::variant<SampleResult, std::exception_ptr> value;
};

// The next seed to play, or none once `end` is reached. The counter never
// passes `end`, so it cannot wrap around to seeds already played however
// close `end` is to the largest seed.
std::optional<std::uint64_t> take(std::atomic<std::uint64_t>& counter, std::uint64_t end) {
    std::uint64_t seed = counter.load();
    while (seed < end) {
        // A failed exchange loads the current counter into `seed`, so the loop tests it against
        // `end` again. That also covers spurious failures and a `stop` that came in between.
        if (counter.compare_exchange_weak(seed, seed + 1)) return seed;
    }
    return std::nullopt;
}

// What the workers share for one call of `run`.
struct Batch {
    std::uint64_t end = 0;
    std::size_t total = 0;
    // Both are references, so the caller's functions must outlive every worker; `run` ensures this
    // by joining before it returns.
    const PerSeed& per_seed;
    const Progress& progress;

    std::atomic<std::uint64_t> counter;
    std::mutex lock;
    std::vector<Outcome> outcomes;  // guarded by `lock`

    // A fault outside a match (recording a result, the progress callback)
    // stops the batch; the first one is kept with the seed it came with.
    std::atomic_flag broken;
    // Written only by the worker that sets `broken` first, and read after the join, so neither
    // field needs the lock.
    std::uint64_t broken_seed = 0;
    std::exception_ptr broken_by;

    // Moving the counter to `end` makes each later `take` return none. Matches already being
    // played are not interrupted, and their outcomes are still recorded.
    void stop() { counter.store(end); }

    void work() {
        std::uint64_t seed = 0;
        try {
            while (const auto taken = take(counter, end)) {
                seed = *taken;
                // The null pointer is a placeholder; either the result or the caught exception
                // replaces it before the outcome is stored.
                Outcome outcome{seed, std::exception_ptr{}};
                try {
                    outcome.value = per_seed(seed);
                } catch (...) {
                    // A throwing match is kept as that seed's outcome and the worker goes on to
                    // the next seed, whereas a fault in the steps below ends the batch.
                    outcome.value = std::current_exception();
                }
                // Held until the end of the loop body, so the counts passed to `progress` rise by
                // one without gaps. A slow callback holds up other workers that want to record,
                // but not matches in play.
                const std::lock_guard<std::mutex> guard(lock);
                outcomes.push_back(std::move(outcome));
                if (progress) progress(outcomes.size(), total);
            }
        } catch (...) {
            if (!broken.test_and_set()) {
                broken_seed = seed;
                broken_by = std::current_exception();
            }
            stop();
        }
    }
};

BatchError fault(std::string text) { return BatchError{BatchError::Fault{std::move(text)}}; }

}  // namespace

std::string BatchError::message() const {
    if (const auto* setup = std::get_if<game_match::SetupError>(&value)) return setup->message();
    return std::get<Fault>(value).text;
}

// With 3 heroes and seed 5 the positions run 2, 0, 1, 2 and so on, so a hero repeats when there
// are fewer heroes than seats. The early return for no heroes also keeps the modulo from dividing
// by zero.
std::vector<std::string> line_up(const data::model::GameData& data, std::uint64_t seed) {
    std::vector<std::string> names;
    for (const auto& [name, hero] : data.heroes) names.push_back(name);  // a map: already in name order
    std::vector<std::string> heroes;
    if (names.empty()) return heroes;
    const std::uint64_t h = names.size();
    // (seed + i) mod H without the sum wrapping past the largest seed.
    for (std::uint64_t i = 0; i < state::seat_count; ++i) heroes.push_back(names[(seed % h + i) % h]);
    return heroes;
}

SampleResult sample(const data::model::GameData& data, std::uint64_t seed, float minutes, float checkpoint) {
    // The world's tick rate: never 0, so no minute below is infinite.
    const std::uint32_t rate = std::max<std::uint32_t>(data.rules.simulation.tick_hz, 1);
    // Minutes become ticks: 15 minutes at 20 ticks a second is tick 18000. The leader is read on
    // exactly that tick, so a match that ends sooner has none.
    const std::uint64_t checkpoint_tick =
        core::num::sat_cast<std::uint64_t>(checkpoint * 60.0f * static_cast<float>(rate));

    Sample out;
    out.seed = seed;
    out.heroes = line_up(data, seed);
    out.armies.resize(state::seat_count);
    const std::uint64_t late_tick =
        core::num::sat_cast<std::uint64_t>(late_minutes * 60.0f * static_cast<float>(rate));
    // 0 stands for data without levels and switches off the `late_top` count below.
    const std::uint32_t top_level = data.levels.empty() ? 0 : data.levels.rbegin()->first;
    const auto on_top = [&](const std::string& kind) {
        if (data.levels.empty()) return false;
        for (const auto& island : data.levels.rbegin()->second.islands)
            if (std::find(island.units.begin(), island.units.end(), kind) != island.units.end()) return true;
        return false;
    };
    // Books one raised unit. A kind with no definition or faction still counts for its seat, and a
    // seat beyond the line-up is left out of `armies` but not of `kinds`.
    const auto raised = [&](std::uint64_t tick, const event::Event::UnitSpawned& e) {
        ++out.kinds[e.kind];
        const auto def = data.units.find(e.kind);
        const std::string* faction = def == data.units.end() ? nullptr : data.faction_key(def->second);
        if (e.seat < out.armies.size()) ++out.armies[e.seat][faction ? *faction : std::string{}];
        if (tick < late_tick) return;
        ++out.late;
        if (top_level > 0 && on_top(e.kind)) ++out.late_top;
    };
    const auto observe = [&](const game_match::Match& match, const std::vector<event::Event>& events) {
        const state::State& now = match.state();
        // A tick reached is never 0, so a checkpoint of 0 names no leader.
        if (now.tick == checkpoint_tick) {
            // The highest level leads and experience decides between equal levels. Seats no longer
            // in the match are passed over, so with none left `leader` stays absent.
            std::optional<std::size_t> best;
            for (std::size_t seat = 0; seat < now.players.size(); ++seat) {
                const state::PlayerState& p = now.players[seat];
                if (!p.in_match) continue;
                if (best) {
                    const state::PlayerState& b = now.players[*best];
                    if (p.level < b.level) continue;
                    // A tie on both goes to the later seat.
                    if (p.level == b.level && core::num::total_cmp(p.xp, b.xp) < 0) continue;
                }
                best = seat;
            }
            if (best) out.leader = static_cast<std::uint8_t>(*best);
        }
        for (const event::Event& e : events)
            if (const auto* spawned = std::get_if<event::Event::UnitSpawned>(&e.value)) raised(now.tick, *spawned);
        // Set once and then left alone, so later eliminations cannot move it. Tick 18000 at 20
        // ticks a second gives minute 15.
        if (!out.first_fall) {
            for (const event::Event& e : events) {
                if (std::holds_alternative<event::Event::PlayerEliminated>(e.value)) {
                    out.first_fall = static_cast<float>(now.tick) / static_cast<float>(rate) / 60.0f;
                    break;
                }
            }
        }
    };

    // `observe` writes into `out` while this call runs. The line-up and the match use the same
    // seed, which makes the seed enough to name the match. On a setup error the partly filled
    // sample is dropped.
    auto report = play::runner::play_observed(data, game_match::Setup{line_up(data, seed), seed}, minutes, observe);
    if (!report) return core::unexpected(std::move(report).error());
    out.xp.reserve(report->seats.size());
    for (const play::runner::SeatTally& line : report->seats) out.xp.push_back(line.xp);
    out.minutes = report->minutes;
    out.winner = report->winner;
    out.finished = report->finished;
    return out;
}

core::Result<std::vector<Sample>, BatchError> run(const data::model::GameData& data, std::uint64_t first,
                                                  std::uint64_t end, float minutes, float checkpoint,
                                                  std::size_t threads, const Progress& progress) {
    // `data` is captured by reference and `per_seed` is a local; both stay valid because the inner
    // `run` joins its workers before returning.
    const PerSeed per_seed = [&data, minutes, checkpoint](std::uint64_t seed) {
        return sample(data, seed, minutes, checkpoint);
    };
    return run(first, end, threads, per_seed, progress);
}

core::Result<std::vector<Sample>, BatchError> run(std::uint64_t first, std::uint64_t end, std::size_t threads,
                                                  const PerSeed& per_seed, const Progress& progress) {
    // Also catches `end` below `first`, where the unsigned subtraction would wrap to a huge count.
    if (end <= first) return std::vector<Sample>{};
    const std::uint64_t count = end - first;
    Batch batch{.end = end,
                .total = static_cast<std::size_t>(std::min<std::uint64_t>(count, SIZE_MAX)),
                .per_seed = per_seed,
                .progress = progress};
    batch.counter.store(first);

    // More workers than seeds would only start and stop again.
    const std::uint64_t wanted = std::min<std::uint64_t>(std::max<std::size_t>(threads, 1), count);
    std::optional<BatchError> start_error;
    {
        // Declared after `batch` and in its own block, so the threads are joined before `batch` is
        // read or destroyed. From then on `outcomes` needs no lock.
        std::vector<std::jthread> workers;
        for (std::uint64_t i = 0; i < wanted; ++i) {
            try {
                workers.emplace_back([&batch] { batch.work(); });
            } catch (const std::exception& e) {
                // Hand out no more seeds; the workers already running finish
                // the match they hold and are joined below.
                batch.stop();
                start_error = fault("could not start worker thread " + std::to_string(i + 1) + " of " +
                                    std::to_string(wanted) + ": " + e.what());
                break;
            }
        }
    }  // every worker is joined here

    if (start_error) return core::unexpected(std::move(*start_error));
    // Outcomes lie in the order they were recorded, not in seed order, so when several seeds fail
    // the one reported can differ between runs.
    for (Outcome& outcome : batch.outcomes) {
        if (auto* thrown = std::get_if<std::exception_ptr>(&outcome.value)) {
            return core::unexpected(fault("seed " + std::to_string(outcome.seed) + ": " + fault_text(*thrown)));
        }
        auto& result = std::get<SampleResult>(outcome.value);
        if (!result) return core::unexpected(BatchError{std::move(result).error()});
    }
    // Checked after the outcomes, so a failed match is reported in preference to a recording
    // fault.
    if (batch.broken_by) {
        return core::unexpected(
            fault("recording seed " + std::to_string(batch.broken_seed) + " failed: " + fault_text(batch.broken_by)));
    }

    std::vector<Sample> samples;
    samples.reserve(batch.outcomes.size());
    for (Outcome& outcome : batch.outcomes) samples.push_back(*std::move(std::get<SampleResult>(outcome.value)));
    // Recording order depends on thread timing, and sorting removes that. The key is the sample's
    // own `seed`, so a custom per-seed function has to fill it in.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample& a, const Sample& b) { return a.seed < b.seed; });
    return samples;
}

Summary summarize(const std::vector<Sample>& samples) {
    Summary out;
    const std::size_t n = samples.size();
    out.samples = n;

    std::size_t forecast_cases = 0;
    std::size_t forecast_hits = 0;
    std::size_t long_matches = 0;
    std::size_t seats = 0;
    std::vector<float> finished_minutes;
    std::vector<float> falls;
    for (const Sample& s : samples) {
        if (s.finished) {
            ++out.finished;
            finished_minutes.push_back(s.minutes);
            if (s.leader) {
                ++forecast_cases;
                // A finished match without a winner compares unequal to any leader and so counts
                // as a miss.
                if (s.winner == s.leader) ++forecast_hits;
            }
        }
        // A finished match of exactly 60 minutes is not long; an unfinished one counts however
        // short it was.
        if (s.minutes > long_match_minutes || !s.finished) ++long_matches;
        if (s.first_fall) falls.push_back(*s.first_fall);
        seats = std::max(seats, s.xp.size());
    }
    // Left absent without a case, since 0 would read as a forecast that always failed.
    if (forecast_cases > 0) {
        out.forecast = static_cast<float>(forecast_hits) / static_cast<float>(forecast_cases);
    }
    if (n > 0) out.long_share = static_cast<float>(long_matches) / static_cast<float>(n);

    std::vector<float> share_sums(seats, 0.0f);
    float spread_sum = 0;
    for (const Sample& s : samples) {
        float total = 0;
        for (float xp : s.xp) total += xp;
        // Experience of 30, 10, 0 and 0 gives shares of 0.75, 0.25, 0 and 0, and a gap of 0.75.
        const float divisor = core::num::fmax(total, least_total_xp);
        std::optional<float> lo;
        std::optional<float> hi;
        for (std::size_t i = 0; i < s.xp.size(); ++i) {
            const float share = s.xp[i] / divisor;
            share_sums[i] += share;
            // True only for NaN, which has no place between a smallest and a largest share.
            if (share != share) continue;
            lo = lo ? core::num::fmin(*lo, share) : share;
            hi = hi ? core::num::fmax(*hi, share) : share;
        }
        // A match without a single number share adds nothing.
        if (lo) spread_sum += *hi - *lo;
    }
    // At least 1, so an empty batch yields 0 instead of NaN. The divisor is the number of all
    // matches, including any that had fewer seats.
    const float per_sample = static_cast<float>(std::max<std::size_t>(n, 1));
    out.xp_shares.reserve(seats);
    for (float sum : share_sums) out.xp_shares.push_back(sum / per_sample);
    out.spread = spread_sum / per_sample;

    out.median_minutes = median(std::move(finished_minutes));
    out.median_first_fall = median(std::move(falls));

    out.seat_wins.resize(seats);
    for (const Sample& s : samples) {
        if (!s.finished) out.unfinished.push_back(s.seed);
        for (std::size_t i = 0; i < s.xp.size(); ++i) {
            // An absent winner equals no seat, so such a match adds a game to each seat and a win
            // to none.
            const bool won = s.winner == i;
            ++out.seat_wins[i].games;
            if (won) ++out.seat_wins[i].wins;
            if (i < s.heroes.size()) {
                // Counted per seat: a hero holding two seats gets two games from one match, but at
                // most one win.
                Wins& hero = out.hero_wins[s.heroes[i]];
                ++hero.games;
                if (won) ++hero.wins;
            }
        }
        for (std::size_t i = 0; i < s.armies.size() && i < s.heroes.size(); ++i)
            for (const auto& [faction, count] : s.armies[i]) out.hero_armies[s.heroes[i]][faction] += count;
        for (const auto& [kind, count] : s.kinds) out.kinds[kind] += count;
        out.late += s.late;
        out.late_top += s.late_top;
    }
    std::sort(out.unfinished.begin(), out.unfinished.end());
    return out;
}

// Works with logarithms because the factorials would overflow a double for larger `n`. For `k` 1,
// `n` 4 and `p` 0.5 the counts 0, 1, 3 and 4 are no likelier than 1, giving (1 + 4 + 4 + 1) / 16 =
// 0.625.
double binomial_p(std::uint64_t k, std::uint64_t n, double p) {
    if (n == 0 || k > n) return 1.0;
    // The two certain cases are settled first, as the logarithm of 0 is infinite and multiplying
    // it by a count of 0 would give NaN.
    if (p <= 0.0) return k == 0 ? 1.0 : 0.0;
    if (p >= 1.0) return k == n ? 1.0 : 0.0;
    const double lp = std::log(p);
    // `log1p` keeps its precision for a tiny `p`, where 1 - p would round towards 1.
    const double lq = std::log1p(-p);
    const double ln_n = std::lgamma(static_cast<double>(n) + 1.0);
    const auto log_chance = [&](std::uint64_t i) {
        const double x = static_cast<double>(i);
        return ln_n - std::lgamma(x + 1.0) - std::lgamma(static_cast<double>(n - i) + 1.0) + x * lp +
               (static_cast<double>(n) - x) * lq;
    };
    // Counts as likely as `k` up to rounding count with it.
    const double limit = log_chance(k) + 1e-9;
    double sum = 0.0;
    for (std::uint64_t i = 0; i <= n; ++i) {
        const double l = log_chance(i);
        if (l <= limit) sum += std::exp(l);
    }
    // When `k` is the likeliest count all chances are summed, and rounding can carry the total
    // just past 1.
    return std::min(sum, 1.0);
}

// Taken by value, so sorting leaves a caller's own vector alone. The values 3, 1, 2 and 10 give
// `mid` 2 and (2 + 3) * 0.5 = 2.5.
std::optional<float> median(std::vector<float> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end(), total_less);
    const std::size_t mid = values.size() / 2;
    if (values.size() % 2 == 1) return values[mid];
    return (values[mid - 1] + values[mid]) * 0.5f;
}

}  // namespace sim::play::balance
