/*
 * Draws order marks and rally points as lines for the current frame. Two systems feed it:
 * draw_markers drops expired marks from Markers and draws those left, while rally_flag bundles
 * scene, game data, seat, selection and rotation into a RallyView for draw_rallies. Both paths
 * plant their flags through banner. Nothing drawn is remembered; only the mark list and the
 * scratch list of flagged points outlive a call.
 */
#include "client/battle/orders/ground_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace client::battle::orders {

void banner(render::Lines& lines, engine::Vec3 at) {
    lines.segment(at, at + engine::Vec3{0, 4, 0}, pole_colour);
    // The strip is left open on the pole side, where the pole itself closes the triangle between
    // 2.8 m and 4 m.
    lines.strip({{at.x, at.y + 4.0f, at.z}, {at.x + 1.8f, at.y + 3.4f, at.z}, {at.x, at.y + 2.8f, at.z}}, flag_colour);
}

void ground_circle(render::Lines& lines, engine::Vec3 centre, float radius, render::LineColor colour) {
    // A circle in the x-y plane turned a quarter about x lies in x-z.
    std::array<engine::Vec3, circle_segments + 1> points;
    // The bound is inclusive: 33 points give 32 edges, and the last point, at a full turn, falls
    // back on the first and closes the ring.
    for (int i = 0; i <= circle_segments; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(circle_segments) * 2.0f * std::numbers::pi_v<float>;
        points[static_cast<std::size_t>(i)] = {centre.x + radius * std::cos(a), centre.y, centre.z + radius * std::sin(a)};
    }
    lines.strip(points, colour);
}

void draw_marks(render::Lines& lines, Markers& markers, float now) {
    auto& marks = markers.marks;
    // Pruning comes before drawing, so the age fraction below stays under 1 and no circle outgrows
    // circle_growth_m.
    marks.erase(std::remove_if(marks.begin(), marks.end(), [now](const Mark& m) { return now - m.time >= mark_life_s; }),
                marks.end());
    for (const Mark& m : marks) {
        // Growth is linear in age: at 0.45 s it is 0.5 * 1.5 = 0.75 m, which makes an attack
        // circle 1.95 m and a repair circle 3.75 m in radius.
        const float s = (now - m.time) / mark_life_s * circle_growth_m;
        const engine::Vec3 centre{m.at.x, m.at.y + circle_lift_m, m.at.z};
        switch (m.kind) {
            case MarkKind::Attack: ground_circle(lines, centre, attack_radius_m + s, attack_colour); break;
            case MarkKind::Repair: ground_circle(lines, centre, repair_radius_m + s, repair_colour); break;
            case MarkKind::Rally: banner(lines, m.at); break;
            // Other kinds draw nothing here, yet they age out of the list like the rest.
            default: break;
        }
    }
}

void draw_rallies(render::Lines& lines, const RallyView& view, std::vector<sim::Vec2>& flagged) {
    if (!view.scene.frame) return;
    const auto& rallies = view.scene.frame->own.pillar_rallies;
    if (view.game.world) {
        for (const auto& base : view.game.world->map().bases) {
            if (base.seat != view.info.seat) continue;
            for (const std::uint64_t pillar : view.selection.pillars) {
                // One index addresses both the pads and the rally list, so it has to fit both; a
                // selected pillar outside either is passed over.
                if (pillar >= base.spawn_pads.size() || pillar >= rallies.size()) continue;
                const auto& rally = rallies[static_cast<std::size_t>(pillar)];
                if (!rally) continue;
                lines.segment(view.rotation.to_world_at(base.spawn_pads[static_cast<std::size_t>(pillar)],
                                                        rally_line_height_m),
                              view.rotation.to_world_at(*rally, rally_line_height_m), rally_line_colour);
            }
            break;
        }
    }
    // Points left from the previous frame would otherwise swallow this frame's flags.
    flagged.clear();
    for (const auto& rally : rallies) {
        if (!rally) continue;
        // Only points that got a flag are compared. With rallies at 0, 0.4 and 0.8 m on one axis,
        // 0.4 shares the flag at 0, while 0.8 gets its own because 0.4 was never flagged.
        const bool near = std::any_of(flagged.begin(), flagged.end(),
                                      [&](sim::Vec2 p) { return std::hypot(p.x - rally->x, p.y - rally->y) <= flag_merge_m; });
        if (near) continue;
        banner(lines, view.rotation.to_world(*rally));
        flagged.push_back(*rally);
    }
}

void draw_markers(engine::Res<engine::Time> time, engine::ResMut<Markers> markers, engine::ResMut<render::Lines> lines) {
    const auto now = static_cast<float>(time->elapsed_secs());
    // Only a frame that removes marks or draws some touches the resources,
    // so that their readers are not woken for nothing.
    if (markers.read().marks.empty()) return;
    draw_marks(*lines, *markers, now);
}

void rally_flag(engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
                engine::Res<units::Selection> selection, engine::Res<view::ViewRotation> rotation,
                engine::ResMut<render::Lines> lines, engine::Local<FlaggedRallies> flagged) {
    if (!scene->frame) return;
    draw_rallies(*lines, {*scene, *game, *info, *selection, *rotation}, flagged->points);
}

}  // namespace client::battle::orders
