#include "data/json/json_texts.h"

#include <vector>

namespace test_support::json {

std::string random_text(std::mt19937_64& rng) {
    static const std::vector<std::string> pieces = {
        "{", "}", "[", "]", ",", ":", "\"", "\"a\"", "\"type\"", "\\", "\\u", "d800", "\\udc00", "00e9", "0", "1",
        "9", "-", ".", "e", "E", "+", "true", "false", "null", "tru", " ", "\n", "\t", "\r", "\xC3\xA9", "\xFF",
        "\xED\xA0\x80", "\xF0\x9F\x90\x89", "\x01", "x", "\"left\"", "\"queued\"", "\"seat\"", "256", "1.5",
        "1e39", "\"volume\"", "\"units\""};
    std::string out;
    const int n = int(rng() % 40);
    for (int i = 0; i < n; ++i) out += pieces[rng() % pieces.size()];
    return out;
}

std::string mutate(std::string s, std::mt19937_64& rng) {
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 4) {
        case 0: if (at < s.size()) s[at] = char(rng()); break;
        case 1: s.insert(at, 1, "{}[],:\"\\0-e. x"[rng() % 14]); break;
        case 2: if (at < s.size()) s.erase(at, 1 + rng() % 3); break;
        default: if (!s.empty()) s.insert(at, s.substr(rng() % s.size(), rng() % 8)); break;
        }
    }
    return s;
}

std::string random_or_mutated(std::mt19937_64& rng, std::span<const char* const> samples, int random_share) {
    if (rng() % random_share == 0) return random_text(rng);
    return mutate(samples[rng() % samples.size()], rng);
}

}  // namespace test_support::json
