// Random and mutated JSON-like texts for the readers of outside JSON: pieces
// of the grammar (good and broken) strung together, and small edits of good
// texts, so that most texts are near misses rather than noise.
#pragma once

#include <random>
#include <span>
#include <string>

namespace test_support::json {

// Up to 40 pieces of JSON syntax, broken UTF-8 and escapes among them.
std::string random_text(std::mt19937_64& rng);
// `s` with one to four byte edits, insertions, cuts or copied spans.
std::string mutate(std::string s, std::mt19937_64& rng);
// Either of the two, the mutated from one of `samples`, `random_share` of
// the time (1 in n) a random text.
std::string random_or_mutated(std::mt19937_64& rng, std::span<const char* const> samples, int random_share);

}  // namespace test_support::json
