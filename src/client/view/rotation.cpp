/*
 * Converts points between match and view by quarter turns about the centre, then a shift of origin
 * and a flip of y into -z.
 */
#include "client/view/rotation.h"

#include "sim/map/geometry.h"

namespace client::view {

engine::Vec3 ViewRotation::to_world(sim::Vec2 p) const { return to_world_at(p, 0.0f); }

engine::Vec3 ViewRotation::to_world_at(sim::Vec2 p, float height) const {
    const sim::Vec2 r = sim::map::geometry::rotate_quarters(p, centre, turns & 3u);
    return {r.x - centre.x, height, -(r.y - centre.y)};
}

// The outer mask covers zero turns: 4 & 3 is 0, while one turn gives 3.
sim::Vec2 ViewRotation::to_sim(engine::Vec3 v) const {
    const sim::Vec2 p{centre.x + v.x, centre.y - v.z};
    // Turning back: the quarter turns that complete a whole turn.
    return sim::map::geometry::rotate_quarters(p, centre, (4u - (turns & 3u)) & 3u);
}

}  // namespace client::view
