// The selection panel on frames made to order: which summary it shows for
// kinds, focus, pillars, buildings, a watched unit, an open shop and the
// island; the numbers and the bar; the kind buttons; and cells beyond a
// short stat list.
#include "client/hud/selection/panel.h"

#include <gtest/gtest.h>

#include "client/hud/crowns/crowns.h"
#include "client/states/app_state.h"
#include "selection_helpers.h"
#include "ui/material.h"
#include "ui/text/case.h"

namespace {

namespace hud = client::hud;
namespace sel = client::hud::selection;
using client::states::AppState;
using sim::ids::UnitId;
using sim::state::StructureKind;

// What changed since the last frame, counted after the panel's systems.
struct Writes {
    int nodes = 0, texts = 0, tips = 0;
};
// The counts add up over frames, so a test that measures one frame must reset Writes just before
// it.
void count_writes(engine::Query<engine::Entity, engine::Changed<ui::Node>> nodes,
                  engine::Query<engine::Entity, engine::Changed<ui::text::Text>> texts,
                  engine::Query<engine::Entity, engine::Changed<hud::tooltip::Tip>> tips, engine::ResMut<Writes> writes) {
    for ([[maybe_unused]] auto [e] : nodes) ++writes->nodes;
    for ([[maybe_unused]] auto [e] : texts) ++writes->texts;
    for ([[maybe_unused]] auto [e] : tips) ++writes->tips;
}

// Tests change scene and picks here, then call frame() to hand both to the app and run one update.
// Until then the panel still works from the previous copies.
struct Panel : ::testing::Test {
    engine::App app;
    // Bound to the app above, so it must be declared after it: members are initialised in the
    // order of declaration.
    engine::World& w = app.world();
    client::config::Game game = selection_test::game();
    client::battle::scene::Scene scene;
    client::battle::units::Selection picks;

    Panel() {
        ui::add_ui_material<hud::icon::IconMaterial>(app);
        hud::icon::Icons icons;
        // 8 x 8 gives 64 places, enough for the sixteen names below, which take the indexes 0 to
        // 15.
        icons.columns = icons.rows = 8;
        std::uint32_t i = 0;
        for (const char* name : {"attack", "hack", "pierce", "crush", "divine", "reload", "range", "hack_armor",
                                 "pierce_armor", "crush_armor", "speed", "sight", "tower", "gate", "infantry", "archer"})
            icons.index[name] = i++;
        app.insert_resource(std::move(icons));
        // build hangs on entering InGame, so the app starts in Menu and makes the change at the
        // end of the constructor.
        app.init_state<AppState>(AppState::Menu);
        app.insert_resource(game);
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::battle::units::Selection{});
        app.insert_resource(sel::Focus{});
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(hud::ShopOpen{});
        app.insert_resource(hud::Inspected{});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(sel::build));
        app.add_systems(engine::Update, ENGINE_SYSTEM(sel::refresh));
        app.add_systems(engine::Update, ENGINE_SYSTEM(sel::types));
        app.add_systems(engine::Update, ENGINE_SYSTEM(sel::pick));
        app.insert_resource(Writes{});
        // PostUpdate comes after Update, so the writes of refresh, types and pick are counted
        // within the same frame.
        app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(count_writes));
        sim::state::PlayerState me;
        // Filled in here but not yet handed over: the first update below still runs on the empty
        // scene resource.
        scene = hud_test::scene(me, hud_test::battle(), 100);
        // This only asks for the change of state. The update that follows carries it out and runs
        // build, so each test begins with the tree in place.
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
    }

    // Sorting after each append keeps the units in id order whatever order a test adds them in.
    // Ids are not checked for duplicates.
    void add(std::uint32_t id, const std::string& kind, std::uint16_t hp = 40, std::uint16_t max_hp = 40) {
        scene.units.push_back(selection_test::scene_unit(game, id, kind, hp, max_hp));
        std::sort(scene.units.begin(), scene.units.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    }
    // Replaces both resources whole, so a test must edit the members, not the resources. Focus,
    // ShopOpen and Inspected are left alone and last from frame to frame.
    void frame() {
        *w.resource_mut<client::battle::scene::Scene>() = scene;
        *w.resource_mut<client::battle::units::Selection>() = picks;
        app.update();
    }
    // Meant for markers that exist once: with several the last one visited is returned, with none
    // a default entity.
    template <class Marker>
    engine::Entity only() {
        engine::Entity found;
        for (auto [e] : w.query<engine::Entity>().with<Marker>()) found = e;
        return found;
    }
    // The key is compared whole, index included, so Value{3} finds the text of cell 3. A missing
    // text fails the test but returns an empty string, letting the remaining checks run.
    std::string text(const sel::SelText& which) {
        for (auto [k, t] : w.query<const sel::SelText, const ui::text::Text>())
            if (k == which) return t.text;
        ADD_FAILURE() << "no such text";
        return {};
    }
    std::string title() { return text({sel::SelText::Title{}}); }
    std::string subtitle() { return text({sel::SelText::Subtitle{}}); }
    std::string health() { return text({sel::SelText::Health{}}); }
    bool shown() { return w.get<ui::Node>(only<sel::SelectionPanel>())->display == ui::Display::flex; }
    // The bare number of the width, which the tests read as a percentage from 0 to 100.
    float fill() { return w.get<ui::Node>(only<sel::HpFill>())->width.value; }
    std::vector<std::string> buttons() {
        std::vector<std::string> out;
        for (auto [b] : w.query<const sel::TypeButton>()) out.push_back(b.kind);
        // Sorted so that the tests don't depend on the order in which the query visits the
        // buttons.
        std::sort(out.begin(), out.end());
        return out;
    }
    engine::Entity button(const std::string& kind) {
        for (auto [e, b] : w.query<engine::Entity, const sel::TypeButton>())
            if (b.kind == kind) return e;
        return {};
    }
    // The kind must have a button, since the result of the lookup is used unchecked. One update
    // runs with the button down and one after its release, giving the new focus time to reach the
    // title. The button is looked up afresh for the release, as the update may have changed the
    // buttons.
    void press(const std::string& kind) {
        *w.get_mut<ui::Interaction>(button(kind)) = ui::Interaction::pressed;
        app.update();
        *w.get_mut<ui::Interaction>(button(kind)) = ui::Interaction::none;
        app.update();
    }
    // Shown cells by index with their values.
    std::vector<std::string> cells() {
        std::vector<std::pair<std::uint32_t, engine::Entity>> found;
        for (auto [e, c, n] : w.query<engine::Entity, const sel::StatCell, const ui::Node>())
            if (n.display == ui::Display::flex) found.emplace_back(c.index, e);
        // Pairs sort by cell index first, so the values come out in the order of the cells, not of
        // the query.
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto [i, e] : found) out.push_back(text({sel::SelText::Value{i}}));
        return out;
    }
    bool face() { return w.get<ui::Node>(only<sel::StructureFace>())->display == ui::Display::flex; }
};

TEST_F(Panel, TheBuiltTreeIsHiddenWithEightCellsAndEmptyHolders) {
    EXPECT_FALSE(shown());
    std::size_t n = 0;
    // The comma expression counts the cell and uses c, which would otherwise be unused.
    for (auto [c] : w.query<const sel::StatCell>()) ++n, (void)c;
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(w.get<hud::Signature>(only<hud::crowns::CrownRow>())->text, "");
    EXPECT_EQ(w.get<ui::Node>(only<hud::crowns::CrownRow>())->display, ui::Display::none);
    // Up to here no scene has been handed over; this frame passes a real one with nothing picked.
    frame();
    EXPECT_FALSE(shown()) << "nothing selected";
}

TEST_F(Panel, TheFocusedKindShowsWhilePresentAndTheLargestOtherwise) {
    add(1, "t_archer"), add(2, "t_archer"), add(3, "t_giant"), add(4, "t_giant");
    picks.picked = {UnitId{1}, UnitId{2}, UnitId{3}, UnitId{4}};
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(title(), "TEST GIANT") << "equal counts: the key that sorts last";
    // The faction "nowhere" is not in the data, so its key stands in for a name; x2 counts the
    // giants, not all four units.
    EXPECT_EQ(subtitle(), "nowhere  x2");
    EXPECT_EQ(buttons(), (std::vector<std::string>{"t_archer", "t_giant"}));
    press("t_archer");
    EXPECT_EQ(w.resource<sel::Focus>().kind, "t_archer");
    EXPECT_EQ(title(), "TEST ARCHER");
    EXPECT_EQ(w.get<client::theme::chisel::Carved>(button("t_archer"))->rest, client::theme::chisel::Carve::SlotLit);
    // The archers leave the selection but the focus stays on them, so the giant shows as a
    // fallback.
    picks.picked = {UnitId{3}};
    frame();
    EXPECT_EQ(title(), "TEST GIANT");
    EXPECT_EQ(buttons(), (std::vector<std::string>{"t_giant"}));
    // One archer against two giants: by size the giants would win, so the archer's title proves
    // that the focus was kept.
    picks.picked = {UnitId{1}, UnitId{3}, UnitId{4}};
    frame();
    EXPECT_EQ(title(), "TEST ARCHER") << "the focus returns with its kind";
}

TEST_F(Panel, ASteadyFrameWritesOnlyTheBarsWidth) {
    add(1, "t_archer"), add(2, "t_giant"), add(3, "t_giant");
    picks.picked = {UnitId{1}, UnitId{2}, UnitId{3}};
    // The first frames fill in texts, buttons and tips; these writes must be over before counting
    // starts.
    for (int i = 0; i < 3; ++i) frame();
    *w.resource_mut<Writes>() = {};
    // frame() assigns the scene and the selection again with equal contents, and that alone must
    // not cause further writes.
    frame();
    const Writes& writes = w.resource<Writes>();
    EXPECT_EQ(writes.nodes, 1) << "the fill";
    EXPECT_EQ(writes.texts, 0);
    EXPECT_EQ(writes.tips, 0);
}

TEST_F(Panel, NumbersAndBar) {
    struct Case {
        std::vector<std::pair<std::uint16_t, std::uint16_t>> units;
        std::string numbers;
        float percent;
    };
    // The text shows rounded averages, but the bar comes from the sums: 1/3 and 2/3 give 3 of 6,
    // so 50 %, although "avg 2 / 3" would suggest 67 %. A single unit drops the "avg", and a
    // maximum of 0 gives no numbers and an empty bar.
    const Case cases[] = {
        {{{20, 40}, {30, 40}, {40, 40}}, "avg 30 / 40", 75},
        {{{1, 3}, {2, 3}}, "avg 2 / 3", 50},  // 1.5 rounds away from zero
        {{{20, 40}}, "20 / 40", 50},
        {{{0, 0}}, "", 0},
    };
    for (const Case& c : cases) {
        // Each case numbers its units from 1 again, so the units and picks of the one before must
        // go first.
        scene.units.clear();
        picks.picked.clear();
        std::uint32_t id = 1;
        // The comma fixes the order: add uses the id first, then the same id is picked and raised
        // for the next unit.
        for (auto [hp, max] : c.units) add(id, "t_archer", hp, max), picks.picked.insert(UnitId{id++});
        frame();
        EXPECT_EQ(health(), c.numbers);
        EXPECT_FLOAT_EQ(fill(), c.percent) << c.numbers;
    }
}

TEST_F(Panel, SpawnPillarsTellTheirRallyPoints) {
    // The position in the list is the pad's number, so pad 1 alone has a rally point.
    scene.frame->own.pillar_rallies = {std::nullopt, sim::Vec2{3, 4}, std::nullopt};
    struct Case {
        std::set<std::uint64_t> pads;
        std::string name, subtitle;
    };
    const Case cases[] = {
        {{0}, "SPAWN PILLAR", "No rally point: units gather here. Right-click to set one"},
        {{0, 1}, "SPAWN PILLARS", "One pillar has a rally point"},
        {{1}, "SPAWN PILLAR", "Rally point set. Right-click the pillar to clear it"},
        {{1, 9}, "SPAWN PILLARS", "One pillar has a rally point"},  // a pad past the list has none
    };
    // The archer stays picked throughout, which shows that chosen pillars take over the summary
    // while the buttons still follow the units.
    add(1, "t_archer");
    picks.picked = {UnitId{1}};
    for (const Case& c : cases) {
        picks.pillars = c.pads;
        frame();
        EXPECT_EQ(title(), c.name);
        EXPECT_EQ(subtitle(), c.subtitle);
        EXPECT_EQ(health(), "");
        // Pillars chosen by pad show no hit points, yet the bar is full, not empty.
        EXPECT_FLOAT_EQ(fill(), 100);
        EXPECT_TRUE(cells().empty());
        EXPECT_FALSE(face());
        EXPECT_EQ(buttons(), std::vector<std::string>{"t_archer"}) << "the kind buttons follow the units";
    }
}

TEST_F(Panel, BuildingsShowTheirArmourAndOnlyTowersAndGatesAFace) {
    // Two levels of tower works add 6 points of armour, to our own towers alone: the wonder, the
    // pillar and the tower of seat 1 get none.
    scene.frame->own.upgrades = {{"workshop.tower_works", 2}};
    const auto& defs = game.world->data().structures;
    struct Case {
        StructureKind kind;
        std::uint8_t owner;
        bool face;
        float bonus;
        const data::model::world::Structure& def;
    };
    const Case cases[] = {
        {StructureKind::Wonder, 0, false, 0, defs.wonder},
        {StructureKind::Pillar, 0, false, 0, defs.pillar},
        {StructureKind::Tower, 0, true, 6, defs.tower},
        {StructureKind::Tower, 1, true, 0, defs.tower},  // not ours: no upgrades
    };
    for (const Case& c : cases) {
        scene.structures = {};
        // The id must match picks.building below, or the panel would not find the structure.
        scene.structures.push_back(sim::ids::StructureId{7}, selection_test::structure(c.kind, c.owner, 450, 1000));
        picks.building = sim::ids::StructureId{7};
        frame();
        SCOPED_TRACE(c.def.name);
        EXPECT_EQ(title(), ui::text::to_upper(c.def.name));
        EXPECT_EQ(subtitle(), "Structure");
        EXPECT_EQ(health(), "450 / 1000");
        EXPECT_EQ(face(), c.face);
        const auto got = cells();
        // Attack cells come first when the structure has an attack, so its hack armour sits in
        // cell 3, otherwise in cell 0.
        const std::size_t attack = c.def.stats.attack ? 3 : 0;
        // Asserted, not merely expected, because the next line indexes into the list.
        ASSERT_EQ(got.size(), attack + 3);
        EXPECT_EQ(got[attack], sel::armour_stats(c.def.stats.armor.hack + c.bonus, 0, 0)[0].value);
    }
    // A building the scene lacks falls through to the watched unit.
    scene.structures = {};
    // picks.building still names structure 7, which is gone, and no unit is picked, so the watched
    // giant is next in line.
    add(5, "t_giant", 7, 50);
    picks.watched_unit = UnitId{5};
    frame();
    EXPECT_EQ(title(), "TEST GIANT");
    EXPECT_EQ(health(), "7 / 50");
}

TEST_F(Panel, AnOpenShopHidesThePanelAndClosingItShowsTheSame) {
    add(1, "t_archer", 30, 40);
    picks.picked = {UnitId{1}};
    frame();
    ASSERT_TRUE(shown());
    // The selection is left as it was, so hiding the panel is the shop's doing alone.
    w.resource_mut<hud::ShopOpen>()->shop = sim::state::Shop::Armory;
    frame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(buttons(), std::vector<std::string>{"t_archer"}) << "kept under the hidden panel";
    w.resource_mut<hud::ShopOpen>()->shop.reset();
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(title(), "TEST ARCHER");
    EXPECT_EQ(health(), "30 / 40");
}

TEST_F(Panel, TheIslandShowsOnlyTheInspectedKindAtItsUpgradedBaseHitPoints) {
    add(1, "t_archer");
    picks.picked = {UnitId{1}};
    frame();
    ASSERT_EQ(buttons().size(), 1u);
    client::battle::camera::RtsCamera cam;
    // With the view on the island the picked archer no longer counts: its button goes, and the
    // panel stays hidden until a kind is inspected.
    cam.on_island = true;
    const engine::Entity camera = w.spawn(cam);
    frame();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(buttons().empty());
    // Two vitality tiers: 100 x 1.12.
    scene.frame->own.upgrades = {{"armory.vitality", 2}};
    // No giant stands in the scene. The figures come from the kind's definition, 100 hit points
    // raised to 112, and so the bar is full.
    w.resource_mut<hud::Inspected>()->name = "t_giant";
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(title(), "TEST GIANT");
    EXPECT_EQ(health(), "112 / 112");
    EXPECT_FLOAT_EQ(fill(), 100);
    // A second camera counts as the battle view again.
    w.spawn(cam);
    // Both cameras are on the island and the giant is still inspected, yet the archer returns: the
    // island view holds for a single camera only.
    frame();
    EXPECT_EQ(title(), "TEST ARCHER");
    w.despawn(camera);
}

TEST_F(Panel, CellsPastAShortListHideAndKeepTheirIcons) {
    add(1, "t_archer"), add(2, "t_giant");
    picks.picked = {UnitId{1}};
    frame();
    // Three attack cells, three of armour, speed and sight. The giant has no attack and so fills
    // just five.
    ASSERT_EQ(cells().size(), 8u);
    // Reads the style from each icon's material, hidden cells included, and returns copies, so the
    // archer's styles can still be compared after the panel has changed.
    auto styles = [&] {
        std::map<std::uint32_t, hud::icon::IconStyle> out;
        const auto& store = w.resource<engine::Assets<hud::icon::IconMaterial>>();
        for (auto [i, node] : w.query<const sel::StatIcon, const hud::icon::IconNode>())
            out[i.index] = store.get(node.handle)->style;
        return out;
    };
    const auto archer = styles();
    const auto& icons = w.resource<hud::icon::Icons>();
    EXPECT_EQ(archer.at(0), icons.style("hack", sel::damage_paint("hack")));
    EXPECT_EQ(archer.at(7), icons.style("sight", sel::neutral_paint()));
    picks.picked = {UnitId{2}};
    frame();
    EXPECT_EQ(cells().size(), 5u);
    const auto giant = styles();
    // Cell 0 is reused: it showed the archer's hack damage and now shows the giant's hack armour.
    EXPECT_EQ(giant.at(0), icons.style("hack_armor", sel::armour_paint("hack")));
    // Cells 5 to 7 lie past the giant's list. Their icons keep the archer's style, while their
    // value texts are emptied.
    for (std::uint32_t i = 5; i < 8; ++i) {
        EXPECT_EQ(giant.at(i), archer.at(i)) << i;
        EXPECT_EQ(text({sel::SelText::Value{i}}), "");
    }
}

}  // namespace
