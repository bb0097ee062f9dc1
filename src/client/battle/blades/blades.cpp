/*
 * Finds the weapon mesh under each unit body by its node name and records where that weapon's tip
 * has been. The search walks the child hierarchy of bodies that carry neither marker component and
 * leaves one of the two behind once it has an answer. Sampling then reads the stored mesh entity's
 * global transform and appends world positions to the deque in Blade, the one piece of state both
 * systems share.
 */
#include "client/battle/blades/blades.h"

#include <cmath>
#include <string>
#include <vector>

namespace client::battle::blades {

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The descendants of `root` breadth first, `root` itself left out.
void descendants(engine::Entity root, engine::Query<const engine::Children>& children, std::vector<engine::Entity>& out) {
    out.clear();
    auto kids = children.get(root);
    if (!kids) return;
    out.insert(out.end(), std::get<0>(*kids).entities.begin(), std::get<0>(*kids).entities.end());
    // The vector is both result and queue: children appended here are visited by later turns of
    // this loop. Indexing stays valid when insert reallocates, where an iterator would not.
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto more = children.get(out[i]);
        if (more) out.insert(out.end(), std::get<0>(*more).entities.begin(), std::get<0>(*more).entities.end());
    }
}

float length(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

bool is_blade(std::string_view name) {
    const std::string l = lowered(name);
    return l.find("weapon") != std::string::npos && l.find("staff") == std::string::npos &&
           l.find("bow") == std::string::npos;
}

engine::Vec3 tip_of(const render::Aabb& box) {
    const engine::Vec3 c = box.center, h = box.half_extents;
    engine::Vec3 u;
    float e = 0;
    if (h.x >= h.y && h.z <= h.x) u = {1, 0, 0}, e = h.x;
    else if (h.z <= h.y) u = {0, 1, 0}, e = h.y;
    else u = {0, 0, 1}, e = h.z;
    const engine::Vec3 plus{c.x + e * u.x, c.y + e * u.y, c.z + e * u.z};
    const engine::Vec3 minus{c.x - e * u.x, c.y - e * u.y, c.z - e * u.z};
    return length(minus) > length(plus) ? minus : plus;
}

void arm(engine::Commands commands,
         engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Blade>, engine::Without<Bladeless>>
             bodies,
         engine::Query<const engine::Children> children, engine::Query<const engine::Name> names,
         engine::Query<const render::Aabb> boxes) {
    std::vector<engine::Entity> below, weapon_below;
    for (auto [body] : bodies) {
        descendants(body, children, below);
        if (below.size() < built_descendants) continue;  // the model is not built yet
        std::optional<engine::Entity> weapon;
        for (engine::Entity e : below) {
            auto n = names.get(e);
            if (n && is_blade(std::get<0>(*n).value)) {
                weapon = e;
                break;
            }
        }
        if (!weapon) {
            // Enough descendants but no matching name settles the matter: the marker fails the
            // query's filter, so nodes added to this body later are not looked at.
            commands.entity(body).insert(Bladeless{});
            continue;
        }
        // The weapon node or the first of its descendants with bounds; the
        // bounds come once the mesh has loaded, so without them the body is
        // searched again next frame.
        descendants(*weapon, children, weapon_below);
        weapon_below.insert(weapon_below.begin(), *weapon);
        for (engine::Entity e : weapon_below) {
            auto box = boxes.get(e);
            if (!box) continue;
            commands.entity(body).insert(Blade{{}, e, tip_of(std::get<0>(*box))});
            break;
        }
    }
}

void track(engine::Res<engine::Time> time, engine::Query<Blade> blades,
           engine::Query<const engine::GlobalTransform> transforms) {
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [blade] : blades) {
        auto at = transforms.get(blade.read().mesh);
        // A mesh entity without a global transform adds no sample and also skips the trimming
        // below, so its old samples stay for now.
        if (!at) continue;
        const engine::GlobalTransform& m = std::get<0>(*at);
        Blade& b = blade.get();
        const engine::Vec3 half{b.tip.x * 0.5f, b.tip.y * 0.5f, b.tip.z * 0.5f};
        // The new sample has age 0, so the trimming leaves it in place. At now = 10.0 a sample
        // from 9.4 is dropped and one from 9.6 stays.
        b.samples.push_back({now, m.transform_point(b.tip), m.transform_point(half)});
        while (!b.samples.empty() && now - b.samples.front().at > kept_s) b.samples.pop_front();
    }
}

}  // namespace client::battle::blades
