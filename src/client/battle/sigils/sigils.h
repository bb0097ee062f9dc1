// Power sigils on the battlefield: the sigil material over the standard
// material, the disc draped over the ground, the `Sigils` resource with its
// material cache, and the aiming sigil that lies under the pointer while a
// point power is armed.
//
// Each (power, colour) pair has one cached material for the battle. A sigil
// entity draws with its own copy of it, whose only difference is the tag:
// animating a sigil writes that word and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/sigils/pattern.h"
#include "client/config/game.h"
#include "client/hud/abilities/abilities.h"
#include "engine/engine.h"
#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::sigils {

// The renderer, whichever headers came before.
namespace render = ::render;

// The uniform record: linear rgb and opacity; rings, spokes, petals,
// twist; star points, runes, inner, spin.
struct SigilShape {
    Vec4f colour{1, 1, 1, 1};
    Vec4f shape{};
    Vec4f detail{};
    bool operator==(const SigilShape&) const = default;
};

struct SigilLook {
    SigilShape look;
    std::uint32_t tag = 0;  // this copy's animation word

    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};

using SigilMaterial = render::Extended<render::StandardMaterial, SigilLook>;

// The sigil material of a look: white, unlit, blended, both faces.
SigilMaterial sigil_material(const SigilShape& look);

struct Sigils {
    struct LastAim {
        std::string power;
        engine::Vec3 at;
    };
    struct AimEntity {
        engine::Entity entity;
        engine::Handle<render::Mesh> mesh;
    };
    struct Key {
        std::string power;
        std::uint32_t srgb = 0;  // four 8-bit sRGB channels, red highest
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::string>{}(k.power) ^ (std::size_t{k.srgb} * 0x9E3779B97F4A7C15ull);
        }
    };

    std::optional<LastAim> last_aim;
    std::optional<AimEntity> aim;
    std::unordered_map<Key, engine::Handle<SigilMaterial>, KeyHash> cache;

    // The cached material of (power, colour); on a miss one is made with
    // this opacity, which then holds for the key for the whole battle.
    engine::Handle<SigilMaterial> material(const data::model::GameData& data, const std::string& power,
                                           render::Color linear, float opacity,
                                           engine::Assets<SigilMaterial>& materials);
};

// Four 8-bit sRGB channels of a linear colour, red in the highest byte.
std::uint32_t srgb_key(render::Color linear);

inline constexpr std::size_t drape_vertices = 897;
inline constexpr std::size_t drape_indices = 5184;

// A disc of radius `radius` round `centre` following the ground 7 cm above
// it (never below -0.63 m): positions relative to the centre across the
// ground and absolute in height, for an entity at (centre.x, 0, centre.z).
render::Mesh drape(const land::Land& land, engine::Vec3 centre, float radius);

// The radius a cast of the power covers: its largest effect radius, at
// least 0.8 m for a unit's cast and 1.5 m otherwise; 0.8 m or 4 m for a
// power the data lacks.
float cast_radius(const data::model::GameData& data, const std::string& power, bool unit_cast);

// A power's charge as the aiming sigil shows it, from the local hero's
// power bar: (share charged, charging or ready); a power the bar does not
// list shows ready.
std::pair<float, Mode> charge(std::span<const hud::abilities::Ability> bar, const data::model::GameData& data,
                              const std::string& power);

// Marks the aiming sigil.
struct Aim {
    bool operator==(const Aim&) const = default;
};

// On a sigil entity: its own copy of the cached material, which carries
// its tag.
struct SigilInstance {
    engine::Handle<SigilMaterial> material;  // the copy drawn
    engine::Handle<SigilMaterial> source;    // the cached material it copies
    bool operator==(const SigilInstance&) const = default;
};

// Every battle starts with an empty cache and no aiming sigil.
void reset(engine::ResMut<Sigils> sigils);

void aim(engine::Commands commands, engine::Res<orders::Pointer> pointer, engine::Res<scene::Scene> scene,
         engine::Res<config::Game> game, engine::OptRes<land::Land> land, engine::ResMut<Sigils> sigils,
         engine::ResMut<engine::Assets<render::Mesh>> meshes,
         engine::ResMut<engine::Assets<SigilMaterial>> materials,
         engine::Query<SigilInstance, engine::Transform, engine::Visibility, render::MeshMaterial<SigilMaterial>> entities);

// Registers the material kind and the resource.
struct SigilsPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::sigils
