#include "client/battle/shafts/stretch.h"

#include <bit>
#include <cmath>

namespace client::battle::shafts {

using engine::Vec3;

ShaftKey key_of(engine::AssetId mesh, const Shaft& s, Vec3 axis) {
    ShaftKey k;
    k.mesh = mesh;
    const float values[7] = {s.skirt_top, s.skirt_pivot, s.skirt_from, s.skirt_keep, s.low, s.high, s.factor};
    for (std::size_t i = 0; i < 7; ++i) k.values[i] = std::bit_cast<std::uint32_t>(values[i]);
    k.axis = {std::bit_cast<std::uint32_t>(axis.x), std::bit_cast<std::uint32_t>(axis.y),
              std::bit_cast<std::uint32_t>(axis.z)};
    return k;
}

std::size_t ShaftKeyHash::operator()(const ShaftKey& k) const {
    // FNV-1a over the eleven words.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    mix(k.mesh);
    for (std::uint32_t v : k.values) mix(v);
    for (std::uint32_t v : k.axis) mix(v);
    return static_cast<std::size_t>(h);
}

std::optional<render::Mesh> reshape(const render::Mesh& source, Vec3 a, const Shaft& s) {
    if (source.positions.empty()) return std::nullopt;
    render::Mesh m = source;
    for (Vec3& p : m.positions) {
        const float h = engine::dot(p, a);
        Vec3 c = p - a * h;
        const float r = std::sqrt(engine::dot(c, c));
        if (r > 0 && h <= s.skirt_top && r >= s.skirt_from) {
            const float pulled = (r - s.skirt_pivot) * s.skirt_keep + s.skirt_pivot;
            c = c * (pulled / r);
        }
        float lifted = h;
        if (h >= s.high) lifted = h + (s.factor - 1) * (s.high - s.low);
        else if (h > s.low) lifted = s.low + (h - s.low) * s.factor;
        p = c + a * lifted;
    }
    // Normals are left as they were: the stretched band's are only scaled
    // along the column, which the eye does not catch on a tower.
    return m;
}

namespace {

// Deeper than any model's node tree; a guard against a broken hierarchy.
constexpr int max_depth = 256;

engine::Quat conjugate(engine::Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

}  // namespace

void stretch(engine::Commands commands,
             engine::Query<engine::Entity, const render::Mesh3d, engine::Added<render::Mesh3d>,
                           engine::Without<Lengthened>>
                 fresh,
             engine::Query<const engine::Parent> parents, engine::Query<const Shaft> shafts,
             engine::Query<const engine::Transform> transforms, engine::ResMut<engine::Assets<render::Mesh>> meshes,
             engine::ResMut<Shafts> cache) {
    auto rotation_of = [&](engine::Entity e) {
        auto t = transforms.get(e);
        return t ? std::get<0>(*t).rotation : engine::Quat::identity();
    };
    for (auto [entity, mesh] : fresh) {
        // The rotations between the mesh and its prop, the prop's own left
        // out: the prop's up is the model's up. A Shaft on the mesh entity
        // itself does not count.
        engine::Quat r = rotation_of(entity);
        const Shaft* shaft = nullptr;
        engine::Entity at = entity;
        for (int depth = 0; depth < max_depth; ++depth) {
            auto parent = parents.get(at);
            if (!parent) break;
            at = std::get<0>(*parent).entity;
            if (auto s = shafts.get(at)) {
                shaft = &std::get<0>(*s);
                break;
            }
            r = rotation_of(at) * r;
        }
        if (!shaft) continue;
        const Vec3 axis = conjugate(r).rotate({0, 1, 0});
        const ShaftKey key = key_of(mesh.handle.id(), *shaft, axis);
        auto found = cache->meshes.find(key);
        if (found == cache->meshes.end()) {
            const render::Mesh* source = meshes->get(mesh.handle);
            if (!source) continue;
            std::optional<render::Mesh> shaped = reshape(*source, axis, *shaft);
            if (!shaped) continue;
            found = cache->meshes.emplace(key, meshes->add(std::move(*shaped))).first;
        }
        commands.entity(entity).insert(render::Mesh3d{found->second}).insert(Lengthened{});
    }
}

}  // namespace client::battle::shafts
