#pragma once

// The asset pack's material table ("moba/materials.json" under the art
// root): read into specs, each spec built into a standard material, and the
// three ways the pack's textures are loaded (colour, linear data, control
// data), which the pack's terrain, water and scenery use too.
//
//   auto specs = materials::read_specs(root / "moba" / "materials.json");
//   for (auto& [name, spec] : specs) handles[name] = store.add(materials::build(name, spec, server));

#include <filesystem>
#include <string>
#include <unordered_map>

#include "client/kit/materials/spec.h"
#include "core/result.h"
#include "data/json/value.h"
#include "engine/assets.h"
#include "render/image.h"
#include "render/material.h"

namespace client::kit::materials {

using Specs = std::unordered_map<std::string, MaterialSpec>;

// The table in `text`: an object of material names to specs. A repeated
// key (a material name or a spec's own key), a value of the wrong type or
// an array of the wrong length is an error, and one bad entry spoils all.
data::json::Read<Specs> parse_specs(std::string_view text);

// The table at `path`, or an empty one: a file that cannot be read is the
// warning "no kit materials at {}: {}", one that cannot be parsed the error
// "cannot parse {}: {}".
Specs read_specs(const std::filesystem::path& path);

// A texture path of the table as an asset path: relative to the art root,
// with "." and ".." resolved. Absolute paths and paths that leave the root
// are refused, with why.
core::Result<std::string, std::string> texture_path(const std::string& given);

// The standard material of one spec (not yet added to the store); starts
// the loads of its textures. A texture path that texture_path refuses is
// left out with a warning naming it.
::render::StandardMaterial build(const std::string& name, const MaterialSpec& spec, engine::AssetServer& server);

// How each of the three loads samples its image.
::render::ImageSettings colour_settings();
::render::ImageSettings linear_settings();
::render::ImageSettings control_settings();

// A texture loaded as colour (sRGB, repeating), as linear data such as a
// normal map (repeating), or as control data such as a weight or height map
// (clamped, no anisotropy). Each returns at once; the load goes on in the
// background, once per path and kind.
engine::Handle<::render::Image> colour(engine::AssetServer& server, const std::string& path);
engine::Handle<::render::Image> linear(engine::AssetServer& server, const std::string& path);
engine::Handle<::render::Image> control(engine::AssetServer& server, const std::string& path);

}  // namespace client::kit::materials
