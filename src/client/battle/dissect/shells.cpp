/*
 * Splits a mesh into its connected shells and builds new meshes out of chosen triangles. Positions
 * are rounded to a grid and numbered by the Welder, triangles then join those numbers in a
 * union-find, and each resulting set becomes one shell. Shell triangles keep the vertex numbers of
 * the mesh they came from, so sub_mesh must be given that same mesh. Two helpers serve the
 * callers: a walk over an entity's children and the number of shells a damage stage takes away.
 * The same mesh always gives the same shells in the same order, which the callers' shell indices
 * rely on.
 */
#include "client/battle/dissect/shells.h"

#include <algorithm>

#include "core/num.h"

namespace client::battle::dissect {

namespace {

using Key = std::array<std::int64_t, 3>;

// Spreads every input bit over the whole word. The table uses only the low bits of the hash, and
// neighbouring grid keys would otherwise crowd into neighbouring slots.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb33fe1a85ec9ull;
    h ^= h >> 33;
    return h;
}

// Chained with a different multiplier per axis, so that swapping coordinates generally changes the
// hash.
std::uint64_t hash_key(const Key& k) {
    std::uint64_t h = mix(static_cast<std::uint64_t>(k[0]));
    h = mix(h ^ static_cast<std::uint64_t>(k[1]) * 0x9e3779b97f4a7c15ull);
    return mix(h ^ static_cast<std::uint64_t>(k[2]) * 0xbf58476d1ce4e5b9ull);
}

// Canonical ids of weld keys in order of first appearance: an open
// addressing table, as a structure mesh hashes thousands of vertices.
class Welder {
public:
    // The capacity is a power of two, as the mask requires, and at least twice the expected count:
    // 1000 gives 2048. The table never grows, so at most expected distinct keys may be added; the
    // spare slots are what ends a probe.
    explicit Welder(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected * 2) cap *= 2;
        slots_.assign(cap, Slot{});
        mask_ = cap - 1;
        keys_.reserve(expected);
    }

    std::uint32_t id_of(const Key& key) {
        std::size_t i = hash_key(key) & mask_;
        while (true) {
            Slot& s = slots_[i];
            if (s.id == empty) {
                s.id = static_cast<std::uint32_t>(keys_.size());
                keys_.push_back(key);
                return s.id;
            }
            // Slots hold only ids, so the full key is compared here. Different keys that land on
            // the same slot move on to the next one.
            if (keys_[s.id] == key) return s.id;
            i = (i + 1) & mask_;
        }
    }

    std::size_t distinct() const { return keys_.size(); }

private:
    // Cannot clash with a real id, since shells_of turns away meshes with more than UINT32_MAX
    // vertices and ids start at 0.
    static constexpr std::uint32_t empty = UINT32_MAX;
    struct Slot {
        std::uint32_t id = empty;
    };
    std::vector<Slot> slots_;
    std::vector<Key> keys_;
    std::size_t mask_ = 0;
};

std::uint32_t find(std::vector<std::uint32_t>& parent, std::uint32_t x) {
    while (parent[x] != x) {
        // Points each visited node at its grandparent, which shortens the path for later lookups
        // without a second pass or recursion.
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// Whether a per-vertex array has one entry per vertex (or none at all).
template <class T>
bool fits(const std::vector<T>& values, std::size_t vertices) {
    return values.empty() || values.size() == vertices;
}

// An absent attribute stays absent. Otherwise from must have one entry per vertex, which sub_mesh
// has checked with fits before calling.
template <class T>
void gather(const std::vector<T>& from, const std::vector<std::uint32_t>& kept, std::vector<T>& to) {
    if (from.empty()) return;
    to.reserve(kept.size());
    for (std::uint32_t i : kept) to.push_back(from[i]);
}

}  // namespace

// Rounds to thousandths: 1.2341 and 1.2344 both become 1234 and weld. It is a grid and not a
// distance test, so 1.2344 and 1.2346 fall on 1234 and 1235 and stay apart.
std::int64_t weld_key(float c) { return core::num::sat_cast<std::int64_t>(core::num::round_half_away(c * 1000.0f)); }

// No value means the mesh cannot be split; an empty list means it is valid but has no complete
// triangle. Callers treat the two separately.
std::optional<std::vector<Shell>> shells_of(const ::render::Mesh& mesh) {
    const std::vector<engine::Vec3>& positions = mesh.positions;
    if (positions.empty()) return std::nullopt;
    const std::size_t vertices = positions.size();
    if (vertices > UINT32_MAX) return std::nullopt;

    // Triangles: consecutive triples, a tail of one or two left out; a mesh
    // without indices is read as consecutive vertex triples.
    const bool indexed = !mesh.indices.empty();
    const std::size_t count = indexed ? mesh.indices.size() : vertices;
    auto index = [&](std::size_t k) { return indexed ? mesh.indices[k] : static_cast<std::uint32_t>(k); };
    const std::size_t triangles = count / 3;
    // An index past the vertex list would make the weld table read out of
    // bounds: such a mesh cannot be split.
    if (indexed)
        for (std::size_t k = 0; k < triangles * 3; ++k)
            if (index(k) >= vertices) return std::nullopt;

    std::vector<Shell> out;
    if (triangles == 0) return out;

    Welder welder(vertices);
    std::vector<std::uint32_t> canon(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        const engine::Vec3 p = positions[v];
        // Vertices at one position share an id even when the mesh repeats them for different
        // normals or texture coordinates. Without this, every hard edge or seam would break a
        // solid part into loose faces.
        canon[v] = welder.id_of({weld_key(p.x), weld_key(p.y), weld_key(p.z)});
    }

    std::vector<std::uint32_t> parent(welder.distinct());
    for (std::uint32_t i = 0; i < parent.size(); ++i) parent[i] = i;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t ra = find(parent, canon[index(3 * t)]);
        const std::uint32_t rb = find(parent, canon[index(3 * t + 1)]);
        // The first corner's root takes over the other two. It remains a root throughout, so when
        // a corner is already in its set the assignment changes nothing.
        parent[rb] = ra;
        const std::uint32_t rc = find(parent, canon[index(3 * t + 2)]);
        parent[rc] = ra;
    }

    // Group by root; groups come out in ascending root order.
    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<std::uint32_t> group_of_root(parent.size(), none);
    std::vector<std::uint32_t> roots;
    std::vector<std::vector<Triangle>> groups;
    // A second pass, because roots are final only after all triangles have been joined.
    for (std::size_t t = 0; t < triangles; ++t) {
        const Triangle tri{index(3 * t), index(3 * t + 1), index(3 * t + 2)};
        const std::uint32_t r = find(parent, canon[tri[0]]);
        if (group_of_root[r] == none) {
            group_of_root[r] = static_cast<std::uint32_t>(groups.size());
            roots.push_back(r);
            groups.emplace_back();
        }
        groups[group_of_root[r]].push_back(tri);
    }
    std::vector<std::uint32_t> order(groups.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Each group has its own root, so there are no ties and the order is fully determined.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return roots[a] < roots[b]; });

    out.reserve(groups.size());
    for (std::uint32_t g : order) {
        Shell shell;
        shell.triangles = std::move(groups[g]);
        engine::Vec3 sum{};
        for (const Triangle& tri : shell.triangles)
            for (std::uint32_t v : tri) sum = sum + positions[v];
        // The centre is the mean over triangle corners, so a vertex shared by several triangles
        // counts once for each of them.
        const float corners = 3.0f * static_cast<float>(shell.triangles.size());
        shell.centre = {sum.x / corners, sum.y / corners, sum.z / corners};
        out.push_back(std::move(shell));
    }
    return out;
}

// Builds a compact mesh holding only the vertices the triangles use, moved so that centre becomes
// the origin. Gives none when an attribute array does not match the vertex count, when joints and
// weights differ in length, or when a triangle points past the vertices.
std::optional<::render::Mesh> sub_mesh(const ::render::Mesh& mesh, std::span<const Triangle> triangles,
                                     engine::Vec3 centre) {
    const std::size_t vertices = mesh.positions.size();
    if (!fits(mesh.normals, vertices) || !fits(mesh.uvs, vertices) || !fits(mesh.uvs2, vertices) ||
        !fits(mesh.colors, vertices) || !fits(mesh.joints, vertices) || !fits(mesh.weights, vertices) ||
        mesh.joints.size() != mesh.weights.size())
        return std::nullopt;

    constexpr std::uint32_t unseen = UINT32_MAX;
    std::vector<std::uint32_t> renumber(vertices, unseen);
    std::vector<std::uint32_t> kept;
    ::render::Mesh out;
    out.indices.reserve(triangles.size() * 3);
    for (const Triangle& tri : triangles)
        for (std::uint32_t old : tri) {
            if (old >= vertices) return std::nullopt;
            // A vertex gets its new number on first use. Triangles (7, 3, 9) and (9, 3, 4) keep
            // vertices 7, 3, 9, 4 and become indices 0, 1, 2 and 2, 1, 3.
            if (renumber[old] == unseen) {
                renumber[old] = static_cast<std::uint32_t>(kept.size());
                kept.push_back(old);
            }
            out.indices.push_back(renumber[old]);
        }

    out.positions.reserve(kept.size());
    for (std::uint32_t i : kept) out.positions.push_back(mesh.positions[i] - centre);
    // Every attribute is gathered through the same kept list as the positions, so entry i of each
    // array describes the same vertex.
    gather(mesh.normals, kept, out.normals);
    gather(mesh.uvs, kept, out.uvs);
    gather(mesh.uvs2, kept, out.uvs2);
    gather(mesh.colors, kept, out.colors);
    gather(mesh.joints, kept, out.joints);
    gather(mesh.weights, kept, out.weights);
    return out;
}

// Appends everything below root, parents before their children, without root itself and without
// clearing out. A bastion is skipped with its whole subtree, so a building's cut leaves it alone,
// while a bastion passed as root is walked normally.
void descendants(engine::Entity root, const ChildrenOf& children, const IsBastion& bastion,
                 std::vector<engine::Entity>& out) {
    for (engine::Entity child : children(root)) {
        if (bastion(child)) continue;
        out.push_back(child);
        descendants(child, children, bastion, out);
    }
}

// Stage 1 takes 16 percent and any later stage 38 percent, rounded: of 10 shells 2 and then 4. The
// count never falls as the stage rises, so each stage's removals contain the previous ones. Beyond
// stage 2 it stays the same, and no further pieces come off.
std::size_t shed_count(std::size_t n, std::size_t stage) {
    if (n < 4 || stage == 0) return 0;
    const float f = stage == 1 ? 0.16f : 0.38f;
    const float product = static_cast<float>(n) * f;
    const auto rounded = core::num::sat_cast<std::uint64_t>(core::num::round_half_away(product));
    return static_cast<std::size_t>(std::min<std::uint64_t>(n, rounded));
}

}  // namespace client::battle::dissect
