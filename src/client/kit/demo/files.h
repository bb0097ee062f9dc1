// The demo scene's two files under the art root, "moba/demo1.json" (where
// the pack's models, lights and effects stand) and "moba/cameras.json"
// (the camera paths), and the one reader every review file goes through.
//
//   auto scene = client::kit::demo::read<SceneFile>(root / "moba/demo1.json");   // logs its failure
//   auto paths = client::kit::demo::read<Paths>(root / "moba/cameras.json");
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/kit/demo/look.h"
#include "data/json/read.h"

namespace client::kit::demo {

struct Placement {
    std::optional<std::string> model;  // none: a light or an effect alone
    std::string kind;
    std::array<float, 3> t{};
    std::array<float, 4> r{0, 0, 0, 1};  // quaternion x, y, z, w as written
    std::array<float, 3> s{1, 1, 1};
    friend bool operator==(const Placement&, const Placement&) = default;
};

struct SceneFile {
    std::vector<Placement> placements;
    friend bool operator==(const SceneFile&, const SceneFile&) = default;
};

struct Sample {
    float time = 0;  // seconds along the path
    std::array<float, 3> t{};
    std::array<float, 4> r{0, 0, 0, 1};
    friend bool operator==(const Sample&, const Sample&) = default;
};

// Path name to its samples in file order; a name given twice is refused.
using Paths = std::map<std::string, std::vector<Sample>>;

// The glow lights of placements, by their kind (exact text).
struct Glow {
    std::string_view kind;
    float r, g, b;  // sRGB
    float factor;
    float range_m;
};
inline constexpr Glow glows[] = {
    {"Campfire", 1, 0.39f, 0, 1, 5.32f},
    {"Lantern1", 1, 0.69f, 0.49f, 0.5f, 6},
    {"Fire_and_Light", 1, 0.6f, 0.35f, 0.55f, 3},
};
const Glow* glow_of(std::string_view kind);

data::json::Read<SceneFile> read_scene(const data::json::Value& v);
data::json::Read<Paths> read_paths(const data::json::Value& v);

// Parses text as one of the review records (SceneFile, Paths, DemoLook,
// and the kit sheet's model list, which declares its own).
template <class T>
data::json::Read<T> parse_as(std::string_view text);

template <>
data::json::Read<SceneFile> parse_as<SceneFile>(std::string_view text);
template <>
data::json::Read<Paths> parse_as<Paths>(std::string_view text);
template <>
data::json::Read<DemoLook> parse_as<DemoLook>(std::string_view text);

// The review files are a few hundred kilobytes at most.
inline constexpr std::uintmax_t max_review_bytes = 16u << 20;

// The file as text parsed as T; on failure the error "cannot read {path}:
// {why}" or "cannot parse {path}: {message}" is logged and nothing is
// returned.
template <class T>
std::optional<T> read(const std::filesystem::path& path);

// Logs and returns nothing for a text that does not parse; shared by the
// instantiations of read.
std::optional<std::string> read_logged(const std::filesystem::path& path);
void parse_failed(const std::filesystem::path& path, const data::json::ReadError& e);

template <class T>
std::optional<T> read(const std::filesystem::path& path) {
    auto text = read_logged(path);
    if (!text) return std::nullopt;
    auto parsed = parse_as<T>(*text);
    if (!parsed) {
        parse_failed(path, parsed.error());
        return std::nullopt;
    }
    return std::move(*parsed);
}

}  // namespace client::kit::demo
