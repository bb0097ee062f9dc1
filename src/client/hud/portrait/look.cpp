// The portrait's pure rules: the look of a unit kind, the subject of the
// selection, the camera's framing and a box's corners.
#include <cmath>

#include "client/hud/portrait/portrait.h"

namespace client::hud::portrait {

namespace {

constexpr float pi = 3.14159265358979f;

// A zero vector has no direction and would divide by zero, so it becomes -z, the way an unrotated
// camera looks.
engine::Vec3 normalised(engine::Vec3 v) {
    const float n = std::sqrt(engine::dot(v, v));
    return n > 0 ? v * (1.0f / n) : engine::Vec3{0, 0, -1};
}

// An upgrade that is not in the map counts as level 0.
std::uint32_t level_of(const protocol::FlatMap<std::string, std::uint32_t>& levels, const std::string& key) {
    const std::uint32_t* v = levels.find(key);
    return v ? *v : 0;
}

// A look that depends on no owner or unit definition. Finish, outfit and the fit flag keep their
// defaults, so `fit` does not measure such a model and the size given here stays.
PortraitLook fixed(std::string model, float size) {
    PortraitLook l;
    l.model = std::move(model);
    l.colour = "blue";
    l.size = size;
    return l;
}

}  // namespace

// Levels 1 and 2 give 2, 3 to 5 give 3, 6 to 8 give 4, 9 gives 5 and anything higher gives 6.
// Index 1 is not produced.
std::uint8_t finish_of_armour(std::uint32_t armour) {
    if (armour == 0) return 0;
    if (armour <= 2) return 2;
    if (armour <= 5) return 3;
    if (armour <= 8) return 4;
    if (armour == 9) return 5;
    return 6;
}

std::optional<PortraitLook> unit_look(const battle::scene::Scene& scene, const config::Game& game,
                                      const art::Art& art, const net::MatchInfo& info, const std::string& kind,
                                      sim::ids::Owner owner) {
    const auto model = art.unit_model(game, kind);
    if (!model) return std::nullopt;
    // Both levels stay 0 for a neutral owner, without a frame, or when the scene has no player in
    // that seat.
    std::uint32_t armour = 0, weapons = 0;
    if (scene.frame && owner.seat)
        if (const auto* player = scene.player(*owner.seat)) {
            armour = level_of(player->upgrades, "armory.armor");
            weapons = level_of(player->upgrades, "armory.weapons");
        }
    PortraitLook l;
    l.model = *model;
    l.finish = finish_of_armour(armour);
    if (!owner.seat) l.colour = "white";
    else if (*owner.seat == info.seat) l.colour = "blue";
    else {
        // The local seat was handled above, so these colours go to the other players. They repeat
        // every four seats: seat 6 gives 6 % 4 = 2, purple.
        static constexpr const char* by_seat[] = {"red", "green", "purple", "tan"};
        l.colour = by_seat[*owner.seat % 4];
    }
    const auto* def = game.world ? game.world->unit_def(kind) : nullptr;
    if (def) {
        const float radius = def->stats.radius_m;
        // A radius of 0.5 m gives 1.6 * 0.5 + 1 = 1.8 m, the same as the fallback below for a kind
        // without a definition.
        l.size = 1.6f * radius + 1.0f;
        // For these units the radius is a poor guide to the visible shape, so `fit` later replaces
        // the size with a measured one.
        l.fit = radius >= 1.2f || def->model == data::model::unit::ModelClass::Siege || def->art.has_value() ||
                def->riderless;
        l.riderless = def->riderless;
        l.spectral = def->riderless && def->summoned;
    } else {
        l.size = 1.8f;
    }
    // The outfit holds the raw levels and is part of the key. Going from armour 3 to 4 keeps
    // finish 3 but still changes the key, so `show` replaces the body.
    l.outfit = art::Outfit{armour, weapons};
    return l;
}

// The prefix selects the branch in `place`. The wonder is scaled until its largest side is 2.4 m;
// the pillar keeps its own scale, and its 3.6 m sets the framing alone.
PortraitLook wonder_look() { return fixed("prop:wonder", 2.4f); }
PortraitLook pillar_look() { return fixed("kit:Column3A", 3.6f); }

std::optional<PortraitLook> subject(const battle::scene::Scene& scene, const battle::units::Selection& selection,
                                    const config::Game& game, const art::Art& art, const net::MatchInfo& info,
                                    const selection::Focus& focus, bool island, const Inspected& inspected) {
    // On the island the battle selection is ignored. The inspected kind is shown as neutral, hence
    // white and without upgrades.
    if (island) {
        if (!inspected.name) return std::nullopt;
        return unit_look(scene, game, art, info, *inspected.name, sim::ids::Owner::neutral());
    }
    // Finds the first picked unit of the chosen kind. That unit's owner decides the colour and the
    // upgrades; ids that are no longer in the scene are skipped.
    auto units_path = [&]() -> std::optional<PortraitLook> {
        const auto kinds = selection::kinds_of(scene.units, game.kinds, selection);
        const auto kind = selection::chosen(kinds, focus.kind);
        if (!kind) return std::nullopt;
        for (const sim::ids::UnitId id : selection.picked) {
            const auto* u = scene.unit(id);
            if (!u) continue;
            const auto name = game.kinds.name(u->view.kind);
            if ((name ? *name : std::string_view("?")) == *kind)
                return unit_look(scene, game, art, info, *kind, u->view.owner);
        }
        return std::nullopt;
    };
    // Picked units win outright: even when they give no look, the building, pillars and watched
    // unit are not tried.
    if (!selection.picked.empty()) return units_path();
    // A selected building that is not the wonder has no look of its own and falls through to the
    // watched unit, passing over the pillars.
    if (selection.building) {
        const auto* b = scene.structure(*selection.building);
        if (b && b->kind == sim::state::StructureKind::Wonder) return wonder_look();
    } else if (!selection.pillars.empty()) {
        return pillar_look();
    }
    if (selection.watched_unit)
        if (const auto* u = scene.unit(*selection.watched_unit)) {
            const auto name = game.kinds.name(u->view.kind);
            if (!name) return std::nullopt;
            return unit_look(scene, game, art, info, std::string(*name), u->view.owner);
        }
    // Nothing is picked at this point, so the result is none and the frame is hidden.
    return units_path();
}

// Builds an orthonormal basis with the camera's back against dir, then converts it to a
// quaternion.
engine::Quat look_along(engine::Vec3 dir) {
    const engine::Vec3 back = normalised(dir) * -1.0f;
    engine::Vec3 right = engine::cross(engine::Vec3{0, 1, 0}, back);
    // When dir is vertical, the cross product with +y vanishes and +z takes its place. Looking
    // straight down gives right = (-1, 0, 0) and up = (0, 0, 1).
    if (engine::dot(right, right) < 1e-12f) right = engine::cross(engine::Vec3{0, 0, 1}, back);
    right = normalised(right);
    const engine::Vec3 up = engine::cross(back, right);
    // The rotation matrix's columns are right, up and back.
    const float m00 = right.x, m11 = up.y, m22 = back.z;
    // Each branch takes the root for a component that is large enough, so s stays well away from
    // zero. With no rotation the trace is 3, s is 4 and w is 1. Looking along +z the trace is -1,
    // and the m11 branch gives (0, 1, 0, 0), a half turn about y.
    const float trace = m00 + m11 + m22;
    engine::Quat q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(up.z - back.y) / s, (back.x - right.z) / s, (right.y - up.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (up.x + right.y) / s, (back.x + right.z) / s, (up.z - back.y) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(up.x + right.y) / s, 0.25f * s, (back.y + up.z) / s, (back.x - right.z) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(back.x + right.z) / s, (back.y + up.z) / s, 0.25f * s, (right.y - up.x) / s};
    }
    return q;
}

// Depends on its arguments alone. With size 2, t = 0 and no push, the eye is 2.3 m in front of the
// focus and 0.3 m above it; a full push multiplies the distance by 0.92.
engine::Transform framing(engine::Vec3 focus, float size, float t, float push) {
    const float yaw = 0.1f * std::sin(0.33f * t);
    const float k = 1 + 0.025f * std::sin(2 * pi * 0.27f * t) - 0.08f * push;
    const engine::Quat turn = engine::Quat::from_axis_angle({0, 1, 0}, yaw);
    const engine::Vec3 offset = turn.rotate({0, 0.15f * size, 1.15f * size * k});
    const engine::Vec3 bob{0, 0.02f * size * std::sin(0.5f * t), 0};
    const engine::Vec3 eye = focus + offset + bob;
    // The target follows half of the bob, so the view tilts a little as the eye rises and falls.
    return {eye, look_along(focus + bob * 0.5f - eye), {1, 1, 1}};
}

// The corners are transformed one by one, so a rotated box still gives correct extremes when `fit`
// takes their minimum and maximum.
std::array<engine::Vec3, 8> box_corners(const ::render::Aabb& box, const engine::GlobalTransform& at) {
    std::array<engine::Vec3, 8> out;
    std::size_t i = 0;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            for (const float sz : {-1.0f, 1.0f}) {
                const engine::Vec3 local = box.center + box.half_extents * engine::Vec3{sx, sy, sz};
                out[i++] = at.transform_point(local);
            }
    return out;
}

}  // namespace client::hud::portrait
