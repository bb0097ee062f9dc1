// The kit sheet's layout: which asset-pack models are shot, where each
// stands (rows of 14, 18 m apart, from z = 6000 on), the ground under
// them, and the camera framed from each model's recorded box.
//
//   auto models = client::kit::demo::read<client::kit::catalog::Models>(root / "moba/models.json");
//   auto names = client::kit::catalog::select(*models, launch.sheet_only);
//   auto shot = client::kit::catalog::frame(place(0), (*models)[names[0]], names[0]);
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/kit/demo/files.h"
#include "client/kit/demo/look.h"
#include "data/json/read.h"
#include "engine/transform.h"

namespace client::kit::catalog {

struct ModelInfo {
    std::optional<std::array<float, 3>> size;  // box extent, metres
    std::optional<std::array<float, 3>> low;   // lowest corner relative to the origin
    friend bool operator==(const ModelInfo&, const ModelInfo&) = default;
};

using Models = std::map<std::string, ModelInfo>;

// An object of model names to records ({"size": [...], "low": [...]} or
// [size, low], either missing or null); a name or a key given twice is an
// error for the whole file.
data::json::Read<ModelInfo> read_info(const data::json::Value& v);
data::json::Read<Models> read_models(const data::json::Value& v);

struct Shot {
    engine::Transform transform;
    std::string name;
    friend bool operator==(const Shot&, const Shot&) = default;
};

inline constexpr std::size_t per_row = 14;
inline constexpr float spacing_m = 18;
inline constexpr float origin_z = 6000;
inline constexpr std::uint32_t picture_width = 480, picture_height = 360;

// Every model when `only` is empty, else those named exactly; in byte order.
std::vector<std::string> select(const Models& models, const std::vector<std::string>& only);

// Where model i stands.
engine::Vec3 place(std::size_t i);

struct Ground {
    engine::Vec3 centre;
    float half_x = 0, half_z = 0;
    friend bool operator==(const Ground&, const Ground&) = default;
};
// The ground under n models.
Ground ground(std::size_t n);

// The camera of a model standing at `at`: from the centre of its box (2 m
// from (-1, 0, -1) when unrecorded) out along (0.55, 0.75, 0.9) by
// max(largest side, 0.6) x 1.35 + 1 metres, looking back at the centre.
Shot frame(engine::Vec3 at, const ModelInfo& info, const std::string& name);
// How far the camera stands from the box's centre.
float distance(const ModelInfo& info);

// The sheet's fixed look: the default with ACES, the fog pushed far out,
// exposure 0.4, no vignette, depth of field or occlusion, and plain curves.
demo::DemoLook sheet_look();

}  // namespace client::kit::catalog

namespace client::kit::demo {
template <>
data::json::Read<catalog::Models> parse_as<catalog::Models>(std::string_view text);
}  // namespace client::kit::demo
