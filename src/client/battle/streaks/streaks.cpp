/*
 * Draws the trails behind missiles as camera-facing ribbons, all gathered in one mesh. follow()
 * spawns a Streak for a missile; draw() then records the missile's position, drops points that are
 * too old and rebuilds the whole mesh, since both the fading and the view direction change over
 * time. prepare() must have inserted the StreakLook before anything is drawn. A streak outlives
 * its missile until its last point has expired.
 */
#include "client/battle/streaks/streaks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/battle/missiles/missiles.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::battle::streaks {

namespace {

namespace rr = ::render;
using engine::Vec3;

// Kept here, inline: the ribbons of every projectile in flight take three
// of these per point each frame.
inline Vec3 unit_or(Vec3 v, Vec3 fallback) {
    // A zero vector makes the inverse infinite and an infinite one makes it 0; neither is a normal
    // number, so both take the fallback.
    const float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::isnormal(inv) ? v * inv : fallback;
}

inline Vec3 across(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Whether v / |v| is a finite normal vector: exactly when |v|^2 is above 0
// and finite.
inline bool normalisable(float length2) { return length2 > 0 && length2 < std::numeric_limits<float>::infinity(); }

// The unit vector across the travel and the view: normalised (T x V) for
// the unit travel T and view V (each up when it has no length), else x.
// Normalising T and V first only scales T x V, so the common case
// normalises once; a product too small or large to normalise takes the
// long way.
inline Vec3 side_of(Vec3 travel, Vec3 view) {
    const float lt = engine::dot(travel, travel), lv = engine::dot(view, view);
    if (normalisable(lt) && normalisable(lv)) {
        const Vec3 c = across(travel, view);
        const float lc = engine::dot(c, c);
        if (normalisable(lc)) return c * (1.0f / std::sqrt(lc));
    }
    return unit_or(across(unit_or(travel, {0, 1, 0}), unit_or(view, {0, 1, 0})), {1, 0, 0});
}

engine::DespawnOnExit<states::AppState> in_game() { return {states::AppState::InGame}; }

}  // namespace

// White and unlit, so the ribbon's look comes from its vertex colours alone. Both faces are drawn,
// as a ribbon may turn either one to the camera.
rr::StandardMaterial material() {
    rr::StandardMaterial m;
    m.base_color = rr::Color::linear(1, 1, 1, 1);
    m.alpha_mode = rr::AlphaMode::premultiplied_additive;
    m.unlit = true;
    m.double_sided = true;
    m.culling = rr::Culling::none;
    return m;
}

// Appends to whatever the mesh already holds and returns the part it added. Fewer than two points
// span no surface: the range then has its start but no vertices or indices.
Range ribbon_into(rr::Mesh& mesh, const std::deque<Point>& points, const Look& look) {
    Range r;
    r.first_vertex = static_cast<std::uint32_t>(mesh.positions.size());
    r.first_index = static_cast<std::uint32_t>(mesh.indices.size());
    const std::size_t n = points.size();
    if (n < 2) return r;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = points[i];
        // The travel direction runs from the previous point to the next one, which smooths the
        // bends; at either end the point itself stands in for the missing neighbour.
        const Vec3 s = side_of(points[std::min(i + 1, n - 1)].position - points[i == 0 ? 0 : i - 1].position,
                               look.camera - p.position);
        // Falls from 1 for a fresh point to 0 at the end of its life. Width follows it directly
        // and alpha by its square, so at half life the ribbon is half as wide with a quarter of
        // the alpha.
        const float fade = std::clamp(1.0f - (look.now - p.at) / look.life, 0.0f, 1.0f);
        const Vec3 h = s * (look.width * 0.5f * fade);
        const std::array<float, 4> c{look.colour[0], look.colour[1], look.colour[2], look.colour[3] * fade * fade};
        mesh.positions.push_back(p.position - h);
        mesh.positions.push_back(p.position + h);
        mesh.colors.push_back(c);
        mesh.colors.push_back(c);
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        // Indices count from the start of the shared mesh, so the ribbon's own first vertex has to
        // be added.
        const std::uint32_t b = r.first_vertex + 2 * i;
        mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    r.vertices = static_cast<std::uint32_t>(2 * n);
    r.indices = static_cast<std::uint32_t>(6 * (n - 1));
    return r;
}

rr::Mesh ribbon(const std::deque<Point>& points, const Look& look) {
    rr::Mesh m;
    ribbon_into(m, points, look);
    return m;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<rr::Mesh>> meshes,
             engine::OptResMut<engine::Assets<rr::StandardMaterial>> materials) {
    if (!meshes || !materials) return;
    commands.insert_resource(StreakLook{materials->add(material()), meshes->add(rr::Mesh{})});
}

void follow(engine::Commands& commands, const StreakLook&, engine::Assets<rr::Mesh>&, engine::Entity missile,
            const Shape& shape) {
    // The shape holds the four colour values first, then the width, then the life.
    Streak s;
    s.missile = missile;
    s.colour = {shape[0], shape[1], shape[2], shape[3]};
    s.width = shape[4];
    s.life = shape[5];
    commands.spawn(std::move(s), in_game());
}

void draw(engine::Commands commands, engine::Res<engine::Time> time, engine::OptRes<StreakLook> look,
          engine::ResMut<engine::Assets<rr::Mesh>> meshes, Cameras cameras, Flying flying,
          engine::Query<engine::Entity, Streak> streaks, engine::Query<engine::Entity, engine::With<Sheet>> sheets) {
    if (!look) return;
    // Looked up for reading first; mutable access is taken only once there is something to redraw.
    // With no streaks left but old geometry still in the mesh, the function goes on and empties
    // it.
    const rr::Mesh* shared = meshes.read().get(look->mesh.id());
    if (!shared) return;
    // Nothing to draw and nothing drawn: the mesh is left untouched.
    if (streaks.count() == 0 && shared->positions.empty()) return;

    Look l;
    l.now = static_cast<float>(time->elapsed_secs());
    // The camera position is used only when there is exactly one camera; otherwise the placeholder
    // stays.
    l.camera = no_camera;
    if (cameras.count() == 1)
        for (auto [g] : cameras) l.camera = g.translation;

    rr::Mesh* mesh = meshes->get_mut(look->mesh.id());
    mesh->positions.clear();
    mesh->colors.clear();
    mesh->indices.clear();
    mesh->normals.clear();
    mesh->uvs.clear();
    for (auto [entity, streak] : streaks) {
        Streak& s = streak.get();
        auto at = flying.get(s.missile);
        // A missile that no longer exists adds no point, so its trail stops growing and runs out
        // from the tail.
        if (at) s.points.push_back({l.now, std::get<0>(*at).translation});
        while (!s.points.empty() && l.now - s.points.front().at > s.life) s.points.pop_front();
        if (s.points.empty()) {
            s.range = {};
            // The streak goes only when its points have run out and its missile is gone.
            if (!at) commands.entity(entity).despawn();
            continue;
        }
        l.colour = s.colour;
        l.width = s.width;
        l.life = s.life;
        s.range = ribbon_into(*mesh, s.points, l);
    }
    // One entity shows the shared mesh for all streaks, so it is spawned only when none exists. It
    // goes on leaving the match, and the next match's first streak brings a new one.
    if (sheets.count() == 0 && streaks.count() > 0)
        commands.spawn(Sheet{}, rr::Mesh3d{look->mesh}, rr::MeshMaterial<rr::StandardMaterial>{look->material},
                       engine::Transform{}, engine::GlobalTransform{}, engine::Visibility::inherited,
                       rr::NotShadowCaster{}, rr::NotShadowReceiver{}, in_game());
}

}  // namespace client::battle::streaks
