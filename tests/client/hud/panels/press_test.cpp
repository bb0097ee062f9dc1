// The HUD press handler: what each button does on the frame it is pressed,
// with and without a game link and before the first frame.
#include "client/hud/panels/press.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../hud_panels_helpers.h"

namespace {

namespace hud = client::hud;
using hud::HudButton;
using sim::command::Command;

// Records what the link sends.
struct Recorder : client::net::GameConnection {
    // The list sits behind a shared pointer because the recorder itself is moved into the GameLink
    // resource. The fixture keeps a second pointer to the same list and can go on reading it, even
    // once the link has been removed from the world.
    std::shared_ptr<std::vector<Command>> sent = std::make_shared<std::vector<Command>>();
    netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double) override {
        return std::vector<netclient::game::Incoming>{};
    }
    netclient::game::GameResult<std::uint32_t> send(const Command& c) override {
        sent->push_back(c);
        return std::uint32_t{0};
    }
    netclient::game::GameResult<std::monostate> report_loading(std::uint8_t) override { return std::monostate{}; }
};

struct Press : ::testing::Test {
    engine::App app;
    // A reference into app, so app must stay declared above it: members are initialised in
    // declaration order.
    engine::World& w = app.world();
    std::shared_ptr<std::vector<Command>> sent;

    Press() {
        app.insert_resource(hud_test::game());
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::battle::units::Selection{});
        app.insert_resource(client::battle::orders::Pointer{});
        app.insert_resource(hud::ShopOpen{});
        app.insert_resource(hud::tale::TaleOpen{});
        auto rec = std::make_unique<Recorder>();
        // Taken before the std::move below, which leaves rec null.
        sent = rec->sent;
        client::net::GameLink link;
        link.connection = std::move(rec);
        app.insert_resource(std::move(link));
        // The handler is the one system added here, so an Interaction changes when a test writes
        // it and a press is exactly as long as the test makes it.
        app.add_systems(engine::Update, ENGINE_SYSTEM(hud::panels::press));
    }
    engine::Entity button(HudButton b) { return w.spawn(ui::Interaction::none, std::move(b)); }
    // Presses the buttons in one frame, then lets them go in the next.
    void press(std::initializer_list<engine::Entity> buttons) {
        // The buttons first pass a frame unpressed, so that the press is a change in a frame of
        // its own and not part of the spawn.
        app.update();
        for (engine::Entity e : buttons) *w.get_mut<ui::Interaction>(e) = ui::Interaction::pressed;
        app.update();
        // This frame must do nothing. The tests look at the result after it, so a handler that
        // also acted on the release would flip a toggle back before it is read.
        for (engine::Entity e : buttons) *w.get_mut<ui::Interaction>(e) = ui::Interaction::hovered;
        app.update();
    }
    bool tale() { return w.resource<hud::tale::TaleOpen>().open; }
    std::optional<sim::state::Shop> shop() { return w.resource<hud::ShopOpen>().shop; }
    // Replaces the whole Scene, which the constructor leaves without a frame. In these tests level
    // 1 with 100 experience may level up, while level 1 with 10 and level 3 with 9999 may not.
    void local(std::uint32_t level, float xp) {
        sim::state::PlayerState me;
        me.level = level;
        me.xp = xp;
        me.avatar = hud_test::free_avatar();
        *w.resource_mut<client::battle::scene::Scene>() = hud_test::scene(me, hud_test::battle(), 10);
    }
};

TEST_F(Press, TheGemLevelsUpWhenAllowedAndOtherwiseTogglesTheTale) {
    const engine::Entity gem = button({HudButton::LevelUp{}});
    // Before the first frame: the tale opens, nothing is sent.
    press({gem});
    // With no frame in the scene the handler can't tell whether a level-up is allowed, and the
    // press counts as a refusal: the tale goes from closed to open.
    EXPECT_TRUE(tale());
    EXPECT_TRUE(sent->empty());

    // Allowed: the tale closes and one LevelUp goes.
    local(1, 100);
    press({gem});
    EXPECT_FALSE(tale());
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Command::LevelUp>((*sent)[0].value));

    // Refused (not enough experience, then the last level): toggles.
    local(1, 10);
    press({gem});
    EXPECT_TRUE(tale());
    local(3, 9999);
    press({gem});
    EXPECT_FALSE(tale());
    // Still the one command of the allowed press. The two refused presses flipped the tale open
    // and shut again without sending.
    EXPECT_EQ(sent->size(), 1u);
}

TEST_F(Press, HoldingAButtonActsOnce) {
    const engine::Entity armory = button({HudButton::ToggleShop{sim::state::Shop::Armory}});
    app.update();
    *w.get_mut<ui::Interaction>(armory) = ui::Interaction::pressed;
    // The count is even on purpose: a handler that toggled on every held frame would open and
    // close the shop twice and end with none open.
    for (int i = 0; i < 4; ++i) app.update();
    EXPECT_EQ(shop(), sim::state::Shop::Armory);
}

TEST_F(Press, ShopButtonsSwitchAndCloseTheModal) {
    const engine::Entity armory = button({HudButton::ToggleShop{sim::state::Shop::Armory}});
    const engine::Entity close = button({HudButton::CloseShop{}});
    // Starts on another shop, so the first press has to switch straight to the Armory. The second
    // finds its own shop open and closes it.
    w.resource_mut<hud::ShopOpen>()->shop = sim::state::Shop::Workshop;
    press({armory});
    EXPECT_EQ(shop(), sim::state::Shop::Armory);
    press({armory});
    EXPECT_EQ(shop(), std::nullopt);
    press({armory});
    press({close});
    EXPECT_EQ(shop(), std::nullopt);
    EXPECT_TRUE(sent->empty());
}

TEST_F(Press, CommandsCarryTheirPayloads) {
    auto& selection = *w.resource_mut<client::battle::units::Selection>();
    // Picked out of order, while the stance command below is expected to list the units as 3, 5,
    // 9.
    selection.picked = {sim::ids::UnitId{9}, sim::ids::UnitId{3}, sim::ids::UnitId{5}};
    const engine::Entity crown = button({HudButton::CrownTower{"arcane"}});
    const engine::Entity card = button({HudButton::ChooseCard{7}});
    const engine::Entity buy = button({HudButton::BuyUpgrade{"armor", sim::state::Shop::Workshop}});
    const engine::Entity stance = button({HudButton::Stance{sim::state::Stance::Hold}});
    const engine::Entity arm = button({HudButton::ArmPower{"fireball"}});

    press({crown});
    EXPECT_TRUE(sent->empty()) << "no building selected";
    // The structure id is taken from the selection at the time of the press; the button itself
    // holds just the tower's name. That is why the same button did nothing a moment ago and sends
    // now.
    w.resource_mut<client::battle::units::Selection>()->building = sim::ids::StructureId{4};
    // Two buttons in one frame each take effect, in query order.
    press({crown, card});
    press({buy, stance, arm});
    // Four commands from the five presses made since the building was selected: crown and card,
    // then buy and stance. Arming a power sends nothing and shows up as the pointer's cast mode,
    // checked last.
    ASSERT_EQ(sent->size(), 4u);
    EXPECT_EQ((*sent)[0].value, (Command{Command::CrownTower{sim::ids::StructureId{4}, "arcane"}}.value));
    // Any option is carried as it is, never squeezed into a flag.
    EXPECT_EQ((*sent)[1].value, (Command{Command::ChooseCard{7}}.value));
    // The button holds the upgrade before the shop and the command holds the shop first, so the
    // handler has to place each value by its meaning.
    EXPECT_EQ((*sent)[2].value, (Command{Command::BuyUpgrade{sim::state::Shop::Workshop, "armor"}}.value));
    const sim::command::Units ascending{sim::ids::UnitId{3}, sim::ids::UnitId{5}, sim::ids::UnitId{9}};
    EXPECT_EQ((*sent)[3].value, (Command{Command::SetStance{ascending, sim::state::Stance::Hold}}.value));
    EXPECT_EQ(w.resource<client::battle::orders::Pointer>().mode, client::battle::orders::Mode::cast("fireball"));
}

TEST_F(Press, AFormationWithNothingSelectedStillSendsAndNoLinkKeepsTheHudsOwnEffects) {
    const engine::Entity line = button({HudButton::Formation{sim::state::Formation::Box}});
    press({line});
    ASSERT_EQ(sent->size(), 1u);
    // An empty unit list is a valid payload here: the formation is sent without looking at whether
    // anything is picked.
    EXPECT_EQ((*sent)[0].value, (Command{Command::SetFormation{{}, sim::state::Formation::Box}}.value));

    w.remove_resource<client::net::GameLink>();
    const engine::Entity gem = button({HudButton::LevelUp{}});
    const engine::Entity workshop = button({HudButton::ToggleShop{sim::state::Shop::Workshop}});
    local(1, 100);
    // Opened by hand so that the closing can be seen; it starts closed, and the check below would
    // then hold without the gem doing anything.
    w.resource_mut<hud::tale::TaleOpen>()->open = true;
    press({line, gem, workshop});
    // The formation button was pressed again in that frame, but without a link the count stays at
    // 1.
    EXPECT_EQ(sent->size(), 1u);
    EXPECT_FALSE(tale()) << "the allowed level-up still closes the tale";
    EXPECT_EQ(shop(), sim::state::Shop::Workshop);
}

}  // namespace
