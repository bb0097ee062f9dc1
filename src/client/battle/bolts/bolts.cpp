/*
 * Builds lightning as plain triangle strips on the CPU and runs each bolt from its spawning to its
 * removal. Striking spawns an entity with an empty mesh; each frame the age picks a shape variant,
 * a jagged path is derived from seed and variant, and ribbons for the path, its branches and the
 * end star are appended to one set of buffers. Because the random numbers are hashed from seed and
 * index, no generator state is carried between frames. The look resource must exist before
 * anything can strike.
 */
#include "client/battle/bolts/bolts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/states/app_state.h"
#include "engine/state.h"

namespace client::battle::bolts {

namespace {

float length(Vec3 v) { return std::sqrt(engine::dot(v, v)); }

// v / |v|, or the fallback when 1 / |v| is no finite normal number.
Vec3 unit_or(Vec3 v, Vec3 fallback) {
    // A zero vector gives an infinite inverse and an overflowing length gives 0; neither is
    // normal, so both end in the fallback, as does NaN.
    const float inv = 1.0f / length(v);
    return std::isnormal(inv) ? v * inv : fallback;
}

std::uint64_t splitmix(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::array<float, 4> glow{0.55f, 0.72f, 1.0f, 0.35f};

// The material blends premultiplied: a strip's colour carries its alpha
// in its light, so a fading strip both dims and uncovers.
std::array<float, 4> premultiplied(std::array<float, 4> c, float alpha) {
    return {c[0] * alpha, c[1] * alpha, c[2] * alpha, alpha};
}

}  // namespace

// Shifting by 40 leaves 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24
// and 1 itself is never returned.
float unit(std::uint32_t high, std::uint32_t low) {
    const std::uint64_t x = (static_cast<std::uint64_t>(high) << 32) | low;
    return static_cast<float>(splitmix(x) >> 40) * 0x1p-24f;
}

::render::StandardMaterial material() {
    ::render::StandardMaterial m;
    m.base_color = ::render::Color{3.2f, 4.4f, 7.0f, 1.0f};
    m.emissive = ::render::Color::black();
    m.alpha_mode = ::render::AlphaMode::premultiplied;
    m.unlit = true;
    m.double_sided = true;
    m.culling = ::render::Culling::none;
    m.perceptual_roughness = 0.5f;
    return m;
}

namespace {

// The jagged path into `points`, with `next` as scratch; both keep their
// room between calls.
void jagged_into(std::vector<Vec3>& points, std::vector<Vec3>& next, Vec3 from, Vec3 to, std::uint32_t seed,
                 std::uint32_t variant, std::uint32_t levels) {
    const Vec3 d = to - from;
    const float L = length(d);
    const Vec3 a = unit_or(d, {0, 1, 0});
    // s and w span the plane across the bolt, so displacements push points sideways and not along
    // it. A vertical bolt makes the cross product zero, and the x axis takes its place.
    const Vec3 s = unit_or(engine::cross(a, {0, 1, 0}), {1, 0, 0});
    const Vec3 w = unit_or(engine::cross(s, a), {0, 1, 0});
    points.assign({from, to});
    // The first displacement is 12% of the length within 0.15 to 1.1: a length of 5 gives 0.6, a
    // length of 20 would give 2.4 and is held at 1.1.
    float m = std::min(1.1f, std::max(0.15f, 0.12f * L));
    // Each variant owns 4096 random indices and each level 512 of them. Up to eight levels the
    // blocks stay apart, so no two midpoints of one seed share a number.
    std::uint32_t base = variant * 4096u;
    for (std::uint32_t level = 0; level < levels; ++level) {
        next.clear();
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const auto j = static_cast<std::uint32_t>(next.size());
            const float c0 = 2.0f * unit(seed, base + j + 1) - 1.0f;
            const float c1 = 2.0f * unit(seed, base + j) - 1.0f;
            next.push_back(points[k]);
            next.push_back((points[k] + points[k + 1]) * 0.5f + (w * c0 + s * c1) * m);
        }
        // The loop pushes each segment's start and its displaced midpoint, so the last point has
        // to be added here. The two ends are copied and never moved.
        next.push_back(points.back());
        std::swap(points, next);
        // Finer levels bend less: 0.6 is followed by 0.33 and then about 0.18.
        m *= 0.55f;
        base += 512u;
    }
}

}  // namespace

std::vector<Vec3> jagged(Vec3 from, Vec3 to, std::uint32_t seed, std::uint32_t variant, std::uint32_t levels) {
    std::vector<Vec3> points, scratch;
    jagged_into(points, scratch, from, to, seed, variant, levels);
    return points;
}

void ribbon(Buffers& out, const std::vector<Vec3>& line, Vec3 camera, const Strip& strip) {
    const std::size_t n = line.size();
    if (n < 2) return;
    // Indices start at the vertices already present, which lets several strips share one set of
    // buffers.
    auto b = static_cast<std::uint32_t>(out.positions.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour, so adjoining
        // segments share their edge vertices without a gap. At the ends the point itself stands in
        // for the absent neighbour.
        const Vec3 t = unit_or(line[std::min(i + 1, n - 1)] - line[i == 0 ? 0 : i - 1], {0, 1, 0});
        const Vec3 v = unit_or(camera - line[i], {0, 0, 1});
        const Vec3 side = unit_or(engine::cross(t, v), {1, 0, 0});
        out.positions.push_back(line[i] - side * (strip.width / 2));
        out.positions.push_back(line[i] + side * (strip.width / 2));
        out.colours.push_back(strip.colour);
        out.colours.push_back(strip.colour);
    }
    // Each segment makes two triangles from its four vertices, and b moves on by the two vertices
    // of a point. Three points give 6 vertices and 12 indices.
    for (std::size_t k = 0; k + 1 < n; ++k, b += 2)
        out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
}

float brightness(float age, std::uint32_t seed, std::uint32_t variant) {
    // Halfway through, at 0.16 s, f is 0.5 and the fade g about 0.41. A negative age makes f
    // exceed 1 and is held at full strength. The random factors depend on the variant and not on
    // the age, so the flicker jumps only when the shape does.
    const float f = std::max(0.0f, 1.0f - age / life_s);
    const float g = f > 1.0f ? 1.0f : std::pow(f, 1.3f);
    const float spike = unit(seed, 64u * variant + 62u) > 0.8f ? 1.35f : 1.0f;
    return std::min(1.0f, (0.55f + 0.45f * unit(seed, 64u * variant + 63u)) * g * spike);
}

std::pair<float, float> power(float b) {
    const float c = std::clamp(b, 0.0f, 1.0f);
    return {0.65f * c + 0.35f, 0.45f * c + 0.55f};
}

std::uint32_t variant_at(float age) {
    const double k = std::trunc(static_cast<double>(age) / static_cast<double>(step_s));
    // The negated test also catches NaN, and the cap below keeps the cast in range. An age of 0.1
    // s gives 2.22 steps and so variant 2.
    if (!(k > 0)) return 0;
    return k >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(k);
}

void shape_into(::render::Mesh& mesh, const Bolt& bolt, float age, Vec3 camera) {
    // The paths' room is kept from bolt to bolt and frame to frame.
    thread_local std::vector<Vec3> path, branch, scratch;
    const std::uint32_t k = variant_at(age);
    const std::uint32_t seed = bolt.seed;
    jagged_into(path, scratch, bolt.from, bolt.to, seed, k, 5);
    const auto [light, wide] = power(bolt.brightness);
    const float I = brightness(age, seed, k) * light;

    // Filled in the mesh's own arrays, which keep their room.
    Buffers out;
    // Until the swaps at the end the mesh holds only empty arrays, so a return in between would
    // leave it without geometry.
    std::swap(out.positions, mesh.positions);
    std::swap(out.colours, mesh.colors);
    std::swap(out.indices, mesh.indices);
    out.positions.clear();
    out.colours.clear();
    out.indices.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    // A wide faint glow goes in first and a white core a sixth as wide after it, along the same
    // path.
    ribbon(out, path, camera, {0.42f * wide, premultiplied(glow, glow[3] * I)});
    ribbon(out, path, camera, {0.07f * wide, premultiplied({1, 1, 1, 1}, I)});

    const std::size_t n = path.size();
    const float M = length(path.front() - path.back());
    for (std::uint32_t i = 0; i < 2; ++i) {
        // Five levels give 33 points, so r runs from 9 to 22 and a branch leaves the middle part
        // of the path, not its ends.
        const auto r = static_cast<std::size_t>((0.3f + 0.4f * unit(seed, 64u * k + i + 44u)) * static_cast<float>(n - 1));
        if (r >= n) continue;
        // The y part lies between -0.8 and -0.4 before scaling, so a branch always heads downward.
        const Vec3 d = unit_or({2.0f * unit(seed, 64u * k + i + 48u) - 1.0f, -(0.4f + 0.4f * unit(seed, 64u * k + i + 52u)),
                                2.0f * unit(seed, 64u * k + i + 56u) - 1.0f},
                               {0, -1, 0});
        const float len = (0.2f + 0.2f * unit(seed, 64u * k + i + 60u)) * M;
        // The changed seed and a variant that differs per branch and step keep the branches from
        // repeating the main path's bends.
        jagged_into(branch, scratch, path[r], path[r] + d * len, seed ^ 0xB0Bu, i + 3u * k, 3);
        ribbon(out, branch, camera, {0.252f * wide, premultiplied(glow, glow[3] * 0.6f * I)});
        ribbon(out, branch, camera, {0.049f * wide, premultiplied({1, 1, 1, 1}, 0.6f * I)});
    }

    const float Z = 0.9f * wide;
    const Vec3 v = unit_or(camera - bolt.to, {1, 0, 0});
    const Vec3 A = unit_or(engine::cross(v, {0, 1, 0}), {1, 0, 0});
    const Vec3 B = engine::cross(A, v);
    // A and B are perpendicular to the view direction, and the two sums lie at 45 degrees between
    // them. Four strips centred on the end point thus form an eight-rayed star facing the camera.
    for (const Vec3 d : {A, unit_or(A + B, A), B, unit_or(B - A, B)}) {
        branch.assign({bolt.to - d * (Z / 2), bolt.to + d * (Z / 2)});
        ribbon(out, branch, camera, {0.18f * Z, premultiplied({1, 1, 1, 1}, I)});
    }

    std::swap(out.positions, mesh.positions);
    std::swap(out.colours, mesh.colors);
    std::swap(out.indices, mesh.indices);
}

::render::Mesh shape(const Bolt& bolt, float age, Vec3 camera) {
    ::render::Mesh mesh;
    shape_into(mesh, bolt, age, camera);
    return mesh;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::StandardMaterial>> materials) {
    if (!materials) return;
    commands.insert_resource(BoltLook{materials->add(material())});
}

void strike(engine::Commands& commands, const BoltLook& look, engine::Assets<::render::Mesh>& meshes,
            const Spec& spec, float brightness) {
    auto mesh = meshes.add(::render::Mesh{});
    // The vertices are already in world coordinates, so the transform stays at identity; moving
    // the entity would shift the bolt off its end points.
    commands.spawn(Bolt{mesh, spec.from, spec.to, spec.time, spec.seed, brightness}, ::render::Mesh3d{mesh},
                   ::render::MeshMaterial<::render::StandardMaterial>{look.material}, engine::Transform{},
                   engine::GlobalTransform{}, engine::Visibility::inherited, ::render::NotShadowCaster{},
                   ::render::NotShadowReceiver{}, engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

void crackle(engine::Commands commands, engine::Res<engine::Time> time,
             engine::Query<const engine::GlobalTransform, engine::With<camera::RtsCamera>> cameras,
             engine::ResMut<engine::Assets<::render::Mesh>> meshes, engine::Query<engine::Entity, const Bolt> bolts) {
    const float now = static_cast<float>(time->elapsed_secs());
    // Used as the eye when there is no strategy camera; otherwise the first one found decides.
    Vec3 eye{0, 50, 0};
    for (auto [g] : cameras) {
        eye = g.translation;
        break;
    }
    for (auto [entity, bolt] : bolts) {
        const float age = now - bolt.born;
        if (age > life_s) {
            // The mesh was added to the store for this bolt alone, so it goes together with the
            // entity.
            meshes->remove(bolt.mesh.id());
            commands.entity(entity).despawn();
            continue;
        }
        // A bolt struck for a later moment (a storm's later strokes) waits
        // unseen until then.
        if (age < 0) continue;
        ::render::Mesh* mesh = meshes->get_mut(bolt.mesh.id());
        if (!mesh) continue;
        shape_into(*mesh, bolt, age, eye);
    }
}

}  // namespace client::battle::bolts
