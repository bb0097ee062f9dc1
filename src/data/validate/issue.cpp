/*
 * Provides the building blocks of the checks: predicates turn a value into an optional finding,
 * and push and append gather the results. The predicates all go through require, which keeps the
 * path and message when the test fails.
 */
#include "data/validate/issue.h"

#include <cmath>
#include <utility>

#include "core/numtext.h"
#include "data/limits.h"

namespace data::validate {

std::string to_string(const Issue& issue) {
    return issue.path + ": " + issue.message;
}

// The bound itself passes.
std::optional<Issue> at_most_spawned(std::uint32_t v, std::string path) {
    return require(v <= limits::max_spawned, std::move(path),
                   "must be at most " + std::to_string(limits::max_spawned) + " (units made at once), is " +
                       std::to_string(v));
}

// Arguments are evaluated before the call, so a caller's message is built even when ok holds and
// must not read what may be missing.
std::optional<Issue> require(bool ok, std::string path, std::string message) {
    if (ok) return std::nullopt;
    return Issue{std::move(path), std::move(message)};
}

// The isfinite test matters for infinity, as NaN fails the comparison anyway.
std::optional<Issue> positive(float v, std::string path) {
    return require(std::isfinite(v) && v > 0.0f, std::move(path),
                   "must be a finite number above 0, is " + num(v));
}

std::optional<Issue> non_negative(float v, std::string path) {
    return require(std::isfinite(v) && v >= 0.0f, std::move(path),
                   "must be a finite number, not negative, is " + num(v));
}

void push(std::vector<Issue>& out, std::optional<Issue> issue) {
    if (issue) out.push_back(std::move(*issue));
}

// The vector is taken by value, so its strings can be moved out.
void append(std::vector<Issue>& out, std::vector<Issue> more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
}

std::string num(float v) { return core::numtext::plain_f32(v); }

std::string range(const std::array<float, 2>& r) { return range(r[0], r[1]); }

std::string range(float low, float high) {
    return "[" + core::numtext::debug_f32(low) + ", " + core::numtext::debug_f32(high) + "]";
}

}  // namespace data::validate
