// Joint matrices for the skinned meshes. A pose is worked out once per set
// of joints and mesh space in a frame, and shared by every skinned entity
// that has them: the primitives of one node, and the copies hung under a
// primitive that follow its joints. It is worked out again only when a
// joint or the mesh moved, and only while some entity using it is shown;
// one that is hidden gets its pose the frame it is shown, since the skins
// run after the visibility propagation and before the renderer syncs.
#include "render/gltf/gltf.h"

#include "render/components.h"

#include <unordered_map>

namespace render::gltf {

using engine::Entity;
using engine::GlobalTransform;
using engine::World;

namespace {

constexpr Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr std::uint32_t none = UINT32_MAX;

using Pose = std::shared_ptr<std::vector<Mat4>>;

// One set of joints with its inverse bind matrices, in one mesh space, and
// the pose last worked out for it.
struct Group {
    std::vector<Entity> joints;
    std::shared_ptr<const std::vector<Mat4>> inverse_bind;
    GlobalTransform mesh;
    Pose pose;                  // what the users' SkinPose hold
    std::vector<Pose> spares;   // earlier poses, reused once nobody holds them
    std::uint64_t computed = 0; // the tick of the run that worked the pose out
    std::uint64_t visited = 0;  // the run a shown user last came by
    std::uint32_t missing = 0;  // joints without a global map then
    std::uint32_t serial = 0;   // bumped when the group is dropped
    bool in_use = false;
};

// What a skinned entity was matched to, by entity index.
struct User {
    std::uint32_t generation = 0;
    std::uint32_t group = none;
    std::uint32_t serial = 0;
    std::uint64_t matched = 0;  // the tick its SkinnedMesh was matched at
};

struct Skins {
    std::uint64_t run = 0;
    std::vector<Group> groups;
    std::vector<std::uint32_t> free;
    std::unordered_multimap<std::uint64_t, std::uint32_t> by_first_joint;
    std::vector<User> users;
};

// Groups are found by their first joint.
std::uint64_t key_of(const std::vector<Entity>& joints) {
    if (joints.empty()) return UINT64_MAX;
    return (std::uint64_t{joints[0].generation} << 32) | joints[0].index;
}

// A group of these joints already worked out in this mesh space in this
// run, or failing that (unless `shared_only`) one no shown user came by yet
// in this run, or a new one.
std::uint32_t match(Skins& s, const SkinnedMesh& sm, const GlobalTransform& mesh, bool shared_only) {
    const std::uint64_t key = key_of(sm.joints);
    auto [from, to] = s.by_first_joint.equal_range(key);
    std::uint32_t unvisited = none;
    for (auto it = from; it != to; ++it) {
        const Group& g = s.groups[it->second];
        const bool shared = g.visited == s.run && g.mesh == mesh;
        if (!shared && (shared_only || g.visited == s.run || unvisited != none)) continue;
        if (g.inverse_bind != sm.inverse_bind || g.joints != sm.joints) continue;
        if (shared) return it->second;
        unvisited = it->second;
    }
    if (shared_only) return none;
    if (unvisited != none) return unvisited;
    std::uint32_t gi;
    if (!s.free.empty()) {
        gi = s.free.back();
        s.free.pop_back();
    } else {
        gi = static_cast<std::uint32_t>(s.groups.size());
        s.groups.emplace_back();
    }
    Group& g = s.groups[gi];
    g.joints = sm.joints;
    g.inverse_bind = sm.inverse_bind;
    g.computed = 0;
    g.in_use = true;
    s.by_first_joint.emplace(key, gi);
    return gi;
}

void drop(Skins& s, std::uint32_t gi) {
    Group& g = s.groups[gi];
    auto [from, to] = s.by_first_joint.equal_range(key_of(g.joints));
    for (auto it = from; it != to; ++it)
        if (it->second == gi) {
            s.by_first_joint.erase(it);
            break;
        }
    g.joints.clear();
    g.inverse_bind.reset();
    g.pose.reset();
    g.spares.clear();
    g.in_use = false;
    ++g.serial;
    s.free.push_back(gi);
}

// Whether the pose is out of date: never worked out, another mesh space,
// or a joint that moved, appeared or went since.
bool stale(World& w, const engine::detail::Storage<GlobalTransform>& globals, const Group& g,
           const GlobalTransform& mesh) {
    if (g.computed == 0 || !(g.mesh == mesh)) return true;
    std::uint32_t missing = 0;
    for (Entity j : g.joints) {
        const std::uint32_t slot = w.alive(j) ? globals.slot(j.index) : engine::detail::absent;
        if (slot == engine::detail::absent) ++missing;
        else if (globals.changed_tick(slot) > g.computed) return true;
    }
    return missing != g.missing;
}

// A buffer for the next pose: a spare that no SkinPose holds any more, or
// a new one.
Pose fresh_buffer(Group& g) {
    for (auto it = g.spares.begin(); it != g.spares.end(); ++it)
        if (it->use_count() == 1) {
            Pose p = std::move(*it);
            g.spares.erase(it);
            return p;
        }
    return std::make_shared<std::vector<Mat4>>();
}

void compute(World& w, engine::detail::Storage<GlobalTransform>& globals, Group& g, const GlobalTransform& mesh) {
    Pose out = fresh_buffer(g);
    out->resize(g.joints.size());
    const Mat4 to_mesh = inverse_affine(matrix_of(mesh));
    std::uint32_t missing = 0;
    for (std::size_t j = 0; j < g.joints.size(); ++j) {
        const GlobalTransform* jg = w.alive(g.joints[j]) ? globals.get(g.joints[j].index) : nullptr;
        const Mat4 ibm = g.inverse_bind && j < g.inverse_bind->size() ? (*g.inverse_bind)[j] : identity;
        if (!jg) ++missing;
        (*out)[j] = jg ? multiply(to_mesh, multiply(matrix_of(*jg), ibm)) : identity;
    }
    // Two spares are enough while the users take each new pose; a user
    // hidden with an old one keeps that one to itself.
    constexpr std::size_t spares = 2;
    if (g.pose && g.spares.size() < spares) g.spares.push_back(std::move(g.pose));
    g.pose = std::move(out);
    g.mesh = mesh;
    g.missing = missing;
    g.computed = w.tick();
}

}  // namespace

void update_skins(World& w) {
    auto* skinned = w.find_storage<SkinnedMesh>();
    auto* globals = w.find_storage<GlobalTransform>();
    if (!skinned || !globals) return;
    w.init_resource<Skins>();
    Skins& s = w.resource_slot<Skins>()->value;
    ++s.run;
    auto* answers = w.find_storage<InheritedVisibility>();
    auto& poses = w.storage<SkinPose>();
    if (s.users.size() < w.index_bound()) s.users.resize(w.index_bound());
    // Straight over the store: the order does not change any pose, and a
    // battle holds tens of thousands of hidden users to pass by cheaply.
    for (std::uint32_t at = 0; at < skinned->size(); ++at) {
        const std::uint32_t index = skinned->index_at(at);
        // A hidden user keeps its last pose; a group that only hidden users
        // had is dropped, and found or made again when one is shown.
        const InheritedVisibility* answer = answers ? answers->get(index) : nullptr;
        if (answer && !answer->visible) continue;
        const GlobalTransform* placed = globals->get(index);
        if (!placed) continue;
        const Entity e = w.entity_at(index);
        const SkinnedMesh& sm = skinned->at_slot(at);
        const GlobalTransform& mesh = *placed;
        User& u = s.users[index];
        const bool matched = u.generation == e.generation && u.group != none &&
                             s.groups[u.group].serial == u.serial &&
                             skinned->changed_tick(at) <= u.matched;
        std::uint32_t gi = matched ? u.group : none;
        if (gi != none && !(s.groups[gi].mesh == mesh)) {
            // Its group's pose is for another mesh space: share one made
            // for this space in this run, else move the group along, unless
            // another user already took it there in this run.
            const std::uint32_t shared = match(s, sm, mesh, true);
            if (shared != none) gi = shared;
            else if (s.groups[gi].visited == s.run) gi = none;
        }
        if (gi == none) gi = match(s, sm, mesh, false);
        if (!matched || gi != u.group) u = {e.generation, gi, s.groups[gi].serial, w.tick()};
        Group& g = s.groups[gi];
        if (g.visited != s.run) {
            g.visited = s.run;
            if (stale(w, *globals, g, mesh)) compute(w, *globals, g, mesh);
        }
        const std::uint32_t slot = poses.slot(index);
        if (slot == engine::detail::absent) {
            w.insert(e, SkinPose{g.pose});
        } else if (poses.at_slot(slot).joints != g.pose) {
            poses.at_slot(slot).joints = g.pose;
            poses.mark_changed(slot, w.tick());
        }
    }
    for (std::uint32_t gi = 0; gi < s.groups.size(); ++gi)
        if (s.groups[gi].in_use && s.groups[gi].visited != s.run) drop(s, gi);
}

}  // namespace render::gltf
