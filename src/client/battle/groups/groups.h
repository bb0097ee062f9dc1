// Ten numbered control groups on the digit keys of the main row: Ctrl (or
// Super) stores the picked units, Shift adds them, a plain digit recalls
// the group, and a quick second tap brings the camera to it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::battle::groups {

inline constexpr float double_tap = 0.35f;

struct Tap {
    std::uint64_t group = 0;
    float time = 0;
    bool operator==(const Tap&) const = default;
};

struct ControlGroups {
    std::optional<Tap> tap;
    std::array<std::set<sim::ids::UnitId>, 10> groups;

    void assign(std::uint64_t index, const std::set<sim::ids::UnitId>& units);
    void add(std::uint64_t index, const std::set<sim::ids::UnitId>& units);
    bool operator==(const ControlGroups&) const = default;
};

// The group of the first digit key pressed this frame (1 … 9, then 0).
std::optional<std::uint64_t> group_key(const engine::Input<engine::Key>& keyboard);

// Centres the camera on the units' mean position, on the battlefield.
void centre_on(camera::RtsCamera& cam, const scene::Scene& scene, const view::ViewRotation& rotation,
               const std::set<sim::ids::UnitId>& units);

// One frame of the rules; returns whether the camera is to be centred on
// the recalled group.
bool groups_frame(ControlGroups& groups, units::Selection& selection, const engine::Input<engine::Key>& keyboard,
                  const scene::Scene& scene, float now);

void control_groups(engine::Res<engine::Input<engine::Key>> keyboard, engine::Res<engine::Time> time,
                    engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation,
                    engine::ResMut<ControlGroups> groups, engine::ResMut<units::Selection> selection,
                    engine::Query<camera::RtsCamera> cameras);

// On entering a match: every group empty.
void clear_groups(engine::ResMut<ControlGroups> groups);

}  // namespace client::battle::groups
