// The ground shade: one baked image per match that darkens the ground under
// and around what stands on it and brightens it under lights. Each placed
// model becomes a disc sized by its footprint in the asset pack's model
// sizes file (moba/models.json) and weighted by what kind of model it is;
// the bake adds the hollows, ridges and a large-scale brightness noise of
// the height field. The layered terrain material reads the image.
//
//   const auto feet = shade::footprints(root.path);
//   if (auto d = shade::occluder(name, transform, feet)) shadows.push_back(*d);
//   images.add(shade::image(land, shadows, glows));
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/battle/land/land.h"
#include "engine/transform.h"
#include "render/image.h"

namespace client::battle::shade {

// Model name to footprint radius in metres: half the larger of the model's
// x and z sizes.
using Footprints = std::map<std::string, float>;

// A disc on the ground in view coordinates: shadow or glow.
struct Disc {
    float x = 0, z = 0;
    float radius = 0;    // metres
    float strength = 0;  // 0 to 1
    bool operator==(const Disc&) const = default;
};

inline constexpr std::uint32_t image_side = 1024;

// The footprints of a sizes file's text: records without a size give none;
// any error gives the error's text.
core::Result<Footprints, std::string> parse_footprints(std::string_view text);
// `art_root`/moba/models.json; on any failure the warning "no model sizes
// for ground shading: {}" and no footprints.
Footprints footprints(const std::filesystem::path& art_root);

// How strongly a model shades the ground, by the first matching prefix of
// its name (0 for ground decals and runes, 0.18 for names no prefix fits).
float strength_of(std::string_view model);

// The shadow disc of a placed model, or nothing when it casts none (no
// strength, no footprint, or a radius of 0.05 m or less). A mirrored scale
// shades as the unmirrored one.
std::optional<Disc> occluder(std::string_view model, const engine::Transform& transform, const Footprints& feet);

// The bake: 1024 × 1024 linear RGBA8 covering exactly the land, clamped at
// its edges, with its mip chain. R ambient shade (1 open ground, down to
// 0.58), G large-scale brightness noise, B ridge exposure, A glow. The rows
// are shared among up to `threads` threads; the result does not depend on
// it.
::render::Image image(const land::Land& land, std::span<const Disc> shadows, std::span<const Disc> glows,
                      unsigned threads = 4);

}  // namespace client::battle::shade
