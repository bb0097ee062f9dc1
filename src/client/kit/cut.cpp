// The two derived models share the file of another: a barricade's stake is
// its most upright piece, a banner's pole what rises above the plinth.
#include <cmath>
#include <limits>

#include "client/kit/unpack.h"
#include "core/num.h"

namespace client::kit {

namespace {

using engine::Vec3;

// Stands for "no points": as a lean it loses to any real piece, and as a height it marks an empty
// list.
constexpr float far_below = std::numeric_limits<float>::max();

float lowest_y(const Points& points) {
    float y = far_below;
    for (const Vec3& p : points) y = core::num::fmin(y, p.y);
    return y;
}

// How far a piece leans: horizontal run over height, from its first lowest
// point to its last highest one.
float lean_of(const Points& points) {
    if (points.empty()) return far_below;
    Vec3 bottom = points.front(), top = points.front();
    for (const Vec3& p : points) {
        if (p.y < bottom.y) bottom = p;
        if (p.y >= top.y) top = p;
    }
    // A piece 2 m high that shifts 0.1 m sideways leans 0.05. The 0.001 floor avoids dividing by
    // zero for a flat piece, which then leans heavily: a run of 0.5 gives 500.
    const float run = std::hypot(top.x - bottom.x, top.z - bottom.z);
    return run / core::num::fmax(top.y - bottom.y, 0.001f);
}

// Scale, then rotation, then translation. This brings the points of each part into the model's
// space, where heights and feet can be compared.
Vec3 placed(const engine::Transform& t, Vec3 p) { return t.rotation.rotate(t.scale * p) + t.translation; }

}  // namespace

// Flags exactly one piece unless the list is empty. On equal leans the earlier piece stays, and
// total_cmp keeps the order defined even for NaN.
std::vector<bool> upright(const std::vector<Points>& lists) {
    std::vector<bool> flags(lists.size(), false);
    if (lists.empty()) return flags;
    std::size_t best = 0;
    float best_lean = lean_of(lists[0]);
    for (std::size_t i = 1; i < lists.size(); ++i) {
        const float lean = lean_of(lists[i]);
        if (core::num::total_cmp(lean, best_lean) < 0) best = i, best_lean = lean;
    }
    flags[best] = true;
    return flags;
}

std::vector<bool> plinth_free(const std::vector<Points>& lists) {
    std::vector<bool> flags;
    flags.reserve(lists.size());
    for (const Points& points : lists) {
        bool high = false;
        // One point at 0.6 or higher keeps the whole piece, including whatever of it reaches
        // lower; nothing is sliced at that height. An empty piece is dropped.
        for (const Vec3& p : points) high = high || p.y >= 0.6f;
        flags.push_back(high);
    }
    return flags;
}

Vec3 stake_foot(const Points& points) {
    if (points.empty()) return {0, far_below, 0};
    // Summed in double to limit rounding. The list from cut holds triangle corners, so a vertex
    // shared by several triangles weighs in once for each.
    double x = 0, z = 0;
    for (const Vec3& p : points) x += p.x, z += p.z;
    const double n = static_cast<double>(points.size());
    return {static_cast<float>(x / n), lowest_y(points), static_cast<float>(z / n)};
}

// x and z stay 0, so the pole is only moved vertically and keeps its horizontal place.
Vec3 pole_foot(const Points& points) { return {0, lowest_y(points), 0}; }

// Splits each part's mesh into shells, keeps those the mask flags and moves what is left so that
// its foot lies at the origin. parts is replaced only at the very end, so every false return
// leaves it as it was.
bool cut(std::vector<Part>& parts, Mask mask, Foot foot, engine::Assets<render::Mesh>& meshes,
         const Dissector& dissector) {
    std::vector<Part> fresh;
    Points kept;
    for (const Part& part : parts) {
        const render::Mesh* mesh = meshes.get(part.mesh);
        if (!mesh) return false;
        auto shells = dissector.shells(*mesh);
        if (!shells) return false;
        std::vector<Points> lists;
        lists.reserve(shells->size());
        for (const battle::dissect::Shell& shell : *shells) {
            Points points;
            points.reserve(shell.triangles.size() * 3);
            for (const battle::dissect::Triangle& tri : shell.triangles)
                for (std::uint32_t i : tri) {
                    // Shells name vertices of this very mesh; one that does
                    // not means the mesh cannot be cut.
                    if (i >= mesh->positions.size()) return false;
                    points.push_back(placed(part.transform, mesh->positions[i]));
                }
            lists.push_back(std::move(points));
        }
        // The mask sees the shells of one part at a time, so upright picks one stake per part, not
        // one for the whole model.
        const std::vector<bool> flags = mask(lists);
        std::vector<battle::dissect::Triangle> triangles;
        for (std::size_t s = 0; s < shells->size(); ++s) {
            // A flag list shorter than the shells drops the remainder instead of reading past its
            // end.
            if (s >= flags.size() || !flags[s]) continue;
            triangles.insert(triangles.end(), (*shells)[s].triangles.begin(), (*shells)[s].triangles.end());
            kept.insert(kept.end(), lists[s].begin(), lists[s].end());
        }
        // A part with nothing kept disappears from the result; that is a failure only if it
        // happens to all of them.
        if (triangles.empty()) continue;
        auto piece = dissector.sub_mesh(*mesh, triangles, Vec3{});
        if (!piece) return false;
        // The copy keeps the transform, node tag and material; only the mesh is exchanged.
        Part copy = part;
        copy.mesh = meshes.add(std::move(*piece));
        fresh.push_back(std::move(copy));
    }
    if (fresh.empty()) return false;
    // One foot is taken over the kept points of all parts, and the same shift for each preserves
    // their relative positions. Translation is applied last in placed, so subtracting there moves
    // the foot exactly to the origin: a pole starting at y = 0.6 comes down to 0.
    const Vec3 origin = foot(kept);
    for (Part& p : fresh) p.transform.translation = p.transform.translation - origin;
    parts = std::move(fresh);
    return true;
}

}  // namespace client::kit
