// Edits of a whole mesh: placing it, joining two, and smoothing normals.
#include "render/mesh.h"

#include <cmath>

namespace render {

namespace {

Vec3 normalised(Vec3 v, Vec3 fallback) {
    const float len = std::sqrt(dot(v, v));
    if (!(len > 0.0f) || !std::isfinite(len)) return fallback;
    return v * (1.0f / len);
}

// The attributes a mesh carries, by name, for the merge's error text.
struct Attribute {
    const char* name;
    bool here, there;
};

}  // namespace

void Mesh::transform(const engine::Transform& placement) {
    const Vec3 s = placement.scale;
    // Normals follow the inverse transpose of the scale: the cofactors
    // (which need no division, so a flat scale cannot blow up), turned
    // round when the scale mirrors.
    const Vec3 cof{s.y * s.z, s.x * s.z, s.x * s.y};
    const float det = s.x * s.y * s.z;
    const float flip = det < 0 ? -1.0f : 1.0f;
    for (Vec3& p : positions) p = placement.rotation.rotate(p * s) + placement.translation;
    for (Vec3& n : normals) {
        const Vec3 turned = placement.rotation.rotate(n);
        n = normalised(placement.rotation.rotate(n * cof * flip), turned);
    }
}

std::optional<MergeError> Mesh::merge(const Mesh& other) {
    // An attribute missing on one side would leave the joined mesh with
    // arrays of two lengths; refuse rather than make up values.
    const Attribute attributes[] = {
        {"normals", !normals.empty(), !other.normals.empty()},
        {"texture coordinates", !uvs.empty(), !other.uvs.empty()},
        {"second texture coordinates", !uvs2.empty(), !other.uvs2.empty()},
        {"vertex colours", !colors.empty(), !other.colors.empty()},
        {"joints", !joints.empty(), !other.joints.empty()},
        {"joint weights", !weights.empty(), !other.weights.empty()},
    };
    for (const Attribute& a : attributes) {
        if (a.here != a.there)
            return MergeError{std::string("the meshes differ in their vertex attributes: ") + a.name + " on " +
                              (a.here ? "the first" : "the second") + " only"};
    }
    if (!valid() || !other.valid()) return MergeError{"a mesh's attribute arrays or indices do not agree"};
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    uvs2.insert(uvs2.end(), other.uvs2.begin(), other.uvs2.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    joints.insert(joints.end(), other.joints.begin(), other.joints.end());
    weights.insert(weights.end(), other.weights.begin(), other.weights.end());
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
    return std::nullopt;
}

void Mesh::compute_smooth_normals() {
    std::vector<Vec3> sum(positions.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Unnormalised: its length is twice the triangle's area.
        const Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
        for (std::uint32_t v : {a, b, c}) sum[v] = sum[v] + n;
    }
    normals.resize(positions.size());
    for (std::size_t v = 0; v < positions.size(); ++v) normals[v] = normalised(sum[v], Vec3{0, 1, 0});
}

}  // namespace render
