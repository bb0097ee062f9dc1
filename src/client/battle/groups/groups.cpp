/*
 * Keeps ten stored sets of unit ids and applies the digit keys to them. `control_groups` copies
 * the groups and the selection, lets `groups_frame` apply the key rules to the copies, moves the
 * camera with `centre_on` when that returns true, and hands both copies back at the end. Stored
 * ids may outlive their units, so a group is pruned against the scene when it is recalled.
 */
#include "client/battle/groups/groups.h"

namespace client::battle::groups {

// Replaces the whole set, so storing an empty selection empties the group. An index of 10 or more
// is ignored.
void ControlGroups::assign(std::uint64_t index, const std::set<sim::ids::UnitId>& units) {
    if (index < groups.size()) groups[index] = units;
}

void ControlGroups::add(std::uint64_t index, const std::set<sim::ids::UnitId>& units) {
    if (index < groups.size()) groups[index].insert(units.begin(), units.end());
}

// Returns the position in the table, not the digit: Digit1 gives 0 and Digit0 gives 9. With two
// digits pressed in the same frame the earlier one in the table wins.
std::optional<std::uint64_t> group_key(const engine::Input<engine::Key>& keyboard) {
    using engine::Key;
    static constexpr Key digits[10] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5,
                                       Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9, Key::Digit0};
    for (std::uint64_t i = 0; i < 10; ++i)
        if (keyboard.just_pressed(digits[i])) return i;
    return std::nullopt;
}

void centre_on(camera::RtsCamera& cam, const scene::Scene& scene, const view::ViewRotation& rotation,
               const std::set<sim::ids::UnitId>& units) {
    sim::Vec2 sum;
    float found = 0;
    for (auto id : units)
        if (const auto* u = scene.unit(id)) {
            sum = sum + u->pos;
            found += 1;
        }
    // Units at (10, 4) and (20, 8) sum to (30, 12) and give (15, 6). The divisor is at least 1, so
    // finding none of the units does not divide by zero.
    const sim::Vec2 mean = sum * (1.0f / std::max(found, 1.0f));
    const engine::Vec3 at = rotation.to_world(mean);
    // The flag is tested before it is cleared: the saved distance is restored only when the camera
    // comes back from the island.
    if (cam.on_island) cam.distance = cam.saved_distance;
    cam.on_island = false;
    cam.focus = {at.x, 0, at.z};
    cam.pitch = camera::battle_pitch;
    cam.fov = camera::battle_fov;
}

bool groups_frame(ControlGroups& groups, units::Selection& selection, const engine::Input<engine::Key>& keyboard,
                  const scene::Scene& scene, float now) {
    using engine::Key;
    const auto index = group_key(keyboard);
    if (!index) return false;
    const auto held = [&](Key a, Key b) { return keyboard.pressed(a) || keyboard.pressed(b); };
    // Tested before Shift, so Ctrl and Shift together store rather than add.
    if (held(Key::ControlLeft, Key::ControlRight) || held(Key::SuperLeft, Key::SuperRight)) {
        groups.assign(*index, selection.picked);
        return false;
    }
    if (held(Key::ShiftLeft, Key::ShiftRight)) {
        groups.add(*index, selection.picked);
        return false;
    }
    auto& group = groups.groups[*index];
    // Must precede the emptiness test: a group whose units are all gone then leaves the selection
    // and the last tap as they were.
    std::erase_if(group, [&](sim::ids::UnitId id) { return scene.unit(id) == nullptr; });
    if (group.empty()) return false;
    // Compared with the previous tap before the next line overwrites it. Taps at 10.0 s and 10.3 s
    // centre the camera, and a third at 10.5 s does so again, since every recall stores its time.
    const bool centre = groups.tap && groups.tap->group == *index && now - groups.tap->time <= double_tap;
    groups.tap = Tap{*index, now};
    selection.picked = group;
    selection.building.reset();
    return centre;
}

void control_groups(engine::Res<engine::Input<engine::Key>> keyboard, engine::Res<engine::Time> time,
                    engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation,
                    engine::ResMut<ControlGroups> groups, engine::ResMut<units::Selection> selection,
                    engine::Query<camera::RtsCamera> cameras) {
    if (!group_key(*keyboard)) return;
    ControlGroups g = groups.read();
    units::Selection sel = selection.read();
    const bool centre = groups_frame(g, sel, *keyboard, *scene, static_cast<float>(time->elapsed_secs()));
    if (centre) {
        std::size_t count = 0;
        for (auto item : cameras) {
            (void)item;
            ++count;
        }
        // The camera moves only when there is exactly one; the query is counted first for that.
        if (count == 1)
            for (auto [cam] : cameras) {
                camera::RtsCamera next = cam.read();
                centre_on(next, *scene, *rotation, sel.picked);
                cam.set_if_changed(next);
            }
    }
    // `centre_on` reads `sel.picked` above, so the copies are moved out last.
    groups.set_if_changed(std::move(g));
    selection.set_if_changed(std::move(sel));
}

void clear_groups(engine::ResMut<ControlGroups> groups) { groups.set_if_changed(ControlGroups{}); }

}  // namespace client::battle::groups
