/*
 * Produces test texts for JSON readers, drawing every choice from the random engine the caller
 * passes in. A text is either syntax pieces strung together or a well-formed sample with a few
 * small edits. No state is kept besides constant tables, so a run is governed by the caller's
 * seed; adding or removing a draw shifts all texts that follow.
 */
#include "data/json/json_texts.h"

#include <vector>

namespace test_support::json {

// The array is static, so the returned span stays valid after the call.
std::span<const char* const> samples() {
    static const char* const texts[] = {
        R"({"type":"welcome","heroes":["Ilsa","Orm"],"player":"0123456789abcdef0123456789abcdef"})",
        R"({"type":"hero_select","seconds":20.5,"seat":1,"lineup":[{"seat":0,"name":"A","hero":null,"bot":false},[1,"B","Orm",true]]})",
        R"({"type":"connect","match_id":18446744073709551615,"seat":1,"server":"127.0.0.1:1","token":"QUJD","lineup":[]})",
        R"({"type":"ended","match_id":3,"winner":null})",
        R"({"type":"found","seconds":1e1,"humans":2})",
        R"({"type":"hello","name":"Ada","player":null,"protocol":13,"data":9007199254740993})",
        R"({"type":"queue","bots_after_s":30.0})",
        R"({"type":"pick","hero":"\u00e9\ud83d\udc09"})",
        "{\n  \"player\": null,\n  \"volume\": 0.7,\n  \"resolution\": [\n    1280,\n    720\n  ],\n  \"keys\": {\"a\": \"A\"}\n}",
        R"({"source":"S","factions":{"g":{"units":{"u":["A","x",0,0,0,0,1,2,0,0,0,1.5,3,1,{"m":{"h":2}}]}}}})",
    };
    return texts;
}

std::string random_text(std::mt19937_64& rng) {
    static const std::vector<std::string> pieces = {
        "{", "}", "[", "]", ",", ":", "\"", "\"a\"", "\"type\"", "\\", "\\u", "d800", "\\udc00", "00e9", "0", "1",
        "9", "-", ".", "e", "E", "+", "true", "false", "null", "tru", " ", "\n", "\t", "\r", "\xC3\xA9", "\xFF",
        "\xED\xA0\x80", "\xF0\x9F\x90\x89", "\x01", "x", "\"left\"", "\"queued\"", "\"seat\"", "256", "1.5",
        "1e39", "\"volume\"", "\"units\""};
    std::string out;
    // Gives 0 to 39 pieces, so the empty text can occur too.
    const int n = int(rng() % 40);
    for (int i = 0; i < n; ++i) out += pieces[rng() % pieces.size()];
    return out;
}

std::string mutate(std::string s, std::mt19937_64& rng) {
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size. That is valid for an insertion at the end but not for
        // changing a byte, hence the bounds checks in the cases below.
        const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 4) {
        case 0: if (at < s.size()) s[at] = char(rng()); break;
        // The literal holds 14 characters, matching the modulus; "\\0" in it is a backslash and a
        // digit zero.
        case 1: s.insert(at, 1, "{}[],:\"\\0-e. x"[rng() % 14]); break;
        // Removes one to three bytes; erase stops at the end of the text by itself.
        case 2: if (at < s.size()) s.erase(at, 1 + rng() % 3); break;
        // Copies up to seven bytes from a random start. The substring is a separate string, so
        // inserting it into its own source is fine.
        default: if (!s.empty()) s.insert(at, s.substr(rng() % s.size(), rng() % 8)); break;
        }
    }
    return s;
}

std::string random_or_mutated(std::mt19937_64& rng, int random_share) {
    // The share is a divisor and must not be zero. With 1 every text is random, with 2 about half
    // are.
    if (rng() % random_share == 0) return random_text(rng);
    const auto texts = samples();
    return mutate(texts[rng() % texts.size()], rng);
}

}  // namespace test_support::json
