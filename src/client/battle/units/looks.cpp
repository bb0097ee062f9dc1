/*
 * Sizes, colours and caches the plain bodies that stand in for models. A unit definition becomes a
 * Build, whose class picks the primitive and whose size and height factor also place the health
 * bar. Colours start from the owner: neutral first, then the local seat, then the seat table.
 * Looks keeps one mesh per class and one material per colour key, so repeated requests return the
 * same handle and add nothing to the asset stores.
 */
#include "client/battle/units/looks.h"

#include <algorithm>
#include <cmath>

#include "client/battle/shapes/shapes.h"
#include "client/view/seats.h"
#include "core/num.h"

namespace client::battle::units {

using data::model::unit::ModelClass;

// Height factors are half the height of the shapes in `primitive`: the boxes' 1.3 and 1.0 halve to
// 0.65 and 0.5, and the capsules give 0.35 + 0.5 = 0.85 and 0.7 + 0.8 = 1.5. Change both together,
// or bodies float or sink.
Build build_of(const data::model::unit::UnitDef* def) {
    if (!def) return {};
    Build b;
    b.size = std::fmax(2.0f * def->stats.radius_m, 0.6f);
    // Radius outranks the model class: a cavalry kind of radius 1.2 is big, with size 2.4, and
    // never reaches the switch.
    if (def->stats.radius_m >= 1.2f) {
        b.cls = BodyClass::big;
        b.height_factor = 1.5f;
        b.turn_rate = 4.18879f;
        return b;
    }
    switch (def->model) {
    case ModelClass::LightCavalry:
    case ModelClass::HeavyCavalry:
    case ModelClass::CavalryArcher:
    case ModelClass::MountedMage:
        b.cls = BodyClass::mounted;
        b.height_factor = 0.65f;
        b.turn_rate = 6.2831853f;
        break;
    case ModelClass::Siege:
        b.cls = BodyClass::siege;
        b.height_factor = 0.5f;
        b.turn_rate = 1.91986f;
        break;
    default:
        break;
    }
    return b;
}

Build build_of(const config::Game& game, std::uint16_t kind) {
    auto name = game.kinds.name(kind);
    if (!name || !game.world) return {};
    return build_of(game.world->unit_def(std::string(*name)));
}

render::Mesh primitive(BodyClass cls) {
    switch (cls) {
    case BodyClass::mounted: return shapes::box(0.7f, 1.3f, 1.6f);
    case BodyClass::siege: return shapes::box(1.4f, 1.0f, 2.0f);
    case BodyClass::big: return shapes::capsule(0.7f, 0.8f);
    case BodyClass::foot: break;
    }
    return shapes::capsule(0.35f, 0.5f);
}

render::Color own_colour() {
    constexpr view::SeatColour c = view::own_seat_colour;
    return {c.r, c.g, c.b, 1.0f};
}

render::Color seat_colour(std::uint8_t seat) {
    const view::SeatColour c = view::other_seat_colour(seat);
    return {c.r, c.g, c.b, 1.0f};
}

const char* seat_colour_name(std::uint8_t seat, std::uint8_t local_seat) {
    static constexpr const char* names[4] = {"red", "green", "purple", "tan"};
    return seat == local_seat ? "blue" : names[seat & 3];
}

render::Color team_colour(const sim::ids::Owner& owner, std::uint8_t local_seat) {
    // Neutral has to be ruled out first, because the next lines dereference the seat.
    if (owner.is_neutral()) return {0.60f, 0.60f, 0.60f, 1.0f};
    if (*owner.seat == local_seat) return own_colour();
    return seat_colour(*owner.seat);
}

std::uint32_t colour_key(const render::Color& c) {
    auto byte = [](float v) { return std::uint32_t{core::num::sat_cast<std::uint8_t>(std::fmin(v * 255.0f, 255.0f))}; };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16;
}

engine::Handle<render::StandardMaterial> Looks::material(const render::Color& srgb,
                                                         engine::Assets<render::StandardMaterial>& store) {
    // Alpha is outside the key, so colours differing only in alpha share the material made for the
    // first of them.
    const std::uint32_t key = colour_key(srgb);
    auto it = materials.find(key);
    if (it != materials.end()) return it->second;
    render::StandardMaterial m;
    m.base_color = render::Color::srgb(srgb.r, srgb.g, srgb.b, srgb.a);
    m.perceptual_roughness = 0.8f;
    return materials.emplace(key, store.add(m)).first->second;
}

engine::Handle<render::Mesh> Looks::mesh(BodyClass cls, engine::Assets<render::Mesh>& store) {
    const auto key = static_cast<std::uint8_t>(cls);
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    return meshes.emplace(key, store.add(primitive(cls))).first->second;
}

std::pair<float, float> bar_place(const config::Game& game, const std::string& kind) {
    const Build b = game.world ? build_of(game.world->unit_def(kind)) : Build{};
    // Twice the centre height is the body's top, and the bar floats 0.6 above it: a default Build
    // gives 1.7 + 0.6 = 2.3.
    return {2.0f * b.height_factor * b.size + 0.6f, std::fmax(b.size, 1.0f)};
}

}  // namespace client::battle::units
