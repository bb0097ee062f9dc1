// Order markers in the windowless battle app: which marks get one, what a
// marker is made of, how it plays by the frame clock and when it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "battle_helpers.h"
#include "client/battle/marker/marker.h"
#include "client/battle/orders/picking.h"
#include "render/components.h"
#include "render/window.h"

namespace {

namespace marker = client::battle::marker;
namespace orders = client::battle::orders;
using client::states::AppState;
using orders::MarkKind;

// Each test starts in a running match for seat 0, with a 1280 by 720 window entity and a manual
// clock standing at 1 s. Time moves when a test calls frame(), so marker ages are exact and do not
// depend on how fast the machine runs.
class Markers : public testing::Test {
protected:
    void SetUp() override {
        battle_test::battle_app(app, 0);
        // The source is replaced before the first update, so no real time gets into the elapsed
        // seconds that the tests compare.
        w().resource_mut<engine::Time>()->set_source(clock.source());
        w().spawn(render::Window{1280, 720});
        app.update();
        battle_test::enter(app, AppState::InGame);
        frame(1000);  // the clock well past the start
    }
    engine::World& w() { return app.world(); }
    const marker::MarkerArt& art() { return w().resource<marker::MarkerArt>(); }
    float now() { return static_cast<float>(w().resource<engine::Time>().elapsed_secs()); }
    // The clock moves before the update, so the systems see the new time and now() afterwards
    // returns the time of that same frame. A mark() made between two calls carries the time of the
    // earlier one.
    void frame(int ms = 20) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
    }
    // Writes into the orders' mark list directly, so no click or picking is involved. Nothing is
    // spawned until the next frame().
    void mark(engine::Vec3 at, MarkKind kind) { w().resource_mut<orders::Markers>()->mark(at, now(), kind); }
    // Returns copies of the transforms, one entry for each marker, so a result stays readable
    // after later frames have changed or removed the entities.
    std::vector<std::pair<engine::Entity, engine::Transform>> roots() {
        std::vector<std::pair<engine::Entity, engine::Transform>> out;
        for (auto [e, m, t] : w().query<engine::Entity, const marker::Marker, const engine::Transform>())
            out.emplace_back(e, t);
        return out;
    }
    std::size_t parts() { return w().query<const marker::Part>().count(); }

    engine::App app;
    engine::ManualSource clock;
};

TEST_F(Markers, ArtIsMadeOnceWithEveryFrameAndLevel) {
    const auto& a = art();
    std::set<engine::AssetId> meshes, materials;
    for (const auto& arrow : a.ribbons)
        for (const auto& h : arrow) meshes.insert(h.id());
    // Three arrows of 48 frames each give 144 distinct mesh handles; a handle shared by two frames
    // would make the set smaller.
    EXPECT_EQ(meshes.size(), 144u);
    // Frame k of arrow i is the ribbon with its head at k / 47.
    const auto& store = w().resource<engine::Assets<render::Mesh>>();
    // Samples one frame per arrow: heads at 0, at 23 / 47 (about 0.49) and at 1.
    for (auto [i, k] : {std::pair{0u, 0u}, std::pair{1u, 23u}, std::pair{2u, 47u}}) {
        const render::Mesh* m = store.get(a.ribbons[i][k]);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->positions, marker::ribbon(i, float(k) / 47.0f).positions) << i << " " << k;
    }
    ASSERT_TRUE(store.get(a.plane));
    EXPECT_EQ(store.get(a.plane)->positions, render::Mesh::plane(1.0f).positions);
    for (const auto& k : a.kinds)
        for (std::size_t l = 0; l < marker::level_count; ++l) {
            materials.insert(k.rings[l].id());
            materials.insert(k.dots[l].id());
            // Ids from different stores can have the same number. The offset of 2^40 keeps a glow
            // from being taken for a ring or dot material in the set.
            materials.insert(k.glows[l].id() + (std::uint64_t{1} << 40));  // a store of its own
        }
    // Two kinds, nine levels (0 to 8) and three looks: 2 × 9 × 3 = 54.
    EXPECT_EQ(materials.size(), 54u);
    const auto& glows = w().resource<engine::Assets<marker::GlowMaterial>>();
    const auto& standard = w().resource<engine::Assets<render::StandardMaterial>>();
    // Level 8 of the attack-move: full opacity share, the band's phase half
    // a turn on from the move's.
    const auto* red = glows.get(a.kinds[1].glows[8]);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->extension.glow.settings, (std::array<float, 4>{0.68f, 1.8f, 0.5f, 2.4f}));
    EXPECT_EQ(red->extension.glow.colour, render::Color::srgb(1.0f, 0.32f, 0.26f, 1.0f));
    // The first setting scales with the level: 0.68 × 4 / 8 = 0.34.
    EXPECT_EQ(glows.get(a.kinds[0].glows[4])->extension.glow.settings, (std::array<float, 4>{0.34f, 1.8f, 0.0f, 2.4f}));
    const auto* ring = standard.get(a.kinds[0].rings[4]);
    ASSERT_TRUE(ring);
    // The alpha is the level's share of full opacity, 4 / 8 = 0.5. At level 0 it is zero, as the
    // dot below shows.
    EXPECT_EQ(ring->base_color, render::Color::srgb(0.35f, 1.0f, 0.4f, 0.5f));
    EXPECT_EQ(ring->base_color_texture, a.ring_texture);
    EXPECT_NEAR(ring->emissive.g, 0.3f, 1e-6f);  // linear 1.0 × 0.6 × 4 / 8
    EXPECT_EQ(standard.get(a.kinds[1].dots[0])->base_color.a, 0.0f);
    EXPECT_EQ(standard.get(a.kinds[1].dots[0])->base_color_texture, a.dot_texture);
}

TEST_F(Markers, OnlyTheNewestMoveOfAFrameGetsOne) {
    mark({1, 0, 1}, MarkKind::Move);
    mark({5, 0.5f, 9}, MarkKind::Move);
    frame();
    const auto r = roots();
    ASSERT_EQ(r.size(), 1u);
    // The root is lifted 0.06 above the mark, so a mark at height 0.5 puts it at 0.56. The first
    // mark of the frame leaves no trace.
    EXPECT_EQ(r[0].second.translation, (engine::Vec3{5, 0.56f, 9}));
    EXPECT_EQ(r[0].second.scale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(parts(), 5u);
    std::size_t ribbons = 0, rings = 0, dots = 0;
    for (auto [part, parent] : w().query<const marker::Part, const engine::Parent>()) {
        EXPECT_EQ(parent.entity, r[0].first);
        ribbons += std::holds_alternative<marker::Ribbon>(part);
        rings += std::holds_alternative<marker::Ring>(part);
        dots += std::holds_alternative<marker::Dot>(part);
    }
    EXPECT_EQ(ribbons, 3u);
    EXPECT_EQ(rings, 1u);
    EXPECT_EQ(dots, 1u);
    // The query needs both tags on the same part, so a count of five means that no part casts or
    // receives shadows.
    EXPECT_EQ((w().query<const marker::Part, const render::NotShadowCaster, const render::NotShadowReceiver>().count()), 5u);
    // The same marks seen again make nothing new.
    frame();
    EXPECT_EQ(roots().size(), 1u);
}

TEST_F(Markers, GroundMarkKindsGetNoneAndWalksAHalfSizeOne) {
    for (auto kind : {MarkKind::Rally, MarkKind::Attack, MarkKind::Repair}) {
        mark({2, 0, 2}, kind);
        frame();
        EXPECT_TRUE(roots().empty()) << int(kind);
    }
    mark({3, 0, 3}, MarkKind::Walk);
    frame();
    ASSERT_EQ(roots().size(), 1u);
    EXPECT_EQ(roots()[0].second.scale, (engine::Vec3{0.5f, 0.5f, 0.5f}));
    // The lift shrinks with the marker: 0.06 × 0.5 = 0.03.
    EXPECT_EQ(roots()[0].second.translation, (engine::Vec3{3, 0.03f, 3}));
    // Ribbons are the parts that carry the glow material, so std::get on the variant cannot throw
    // here. A walk borrows the looks of a move.
    for (auto [part, material] : w().query<const marker::Part, const render::MeshMaterial<marker::GlowMaterial>>())
        EXPECT_EQ(std::get<marker::Ribbon>(part).kind, marker::Kind::Move);

    mark({4, 0, 4}, MarkKind::AttackMove);
    frame();
    // The walk's marker is only a frame old and still playing; a new mark adds a marker beside it
    // and does not replace it.
    EXPECT_EQ(roots().size(), 2u);
    std::size_t red = 0;
    // Each alternative of the part variant has its own kind field, hence the visit. The five red
    // parts belong to the new marker, while the walk's five stay Move.
    for (auto [part] : w().query<const marker::Part>()) red += std::visit([](auto p) { return p.kind; }, part) == marker::Kind::AttackMove;
    EXPECT_EQ(red, 5u);
}

TEST_F(Markers, PlaysByTheScheduleAndIsGoneAfterItsLife) {
    mark({0, 0, 0}, MarkKind::Move);
    frame(0);  // spawned this frame, at its birth
    ASSERT_EQ(roots().size(), 1u);
    float born = -1;
    for (auto [m] : w().query<const marker::Marker>()) born = m.born;
    // Exact float equality holds because frame(0) left the clock where it stood when the mark was
    // made.
    EXPECT_EQ(born, now());
    const auto& looks = art().kinds[0];
    // Works out the expected pose from the fixture's clock and the marker's birth, then compares
    // the handles and scales of all parts with it. The argument only labels a failure. The pose is
    // returned so that the caller can check the ribbon frame against a fixed number too.
    auto check = [&](int ms_since_birth) {
        SCOPED_TRACE(ms_since_birth);
        const marker::Pose pose = marker::pose_at((now() - born) / marker::life_s);
        for (auto [part, mesh, material] :
             w().query<const marker::Part, const render::Mesh3d, const render::MeshMaterial<marker::GlowMaterial>>()) {
            const auto& rb = std::get<marker::Ribbon>(part);
            EXPECT_EQ(mesh.handle, art().ribbons[rb.arrow][pose.ribbon_frame]);
            EXPECT_EQ(material.handle, looks.glows[pose.ribbon_level]);
        }
        for (auto [part, t, material] :
             w().query<const marker::Part, const engine::Transform, const render::MeshMaterial<render::StandardMaterial>>()) {
            if (std::holds_alternative<marker::Ring>(part)) {
                EXPECT_FLOAT_EQ(t.scale.x, pose.ring_scale);
                EXPECT_EQ(material.handle, looks.rings[pose.ring_level]);
            } else {
                EXPECT_FLOAT_EQ(t.scale.z, pose.dot_scale);
                EXPECT_EQ(material.handle, looks.dots[pose.dot_level]);
            }
        }
        return pose;
    };
    int age = 0;
    // The ages checked are 50, 150, 300 and 400 ms. The last is 0.42 of the 0.95 s life, still
    // short of the landing at 0.55.
    for (int step : {50, 100, 150, 100}) {
        frame(step);
        age += step;
        EXPECT_LT(check(age).ribbon_frame, 47u);
    }
    // Advances by 525 - 400 = 125 ms, just past the landing at 0.5225 s.
    frame(525 - age);  // 0.525 s: landed
    EXPECT_EQ(check(525).ribbon_frame, 47u);
    frame(300);  // 0.825 s
    EXPECT_EQ(check(825).ribbon_frame, 47u);
    EXPECT_EQ(roots().size(), 1u);
    frame(125);  // 0.95 s: gone with its children
    EXPECT_TRUE(roots().empty());
    EXPECT_EQ(parts(), 0u);
}

TEST_F(Markers, LeavingTheMatchTakesMarkersAlong) {
    mark({0, 0, 0}, MarkKind::AttackMove);
    frame();
    ASSERT_EQ(roots().size(), 1u);
    // The marker is at most 20 ms old and the manual clock does not advance here, so it is leaving
    // the match that removes it and not the end of its life.
    battle_test::enter(app, AppState::Menu);
    EXPECT_TRUE(roots().empty());
    EXPECT_EQ(parts(), 0u);
}

TEST_F(Markers, TheStudioLoopReplaysEveryPeriod) {
    // SetUp left the clock at 1 s, so the two frames below bring it to 1.78 s and 1.82 s, on
    // either side of the 1.8 s period.
    w().insert_resource(marker::MarkerLoop{{7, 0, 7}});
    frame(780);  // 1.78 s on the clock: not yet
    EXPECT_TRUE(roots().empty());
    frame(40);  // past 1.8 s since the clock's start
    ASSERT_EQ(roots().size(), 1u);
    EXPECT_EQ(roots()[0].second.translation, (engine::Vec3{7, 0.06f, 7}));
    // At 2.82 s the marker is 1 s old, past its life of 0.95 s, and the next one is not yet due.
    frame(1000);
    EXPECT_TRUE(roots().empty());
    // The second wait is measured from the marker that appeared at 1.82 s: 3.60 s on the clock is
    // 1.78 s after it, and 3.64 s is 1.82 s after it.
    frame(780);  // 1.78 s after the first
    EXPECT_TRUE(roots().empty());
    frame(40);
    EXPECT_EQ(roots().size(), 1u);
    w().remove_resource<marker::MarkerLoop>();
    // Long enough for the last marker to die and for another period to pass, so an empty scene
    // shows that the loop has really stopped.
    frame(2000);
    EXPECT_TRUE(roots().empty());
}

// How many marker parts had a handle or transform written this frame.
struct Writes {
    std::size_t meshes = 0, glows = 0, transforms = 0;
};
// Overwrites the counts each frame, so they never add up. It is registered in the Last schedule to
// see what the frame's earlier systems wrote.
void count_writes(engine::Query<const marker::Part, engine::Changed<render::Mesh3d>> meshes,
                  engine::Query<const marker::Part, engine::Changed<render::MeshMaterial<marker::GlowMaterial>>> glows,
                  engine::Query<const marker::Part, engine::Changed<engine::Transform>> transforms,
                  engine::ResMut<Writes> writes) {
    *writes = {meshes.count(), glows.count(), transforms.count()};
}

TEST(MarkerWrites, APlayingMarkerWritesOnlyWhatChanges) {
    engine::App app;
    engine::ManualSource clock;
    battle_test::battle_app(app, 0);
    // Inserted before the first update because count_writes asks for this resource whenever it
    // runs.
    app.insert_resource(Writes{});
    app.add_systems(engine::Last, ENGINE_SYSTEM(count_writes));
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    app.world().spawn(render::Window{1280, 720});
    app.update();
    battle_test::enter(app, AppState::InGame);
    // Returns a copy of that frame's counts, so a later frame does not alter it.
    auto frame = [&](int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
        return app.world().resource<Writes>();
    };
    frame(1000);
    const float now = static_cast<float>(app.world().resource<engine::Time>().elapsed_secs());
    app.world().resource_mut<orders::Markers>()->mark({0, 0, 0}, now, MarkKind::Move);
    frame(0);
    frame(300);
    // In flight: the arrows move on to a new frame; the ring waits at its
    // first scale, the dot pulses.
    Writes w = frame(20);
    EXPECT_EQ(w.meshes, 3u);
    // At 0.32 s of age the ring still holds its starting scale of 0.8, so the dot's is the one
    // transform written.
    EXPECT_EQ(w.transforms, 1u);
    frame(400);  // 0.72 s: landed and faded out, the ring still growing
    w = frame(20);
    EXPECT_EQ(w.meshes, 0u);
    EXPECT_EQ(w.glows, 0u);
    // At 0.74 s the arrows rest on their last frame at level 0, so their handles are left alone.
    // The two writes are the growing ring and the pulsing dot.
    EXPECT_EQ(w.transforms, 2u);
}

}  // namespace
