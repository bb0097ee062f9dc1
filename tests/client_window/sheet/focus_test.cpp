/*
 * Checks where a sheet's shots point the camera. The first test places units by hand and averages
 * them with crowd; the second takes shots from the real plans and asks focus_of for their point,
 * first without a scene, where only fixed places count, then with one, where units can pull the
 * focus. Map positions go through the ViewRotation before they are compared, so most expected
 * values are view points, not map points.
 */
#include "client/sheet/focus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sheet/sheet_helpers.h"

namespace {

using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using client::sheet::Owners;
using client::sheet::Shot;

// Sets just the id, position and owner. An empty seat makes the unit neutral.
SceneUnit unit(std::uint32_t id, sim::Vec2 at, std::optional<std::uint8_t> seat) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.pos = at;
    u.view.owner = sim::ids::Owner{seat};
    return u;
}

// Returns the first shot of that scene and group, though a camera plan group holds five. When
// there is none it records a failure and returns a default shot, so the test runs on and the
// message names what was missing.
Shot of(const std::vector<Shot>& plan, const std::string& scene, const std::string& group) {
    for (const Shot& s : plan)
        if (s.scene == scene && s.group == group) return s;
    ADD_FAILURE() << "no " << scene << " " << group << " shot";
    return {};
}

void expect_near(engine::Vec3 got, engine::Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST(SheetFocus, CrowdIsTheMeanOfTheOwnersWithinTheRadius) {
    Scene scene;
    scene.units = {unit(1, {10, 0}, 0), unit(2, {0, 10}, 0), unit(3, {40, 0}, 0), unit(4, {0, -20}, 1),
                   unit(5, {0, 5}, std::nullopt)};
    struct Case {
        Owners owners;
        float radius;
        std::optional<sim::Vec2> want;
    };
    // For seat 0 within 30 m, units 1 and 2 average to (5, 5) and unit 3, 40 m out, is left aside.
    // Any owner within 12 m takes units 1, 2 and 5: x is 10/3 and y is 15/3. With nobody in range
    // the answer is empty, not the centre.
    const Case cases[] = {
        {Owners::of_seat(0), 30, sim::Vec2{5, 5}},
        {Owners::of_seat(0), 40, sim::Vec2{50.0f / 3, 10.0f / 3}},  // 40 m out counts
        {Owners::of_seat(1), 30, sim::Vec2{0, -20}},
        {Owners::of_seat(2), 30, std::nullopt},
        {Owners::neutral(), 30, sim::Vec2{0, 5}},
        {Owners::any(), 12, sim::Vec2{10.0f / 3, 5}},
        {Owners::any(), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = client::sheet::crowd(scene, {0, 0}, c.radius, c.owners);
        // Must stop the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.radius;
        if (got) {
            EXPECT_NEAR(got->x, c.want->x, 1e-4f);
            EXPECT_NEAR(got->y, c.want->y, 1e-4f);
        }
    }
}

TEST(SheetFocus, ShotsLookAtTheirPlaces) {
    const client::config::Game& game = sheet_test::game();
    const auto& map = game.world->map();
    ASSERT_GE(map.bases.size(), 2u);
    const auto maps = client::sheet::map_plan();
    const auto camera = client::sheet::plan();
    const auto& island = game.world->data().map.island;
    // The island's reach, from which the spacing of the upper levels is worked out below.
    const float d = island.island_distance_m + island.island_radius_m;

    for (std::uint8_t seat : {0, 1}) {
        // The view turns the seat's base back to where seat 0's lies.
        client::view::ViewRotation rotation{map.centre, (4u - seat) & 3u};
        const std::string who = "seat " + std::to_string(seat);
        const auto& base = map.bases[seat];
        // A null scene means there are no units to follow, so each shot falls back on its fixed
        // place.
        const client::sheet::Where none{game, nullptr, rotation, seat};
        // The edge is one fixed view point whoever looks.
        expect_near(client::sheet::focus_of(of(maps, "Edge", "Map"), none), {-30, 0, -104}, who + " edge");
        expect_near(client::sheet::focus_of(of(maps, "Gate", "Map"), none), rotation.to_world(base.gate), who + " gate");
        expect_near(client::sheet::focus_of(of(maps, "Wonder", "Map"), none), rotation.to_world(base.wonder),
                    who + " wonder");
        expect_near(client::sheet::focus_of(of(maps, "Overview", "Map"), none), {0, 0, 0}, who + " overview");
        expect_near(client::sheet::focus_of(of(maps, "Base", "Map"), none), rotation.to_world(base.forecourt_centre),
                    who + " base");
        // Every seat sees its own gate at the same view point.
        expect_near(client::sheet::focus_of(of(maps, "Gate", "Map"), none),
                    client::view::ViewRotation{map.centre, 0}.to_world(map.bases[0].gate), who + " gate in view");
        // The lane is compared with what seat 0 sees, so for seat 1 this shows that the rotation
        // cancels out.
        const client::view::ViewRotation seat0{map.centre, 0};
        expect_near(client::sheet::focus_of(of(maps, "Lane", "Map"), none),
                    client::sheet::focus_of(of(maps, "Lane", "Map"), {game, nullptr, seat0, 0}), who + " lane in view");
        // The island at level 1 before any frame; the top level for Olympus.
        expect_near(client::sheet::focus_of(of(maps, "Island", "Map"), none), {0, 0, 1500}, who + " island");
        // Levels count from 1. The values are unsigned, so taking at least 1 before subtracting
        // keeps a max level of 0 from wrapping round.
        const float top = static_cast<float>(std::max<std::uint32_t>(game.world->data().max_level(), 1) - 1);
        // Each level above the first lies 3 higher and 2d + 6 further back. With a single level,
        // top is 0 and this is the island's own point, (0, 0, 1500).
        expect_near(client::sheet::focus_of(of(maps, "Olympus", "Map"), none), {0, 3 * top, 1500 - top * (2 * d + 6)},
                    who + " olympus");
    }

    // The camera sheet's centre follows the crowd there, of any owner; the
    // map sheet's stays on the centre. The base follows the own units.
    client::view::ViewRotation rotation{map.centre, 0};
    Scene scene;
    const sim::Vec2 c = map.centre;
    const sim::Vec2 fc = map.bases[0].forecourt_centre;
    // Units 1 and 2 average to 15 and 5 off the centre, whoever owns them. Unit 4 stands by the
    // forecourt but belongs to seat 1: if it counted, the base focus would be at fc.x + 3 and not
    // at fc.x + 4.
    scene.units = {unit(1, {c.x + 10, c.y}, 1), unit(2, {c.x + 20, c.y + 10}, std::nullopt),
                   unit(3, {fc.x + 4, fc.y}, 0), unit(4, {fc.x + 2, fc.y}, 1)};
    // Holds a pointer to the scene, so the units have to be in place before the calls below and
    // the scene must outlive them.
    const client::sheet::Where at{game, &scene, rotation, 0};
    expect_near(client::sheet::focus_of(of(camera, "Centre", "Picks"), at), rotation.to_world({c.x + 15, c.y + 5}),
                "centre crowd");
    expect_near(client::sheet::focus_of(of(maps, "Centre", "Map"), at), {0, 0, 0}, "map centre");
    expect_near(client::sheet::focus_of(of(camera, "Base", "Distance"), at), rotation.to_world({fc.x + 4, fc.y}),
                "own crowd at the base");
}

}  // namespace
