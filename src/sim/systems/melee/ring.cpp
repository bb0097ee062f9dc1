#include "sim/systems/melee/ring.h"

#include <algorithm>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>

namespace sim::systems::melee {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double bins_per_radian = static_cast<double>(Cover::bins) / (2.0 * pi);
// A sixteenth of a half turn, in bins.
constexpr double bins_per_step = static_cast<double>(Cover::bins) / 32.0;
static_assert(Cover::bins % 32 == 0, "a step must be a whole number of bins");

// What a bearing may be off the exact one in the proofs below, in radians:
// far beyond the rounding of the double arithmetic that finds the bearings.
constexpr double bearing_give = 4e-6;
// How far a cosine worked out below may be off, at most; the formulas are
// used only where their terms keep the rounding far below this.
constexpr double cosine_give = 1e-9;
constexpr double worst_ratio = 1e6;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The bin a bearing (radians from the x axis, as atan2 gives them) falls in,
// unwrapped: the cover starts at the half turn.
double bin_of(double bearing) { return (bearing + pi) * bins_per_radian; }

std::uint32_t wrapped(long long b) {
    const long long n = static_cast<long long>(Cover::bins);
    return static_cast<std::uint32_t>(((b % n) + n) % n);
}

}  // namespace

void Rooms::resize(std::size_t n) {
    x_.resize(n);
    y_.resize(n);
    room_.resize(n);
    least_.resize(n);
}

std::size_t Rooms::first_taking(Vec2 p) const {
    // Four rooms at a time in the compiler's vector types (plain float
    // arithmetic, lane by lane, as the scalar test does it): first whether
    // the squared length falls short of the square, which rules out nearly
    // every room; then the root, for the lanes left, in order.
    using Four = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    const std::size_t n = size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Four x, y, least;
        std::memcpy(&x, &x_[i], sizeof x);
        std::memcpy(&y, &y_[i], sizeof y);
        std::memcpy(&least, &least_[i], sizeof least);
        const Four dx = p.x - x;
        const Four dy = p.y - y;
        const Four squared_length = dx * dx + dy * dy;
        // "Not at least", so that a NaN length stays in, as in `takes`.
        const Mask short_of = ~(squared_length >= least);
        std::uint64_t halves[2];
        std::memcpy(halves, &short_of, sizeof halves);
        if ((halves[0] | halves[1]) == 0) continue;
        for (std::size_t k = 0; k < 4; ++k)
            if (short_of[k] != 0 && !(std::sqrt(squared_length[k]) >= room_[i + k])) return i + k;
    }
    for (; i < n; ++i)
        if (takes(i, p)) return i;
    return n;
}

const std::array<Turn, turn_count>& turns() {
    static const std::array<Turn, turn_count> table = [] {
        std::array<Turn, turn_count> t{};
        for (std::size_t i = 0; i < turn_count; ++i) {
            const float theta = static_cast<float>(steps_of(i)) * (std::numbers::pi_v<float> / 16.0f);
            t[i] = Turn{std::cos(theta), std::sin(theta)};
        }
        return t;
    }();
    return table;
}

void Cover::reset(Vec2 centre, float radius, bool reaches) {
    on_ = finite(centre) && std::isfinite(radius) && radius > 0.0f;
    reaches_kept_ = reaches;
    floor_.reset();
    cx_ = centre.x;
    cy_ = centre.y;
    radius_ = radius;
    scale_ = std::fabs(cx_) + std::fabs(cy_) + std::fabs(radius_);
    places_.clear();
    places_.reserve(32);
    settled_ = false;
    inside_.assign(bins + 1, 0);
    reaches_.assign(bins + 1, 0);
    first_link_.assign(bins, no_link);
    links_.clear();
}

void Cover::mark(const Run& run, std::vector<std::int32_t>& counts) {
    if (run.count == 0) return;
    if (settled_) {
        for (std::uint32_t k = 0; k < run.count; ++k) ++counts[(run.first + k) % bins];
        return;
    }
    // Differences: +1 where the run starts, -1 past its end.
    if (run.count >= bins) {
        ++counts[0];
        --counts[bins];
        return;
    }
    const std::uint32_t end = run.first + run.count;
    ++counts[run.first];
    if (end <= bins) {
        --counts[end];
    } else {
        --counts[bins];
        ++counts[0];
        --counts[end - bins];
    }
}

// Why the answers hold. A point the search tries is P = C + R·u(θ) in exact
// arithmetic, with θ the attacker's bearing turned by whole steps; the one
// it works out in floats lies within a few units in the last place of the
// sizes involved (the centre, the radius) of that, and the room test errs
// by a few units in the last place of the distance and the room. `margin`
// below covers both ten times over. So when the exact distance from P to a
// place is below its room less the margin, the test says taken, and when it
// is above its room plus the margin, the test says free.
//
// The exact distance d_P from P to a place at distance d and bearing φ from
// C is given by d_P² = R² + d² − 2Rd·cos(θ − φ): below a bound ρ exactly
// when cos(θ − φ) > (R² + d² − ρ²) / (2Rd). Those cosines are worked out in
// doubles only where the ratio of the terms to 2Rd keeps their error far
// below `cosine_give`, which is then added on the safe side; the bearings
// are widened or narrowed by `bearing_give` likewise. Elsewhere only the
// bounds R − d ≤ d_P ≤ R + d are used.
void Cover::add(std::uint32_t owner, Vec2 at, float room) {
    if (!on_) return;
    if (!finite(at) || !std::isfinite(room)) {
        // A place the proofs cannot handle: leave every point to the test.
        on_ = false;
        return;
    }
    const double rho = room;
    const double margin = 1e-5 * (scale_ + std::fabs(rho) + std::fabs(at.x) + std::fabs(at.y)) + 1e-5;
    const double dx = static_cast<double>(at.x) - cx_;
    const double dy = static_cast<double>(at.y) - cy_;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double r = radius_;
    const double inner = rho - margin;
    const double outer = rho + margin;
    const double two_rd = 2.0 * r * d;
    const bool formula = two_rd > 0.0 && (r * r + d * d + outer * outer) <= worst_ratio * two_rd;
    // The place's bearing, worked out only for a run that needs it: most
    // places round a crowded ring take none of a cover that keeps no
    // reaches.
    std::optional<double> bearing;
    const auto phi = [&] {
        if (!bearing) bearing = formula ? std::atan2(dy, dx) : 0.0;
        return *bearing;
    };

    Place place;
    place.owner = owner;
    place.at = at;
    place.room = room;
    // Surely taken: every point of a bin nearer than `inner`.
    if (inner > 0.0) {
        if (r + d <= inner) {
            place.inside = Run{0, bins};
        } else if (formula) {
            const double cosine = (r * r + d * d - inner * inner) / two_rd + cosine_give;
            if (cosine <= -1.0) {
                place.inside = Run{0, bins};
            } else if (cosine < 1.0) {
                const double half = std::acos(cosine) - bearing_give;
                if (half > 0.0) {
                    const long long first = static_cast<long long>(std::ceil(bin_of(phi() - half)));
                    const long long last = static_cast<long long>(std::floor(bin_of(phi() + half))) - 1;
                    if (last >= first) {
                        const long long count = std::min<long long>(last - first + 1, bins);
                        place.inside = Run{wrapped(first), static_cast<std::uint32_t>(count)};
                    }
                }
            }
        }
    }
    // Maybe taken: some point of a bin nearer than `outer`.
    if (reaches_kept_ && outer > 0.0 && std::fabs(r - d) < outer) {
        double half = pi;
        if (formula) {
            const double cosine = (r * r + d * d - outer * outer) / two_rd - cosine_give;
            half = cosine >= 1.0 ? -1.0 : (cosine <= -1.0 ? pi : std::acos(cosine) + bearing_give);
        }
        if (half >= pi) {
            place.reaches = Run{0, bins};
        } else if (half >= 0.0) {
            const long long first = static_cast<long long>(std::floor(bin_of(phi() - half)));
            const long long last = static_cast<long long>(std::floor(bin_of(phi() + half)));
            const long long count = std::min<long long>(last - first + 1, bins);
            place.reaches = Run{wrapped(first), static_cast<std::uint32_t>(count)};
        }
    }
    mark(place.inside, inside_);
    mark(place.reaches, reaches_);
    const auto index = static_cast<std::uint32_t>(places_.size());
    for (std::uint32_t k = 0; k < std::min<std::uint32_t>(place.reaches.count, bins); ++k) {
        std::uint32_t& first = first_link_[(place.reaches.first + k) % bins];
        links_.push_back(Link{index, first});
        first = static_cast<std::uint32_t>(links_.size() - 1);
    }
    places_.push_back(place);
    floor_.reset();
}

void Cover::settle() {
    if (settled_) return;
    for (std::size_t b = 1; b < bins; ++b) {
        inside_[b] += inside_[b - 1];
        reaches_[b] += reaches_[b - 1];
    }
    settled_ = true;
}

Cover::Sight Cover::sight(Vec2 from, std::uint32_t attacker) {
    settle();
    Sight s;
    const double length2 = static_cast<double>(from.x) * from.x + static_cast<double>(from.y) * from.y;
    s.on_ = on_ && finite(from) && std::fabs(length2 - 1.0) <= 1e-5;
    if (!s.on_) return s;
    s.base_ = bin_of(std::atan2(static_cast<double>(from.y), static_cast<double>(from.x)));
    s.on_ = own_places(attacker, s.own_, s.owns_);
    return s;
}

bool Cover::own_places(std::uint32_t attacker, std::array<std::size_t, 2>& own, std::size_t& owns) const {
    owns = 0;
    for (std::size_t k = 0; k < places_.size(); ++k) {
        if (places_[k].owner != attacker) continue;
        if (owns == own.size()) return false;
        own[owns++] = k;
    }
    return true;
}

std::size_t Cover::bin_at(const Sight& sight, std::size_t i) const {
    const double u = sight.base_ + static_cast<double>(steps_of(i)) * bins_per_step;
    return wrapped(static_cast<long long>(std::floor(u)));
}

Verdict Cover::at(const Sight& sight, std::size_t i) const {
    if (!sight.on_) return Verdict::unsure;
    const std::size_t b = bin_at(sight, i);
    std::int32_t inside = inside_[b];
    std::int32_t reaches = reaches_[b];
    for (std::size_t k = 0; k < sight.owns_; ++k) {
        const Place& own = places_[sight.own_[k]];
        inside -= own.inside.has(b) ? 1 : 0;
        reaches -= own.reaches.has(b) ? 1 : 0;
    }
    if (inside > 0) return Verdict::taken;
    if (reaches == 0 && reaches_kept_) return Verdict::free;
    return Verdict::unsure;
}

std::optional<bool> Cover::taken(const Sight& sight, std::size_t i, Vec2 p) const {
    if (!sight.on_ || !reaches_kept_) return std::nullopt;
    for (std::uint32_t link = first_link_[bin_at(sight, i)]; link != no_link; link = links_[link].next) {
        const std::uint32_t k = links_[link].place;
        bool own = false;
        for (std::size_t m = 0; m < sight.owns_; ++m) own = own || sight.own_[m] == k;
        if (own) continue;
        const Place& place = places_[k];
        if (Room::at(place.at, place.room).takes(p))
            return true;
    }
    return false;
}

bool Cover::all_taken(std::uint32_t attacker) {
    if (!on_) return false;
    settle();
    if (!floor_) floor_ = *std::min_element(inside_.begin(), inside_.begin() + bins);
    if (*floor_ == 0) return false;
    std::array<std::size_t, 2> own{};
    std::size_t owns = 0;
    if (!own_places(attacker, own, owns)) return false;  // more than the proof below weighs
    // Its own places lift at most one each from a bin, and only from bins
    // they surely take; every other bin keeps at least the floor.
    if (*floor_ > static_cast<std::int32_t>(owns)) return true;
    for (std::size_t k = 0; k < owns; ++k) {
        const Run& run = places_[own[k]].inside;
        for (std::uint32_t j = 0; j < std::min<std::uint32_t>(run.count, bins); ++j) {
            const std::size_t b = (run.first + j) % bins;
            std::int32_t inside = inside_[b];
            for (std::size_t m = 0; m < owns; ++m) inside -= places_[own[m]].inside.has(b) ? 1 : 0;
            if (inside <= 0) return false;
        }
    }
    return true;
}

}  // namespace sim::systems::melee
