// Random and mutated JSON-like texts for the readers of outside JSON: pieces
// of the grammar (good and broken) strung together, and small edits of good
// texts, so that most texts are near misses rather than noise.
#pragma once

#include <random>
#include <span>
#include <string>

namespace test_support::json {

// Good texts to mutate: lobby messages, a profile and a reference table.
std::span<const char* const> samples();

// Up to 40 pieces of JSON syntax, broken UTF-8 and escapes among them.
std::string random_text(std::mt19937_64& rng);
// `s` with one to four byte edits, insertions, cuts or copied spans.
std::string mutate(std::string s, std::mt19937_64& rng);
// Either of the two: one time in `random_share` a random text, else one of
// the samples mutated.
std::string random_or_mutated(std::mt19937_64& rng, int random_share);

}  // namespace test_support::json
