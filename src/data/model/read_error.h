// Why a game-data record could not be read: the message a modder sees and
// the path from the document root to the offending value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace data::model {

struct Segment {
    enum class Kind : std::uint8_t { Key, Index, Unnamed };
    Kind kind = Kind::Unnamed;
    std::string key;        // Key: a field key, a map key or a variant's text form
    std::uint64_t index = 0;  // Index: a list or array element

    static Segment named(std::string k) { return {Kind::Key, std::move(k), 0}; }
    static Segment at(std::uint64_t i) { return {Kind::Index, {}, i}; }
    static Segment unnamed() { return {Kind::Unnamed, {}, 0}; }
    bool operator==(const Segment&) const = default;
};

using Path = std::vector<Segment>;

// Display form of a path: keys joined by ".", an element index in brackets
// straight after the segment before it, "?" for a segment that cannot be
// named, and "." for the root itself (levels.3.islands[0].units[2]).
std::string display(const Path& path);

struct ReadError {
    std::string message;
    Path path;

    std::string path_text() const { return display(path); }
    bool operator==(const ReadError&) const = default;
};

}  // namespace data::model
