/*
 * Chooses where trees and undergrowth stand on each disc and spawns them. angles scores directions
 * round the disc and takes the best that keep their distance, plan turns each into a tree with
 * height, size and lean plus up to five plants, and dress spawns the result. There is no random
 * generator: the variation comes from jitter and value, fed with the disc's seed and running
 * indices, so the same discs give the same plan.
 */
#include "client/island/trees/trees.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "client/island/ground/noise.h"
#include "client/island/props/models.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::island::trees {

using engine::Quat;
using engine::Vec3;
using ground::Vec2;

namespace {

constexpr float two_pi = ground::two_pi;

// A null row means a disc without trees; both callers test for it.
const props::TreeRow* row_of(const ground::Disc& disc) {
    switch (disc.kind.of) {
        case ground::DiscKind::Of::hub: return props::tree_row(props::TreeDisc::hub, {});
        case ground::DiscKind::Of::shop: return props::tree_row(props::TreeDisc::shop, {});
        case ground::DiscKind::Of::island: return props::tree_row(props::TreeDisc::island, disc.kind.faction);
    }
    return nullptr;
}

Vec2 centre_of(const ground::Disc& d) { return {d.centre[0], d.centre[2]}; }

// Near a pedestal pad or on a path.
bool blocked(const ground::Disc& disc, Vec2 p, Vec2 dir) {
    for (const Vec2& pad : disc.pads)
        if (std::hypot(pad[0] - p[0], pad[1] - p[1]) <= 1.7f) return true;
    // Paths are compared by direction alone, so each closes its whole sector from centre to edge:
    // for unit vectors 0.82 means about 35° to either side.
    for (const Vec2& k : disc.spokes)
        if (dir[0] * k[0] + dir[1] * k[1] >= 0.82f) return true;
    return false;
}

// The angle between two directions around the circle, the smaller way.
float apart(float a, float b) {
    // 0.1 and 6.2 lie 6.1 apart directly but 0.18 across zero, and the smaller counts.
    float d = std::fmod(std::fabs(a - b), two_pi);
    return std::min(d, two_pi - d);
}

engine::Transform at(Vec3 p, Quat rotation, float scale) {
    engine::Transform t = engine::Transform::from_translation(p);
    t.rotation = rotation;
    t.scale = {scale, scale, scale};
    return t;
}

}  // namespace

float jitter(std::uint32_t seed, std::uint32_t a) {
    // Unsigned 32-bit arithmetic wraps in a defined way, so the hash does not depend on the
    // machine. The remainder leaves steps of 0.0001, up to 0.9999.
    const std::uint32_t v = std::rotl((seed * 2654435761u) ^ (a * 2246822519u), 7) * 3266489917u;
    return static_cast<float>(v % 10000u) / 10000.0f;
}

float value(std::uint32_t h, std::uint32_t salt) {
    const std::uint32_t v = std::rotl(h ^ salt, 7) * 3266489917u;
    return static_cast<float>(v % 10000u) / 10000.0f;
}

std::vector<float> angles(const ground::Disc& disc) {
    const props::TreeRow* row = row_of(disc);
    if (!row || row->most == 0) return {};
    // The reverse of the first path; without paths it is zero and its term drops out of the score.
    const Vec2 s = disc.spokes.empty() ? Vec2{0, 0} : Vec2{-disc.spokes[0][0], -disc.spokes[0][1]};
    const Vec2 c = centre_of(disc);
    struct Candidate {
        float theta, score;
    };
    std::vector<Candidate> candidates;
    for (std::uint32_t a = 0; a < 36; ++a) {
        const float theta = static_cast<float>(a) * 10.0f * std::numbers::pi_v<float> / 180.0f;
        const Vec2 dir{std::cos(theta), std::sin(theta)};
        const float w = 0.86f * disc.reach(theta);
        if (blocked(disc, {c[0] + w * dir[0], c[1] + w * dir[1]}, dir)) continue;
        // The −z side weighs twice as much as the side away from the path. On a disc without paths
        // 270° scores 1.2 to 1.5 and 90° −1.2 to −0.9.
        const float score =
            0.6f * (dir[0] * s[0] + dir[1] * s[1]) - 1.2f * dir[1] + 0.3f * jitter(disc.seed, a);
        candidates.push_back({theta, score});
    }
    // Stable, so that equal scores keep their order of rising angle, whatever the library's sort
    // does.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.score > y.score; });
    std::vector<float> taken;
    for (const Candidate& cand : candidates) {
        if (taken.size() >= row->most) break;
        // 1.1 rad is about 63°, so on the 10° grid two trees stand at least 70° apart. A disc can
        // thus end with fewer trees than its row allows, and with five at the most.
        if (std::all_of(taken.begin(), taken.end(), [&](float t) { return apart(t, cand.theta) > 1.1f; }))
            taken.push_back(cand.theta);
    }
    return taken;
}

std::vector<props::Piece> plan(const std::vector<ground::Disc>& discs) {
    std::vector<props::Piece> out;
    for (const ground::Disc& disc : discs) {
        const props::TreeRow* row = row_of(disc);
        if (!row) continue;
        const Vec2 c = centre_of(disc);
        const std::vector<float> picked = angles(disc);
        for (std::uint32_t k = 0; k < picked.size(); ++k) {
            const float theta = picked[k];
            // One hash per tree, read with a different salt for size, lean and turn so that they
            // do not follow one another.
            const std::uint32_t h = (disc.seed * 31u + k) * 2654435761u;
            const float w = 0.86f * disc.reach(theta);
            const float x = c[0] + w * std::cos(theta), z = c[1] + w * std::sin(theta);
            const float y = ground::height(discs, x, z).value_or(disc.centre[1]) - 0.05f;
            // The k-th tree takes the k-th name and later ones repeat the last, so a row that
            // allows trees has to name at least one.
            const auto& name = row->trees[std::min<std::size_t>(k, row->trees.size() - 1)];
            const float scale = row->from + (row->to - row->from) * value(h, 2445500261u);
            const float lean = (0.6f + 0.6f * value(h, 2246822519u)) * 0.16f;
            // The axis lies flat, at right angles to theta, so the tree leans outward, by 0.096 to
            // 0.192 rad. The turn about the trunk is applied first and so does not change which
            // way it leans.
            const Quat r = Quat::from_axis_angle({std::sin(theta), 0, -std::cos(theta)}, lean) *
                           Quat::from_axis_angle({0, 1, 0}, two_pi * value(h, 198677742u));
            out.push_back({std::string(name), at({x, y, z}, r, scale), std::nullopt});

            for (std::uint32_t K = 0; K < 5; ++K) {
                const std::uint32_t m = ((disc.seed * 31u + k) * 17u + K) * 2654435761u;
                // Up to 0.45 rad to either side of the tree; the edge is then measured anew at the
                // plant's own angle.
                const float alpha = theta + 0.9f * (value(m, 397355484u) - 0.5f);
                const float r_frac = 0.62f + 0.3f * value(m, 2644178003u);
                const Vec2 dir{std::cos(alpha), std::sin(alpha)};
                const float reach = r_frac * disc.reach(alpha);
                const Vec2 q{c[0] + reach * dir[0], c[1] + reach * dir[1]};
                // A blocked plant is dropped, not moved, and K counts on, so the others keep their
                // kind and place. The test for an empty list also keeps the remainder below from
                // dividing by zero.
                if (blocked(disc, q, dir) || row->undergrowth.empty()) continue;
                const auto& plant = row->undergrowth[K % row->undergrowth.size()];
                const float qy = ground::height(discs, q[0], q[1]).value_or(disc.centre[1]) - 0.03f;
                out.push_back({std::string(plant),
                               at({q[0], qy, q[1]}, Quat::from_axis_angle({0, 1, 0}, two_pi * value(m, 596033226u)),
                                  0.55f + 0.35f * value(m, 2842855745u)),
                               std::nullopt});
            }
        }
    }
    return out;
}

void dress(engine::Commands& commands, const std::vector<ground::Disc>& discs) {
    const engine::DespawnOnExit<states::AppState> on_exit{states::AppState::InGame};
    for (const auto& p : plan(discs))
        commands.spawn(kit::KitProp{p.name}, p.transform, render::Visibility::inherited, on_exit);
}

}  // namespace client::island::trees
