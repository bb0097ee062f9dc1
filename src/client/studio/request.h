// A studio request: one JSON file dropped into the studio folder that asks
// for one picture of the frozen match and says how to stage it. This file
// holds the record, its strict reader and the names of the files a request
// turns into (the done file, the error file and the picture).
//
//   auto req = client::studio::read_request(R"({"place": "gate", "hud": false})");
//   if (!req) write error file: req.error().message();   // "... at line 1 column 9"
//   const auto png = folder / client::studio::picture_name(req->name, request_path);
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/render/tune.h"
#include "data/json/read.h"

namespace client::studio {

using Pair = std::array<float, 2>;    // a match point (metres) unless said otherwise
using Triple = std::array<float, 3>;

struct Crown {
    std::string name;
    float progress = 0;  // 0 to 1, clamped where it is shown
    bool operator==(const Crown&) const = default;
};

struct Aim {
    std::string power;
    Pair at{};
    bool operator==(const Aim&) const = default;
};

struct Bloom {
    std::string power;
    Pair at{};
    std::uint8_t seat = 0;
    bool operator==(const Bloom&) const = default;
};

struct Walk {
    std::uint32_t level = 0;
    std::uint64_t pedestal = 0;
    bool operator==(const Walk&) const = default;
};

// The fields in the order of the array form; an optional field that is not
// set (missing or null) changes nothing when the request is staged.
struct Request {
    std::string name;  // the shot's name; empty: taken from the file's name
    std::optional<std::string> place;
    std::optional<Pair> focus;
    std::optional<Triple> world;  // view coordinates: x, height, z
    std::optional<float> distance;
    std::optional<float> pitch_deg;
    std::optional<float> fov_deg;
    std::optional<render::LookTune> look;
    std::optional<bool> fog;
    std::optional<bool> hud;
    std::optional<float> run_s;
    std::optional<double> settle_s;
    std::optional<std::uint32_t> island;
    std::optional<std::string> march;
    std::optional<std::string> select;
    std::optional<std::string> shop;
    std::optional<std::string> inspect;
    bool mend = false;
    std::optional<Crown> crown;
    std::optional<std::string> zap;
    std::optional<std::string> spell;
    std::optional<std::string> cast;
    bool avatar = false;
    std::optional<float> lift;
    bool bows = false;
    std::optional<Aim> aim;
    bool fire = false;
    bool traits = false;
    std::optional<std::uint32_t> reach;
    bool woods = false;
    std::optional<Bloom> bloom;
    std::optional<std::string> health_bars;
    bool level_up = false;
    std::vector<std::string> buy;
    std::optional<Triple> wreck;  // match x, y and a health share
    std::optional<bool> labels;
    bool leave = false;
    std::optional<std::string> report;
    std::optional<Pair> flag;
    std::optional<Pair> marker_compare;
    bool fight = false;
    bool boss = false;
    std::optional<bool> game_menu;
    bool tale = false;
    std::optional<std::uint64_t> choose;
    std::optional<Pair> stroll;
    std::optional<std::uint32_t> stroll_level;
    std::optional<Pair> rally;
    std::optional<std::uint8_t> conquer;
    std::optional<Walk> walk;
    std::optional<std::vector<std::uint8_t>> loading_preview;
    bool quit = false;

    // Seconds from staging (or the end of the run) to the picture.
    double settle() const { return settle_s.value_or(default_settle_s); }
    static constexpr double default_settle_s = 0.8;

    bool operator==(const Request&) const = default;
};

inline constexpr std::size_t request_fields = 52;
// The keys in declaration order, as the array form orders its values.
const std::array<std::string_view, request_fields>& request_keys();

// An object of the keys (unknown ones skipped, a known one twice refused
// with "duplicate field `{}`") or an array of the values in field order,
// trailing ones left off. Unsigned fields take whole numbers in range only;
// pairs and triples are arrays of exactly that many; null leaves an
// optional field unset. The "look" value is read as a look-tuning file is.
data::json::Read<Request> read_request(const data::json::Value& v);
data::json::Read<Request> read_request(std::string_view text);

// Whether the studio takes the file: its name ends in ".req.json" (case
// matters; ".req.json" alone counts).
bool is_request(const std::filesystem::path& path);

// The request's path with its last extension replaced: shot1.req.json
// becomes shot1.req.done and shot1.req.error.
std::filesystem::path done_path(const std::filesystem::path& request);
std::filesystem::path error_path(const std::filesystem::path& request);

// The shot name of a request without one: its file name with every
// ".req.json" taken out (cam.req.json is "cam", a.req.json.req.json is "a").
std::string name_from_file(const std::filesystem::path& request);

// The picture's file name inside the studio folder: only the last path
// component of the shot name counts, so "../x" still writes x.png in the
// folder; an empty, "." or ".." name, or one holding a NUL, becomes "shot".
std::string picture_name(std::string_view shot);

}  // namespace client::studio
