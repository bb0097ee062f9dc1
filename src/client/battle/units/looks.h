// What unit bodies look like without a model: the body class of a unit
// kind (its primitive shape, size, height and turn rate), the team colours,
// and the shared cache of primitive meshes and plain coloured materials
// that buildings and scenery use too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "client/config/game.h"
#include "engine/engine.h"
#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"
#include "sim/ids.h"

namespace client::battle::units {

enum class BodyClass : std::uint8_t { foot, mounted, siege, big };

struct Build {
    BodyClass cls = BodyClass::foot;
    float size = 1.0f;           // s: the primitive's uniform scale
    float height_factor = 0.85f; // × s: the centre above the ground
    float turn_rate = 9.424778f; // radians per second
};

// The body class and size of a kind; an unknown kind is foot of size 1.
Build build_of(const data::model::unit::UnitDef* def);
Build build_of(const config::Game& game, std::uint16_t kind);
// The primitive shape of a class before scaling.
render::Mesh primitive(BodyClass cls);

// The team colour (sRGB, alpha 1): own units blue whatever their seat,
// neutral grey, others by seat modulo 4.
render::Color team_colour(const sim::ids::Owner& owner, std::uint8_t local_seat);
// The seat table alone (red, green, purple, tan), by seat modulo 4.
render::Color seat_colour(std::uint8_t seat);
render::Color own_colour();
// The colour's name, which is also the name of the models' team-colour
// texture: "blue" for the local seat, else red, green, purple, tan by seat & 3.
const char* seat_colour_name(std::uint8_t seat, std::uint8_t local_seat);

// The cache key of a colour: sRGB × 255 truncated and clamped, red |
// green << 8 | blue << 16; alpha is not part of it.
std::uint32_t colour_key(const render::Color& srgb);

struct Looks {
    std::map<std::uint8_t, engine::Handle<render::Mesh>> meshes;
    std::map<std::uint32_t, engine::Handle<render::StandardMaterial>> materials;

    // The plain material of an sRGB colour (roughness 0.8), made once.
    engine::Handle<render::StandardMaterial> material(const render::Color& srgb,
                                                      engine::Assets<render::StandardMaterial>& store);
    // The primitive mesh of a class, made once.
    engine::Handle<render::Mesh> mesh(BodyClass cls, engine::Assets<render::Mesh>& store);
};

// Where a unit's health bar floats: (height, width).
std::pair<float, float> bar_place(const config::Game& game, const std::string& kind);

}  // namespace client::battle::units
