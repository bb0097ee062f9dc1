// One finding of the data checker and the predicates every check group uses.
//
// The checker never stops early: each group builds a fixed sequence of
// optional findings, one per rule, and keeps the present ones in order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data::validate {

// A value that loads but makes no sense for play: the dotted path of the
// value as the data files name it ("levels.1.xp_required") and a lower-case
// sentence without a final period ("must be above 0").
struct Issue {
    std::string path;
    std::string message;

    bool operator==(const Issue&) const = default;
};

// "path: message", the form a tool prints one per line.
std::string to_string(const Issue& issue);

// No issue when `ok` holds, otherwise one with this path and message.
std::optional<Issue> require(bool ok, std::string path, std::string message);

// Finite and above 0 (both zeros fail); the message carries the value.
std::optional<Issue> positive(float v, std::string path);

// Finite and not below 0 (both zeros pass); the message carries the value.
std::optional<Issue> non_negative(float v, std::string path);

// At most data::limits::max_spawned: a count of units or shots one rule
// makes at once. The message names the bound and the value.
std::optional<Issue> at_most_spawned(std::uint32_t v, std::string path);

// Appends the issue when there is one.
void push(std::vector<Issue>& out, std::optional<Issue> issue);

// Appends a whole group's findings in their order.
void append(std::vector<Issue>& out, std::vector<Issue> more);

// Number texts for messages: a float in shortest round-trip form without
// exponent (0, 2.5, -0, inf, NaN), and a two-float range in list form with
// each end in debugging form ([0.0, 5.5], [1e-5, 1.0]).
std::string num(float v);
std::string range(const std::array<float, 2>& r);
std::string range(float low, float high);

}  // namespace data::validate
