/*
 * Turns a planned piece into an entity that lives until the match is left. The first letter of the
 * name picks the route: a KitProp that names its model, or a SceneRoot with a scene from the art
 * library. The transform helpers below share one turning direction, so planners can mix them.
 */
#include "client/island/props/put.h"

#include <cmath>

#include "client/kit/components.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

namespace client::island::props {

namespace {
engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }
}  // namespace

bool kit_name(std::string_view name) { return !name.empty() && name.front() >= 'A' && name.front() <= 'Z'; }

bool put(engine::Commands& commands, const art::Art& art, const art::GltfStore& models, std::string_view name,
         const engine::Transform& transform) {
    if (kit_name(name)) {
        commands.spawn(kit::KitProp{std::string(name)}, transform, render::Visibility::inherited, on_exit());
        return true;
    }
    const auto prop = art.prop(name, models);
    if (!prop) return false;
    commands.spawn(render::gltf::SceneRoot{prop->first}, transform, render::Visibility::inherited, on_exit());
    return true;
}

bool put(engine::Commands& commands, const art::Art& art, const art::GltfStore& models, const Piece& piece) {
    // Only this branch uses the tint; an art prop, or a piece without one, goes through the
    // untinted overload.
    if (piece.tint && kit_name(piece.name)) {
        commands.spawn(kit::KitProp{piece.name}, kit::KitTint{*piece.tint}, piece.transform,
                       render::Visibility::inherited, on_exit());
        return true;
    }
    return put(commands, art, models, piece.name, piece.transform);
}

engine::Transform placed(engine::Vec3 at, float turn, float scale) {
    engine::Transform t = engine::Transform::from_translation(at);
    t.rotation = engine::Quat::from_axis_angle({0, 1, 0}, turn);
    t.scale = {scale, scale, scale};
    return t;
}

// Turns the same way as placed(): (0, 0, 1) turned by 90° becomes (1, 0, 0).
engine::Vec3 turned(engine::Vec3 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

engine::Vec3 flat_unit(engine::Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.z * v.z);
    // The zero vector has dot product 0 with any finite direction, so it never blocks a place in
    // ring() or plan().
    if (!(len > 0) || !std::isfinite(len)) return {};
    return {v.x / len, 0, v.z / len};
}

}  // namespace client::island::props
