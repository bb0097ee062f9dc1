#pragma once

// What callers put on an asset-pack prop, and what the kit puts on it and
// its part children. A prop is an entity with `KitProp` and a transform;
// the kit loads the named model once and gives the prop one child per part.

#include <optional>
#include <string>

#include "engine/assets.h"
#include "engine/transform.h"
#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::kit {

// This entity shows the asset-pack model of that name; its transform places
// the model's origin.
struct KitProp {
    std::string name;
    friend bool operator==(const KitProp&, const KitProp&) = default;
};

// Every part material of the prop multiplied by this colour.
struct KitTint {
    ::render::Color colour;
    friend bool operator==(const KitTint&, const KitTint&) = default;
};

// Every part material of the prop made a flat glowing one of this colour;
// wins over KitTint.
struct KitGlow {
    ::render::Color colour;
    friend bool operator==(const KitGlow&, const KitGlow&) = default;
};

// The prop's parts never cast shadows.
struct Shadeless {
    friend bool operator==(const Shadeless&, const Shadeless&) = default;
};

// The prop's parts always cast shadows (unless Shadeless is there too).
struct Caster {
    friend bool operator==(const Caster&, const Caster&) = default;
};

// The prop has received its part children.
struct Dressed {
    friend bool operator==(const Dressed&, const Dressed&) = default;
};

// A part child that came from a node named "Pivot", "Crystal" or "Ring":
// the tag and the transform the child received when dressed, from which the
// turret animation rebuilds its pose every frame.
struct KitNode {
    std::string tag;
    engine::Transform rest;
    friend bool operator==(const KitNode&, const KitNode&) = default;
};

// One drawable piece of a prepared model, placed relative to the model's
// origin; its material is always one of the kit's own (or the fallback).
struct Part {
    engine::Transform transform;
    std::optional<std::string> node;
    engine::Handle<::render::Mesh> mesh;
    engine::Handle<::render::StandardMaterial> material;
};

}  // namespace client::kit
