// The shop's systems in an app: the modal shown and hidden with the open
// shop, rows rebuilt only when the signature changes (gold crossing a cost
// once, reopening always), tabs and double clicks with and without a game
// link, and the research bars, clocks and sweeps between rebuilds.
#include "client/hud/shop/shop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "../hud_panels_helpers.h"
#include "client/states/app_state.h"

namespace {

namespace hud = client::hud;
namespace shop = client::hud::shop;
using client::states::AppState;
using sim::command::Command;
using sim::state::Shop;

// Every call succeeds at once: nothing ever comes in, and each command sent is appended to a list.
// The list sits behind a shared pointer so that a test can still read it after the connection
// itself has been moved into a GameLink.
struct Recorder : client::net::GameConnection {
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

// The shipped game at `hz` ticks a second (the world keeps at least one).
client::config::Game game_at(std::uint32_t hz) {
    client::config::Game g = hud_test::game();
    // The game holds its world as a shared const object, so the rate can't be changed in place.
    // The data is copied, edited and put into a new World that takes over the same map.
    data::model::GameData data = g.world->data();
    data.rules.simulation.tick_hz = hz;
    g.world = std::make_shared<const sim::world::World>(std::move(data), g.world->map());
    return g;
}

// Counts, per frame, the nodes and texts written.
struct Writes {
    std::size_t nodes = 0, texts = 0;
};
// The counts are assigned, not added up, so Writes holds just the latest frame. A test that runs
// several updates sees what the last one wrote. Only Node and Text are watched; a change to an
// icon's material does not show here.
void count_writes(engine::Query<const ui::Node, engine::Changed<ui::Node>> nodes,
                  engine::Query<const ui::text::Text, engine::Changed<ui::text::Text>> texts,
                  engine::ResMut<Writes> writes) {
    *writes = {nodes.count(), texts.count()};
}

// Runs the shop's four systems in a bare app whose time moves only through step(). The resources
// they read are put in by hand, and a test drives them through show(), open() and press(), each of
// which ends with a frame.
struct ShopApp : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    engine::ManualSource clock;
    // Null until link() is called, so a test must link before it looks at what was sent.
    std::shared_ptr<std::vector<Command>> sent;

    explicit ShopApp(std::uint32_t hz = 20) {
        w.resource_mut<engine::Time>()->set_source(clock.source());
        // The app starts in Menu so that the change to InGame at the end of the constructor is a
        // real transition. That transition is what runs shop::build.
        app.init_state<AppState>(AppState::Menu);
        app.insert_resource(game_at(hz));
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(hud::ShopOpen{});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(engine::Assets<hud::icon::IconMaterial>{});
        hud::icon::Icons icons;
        icons.columns = icons.rows = 8;
        icons.index = {{"armor", 1}, {"gold", 2}, {"reload", 3}};
        app.insert_resource(std::move(icons));
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(shop::build));
        app.add_systems(engine::Update, ENGINE_SYSTEM(shop::refresh));
        app.add_systems(engine::Update, ENGINE_SYSTEM(shop::progress));
        app.add_systems(engine::Update, ENGINE_SYSTEM(shop::press));
        app.insert_resource(Writes{});
        // Counting has to come after both writers; otherwise their changes could be counted a
        // frame late and the zero and one counts expected below would not hold.
        app.add_systems(engine::Update, ENGINE_SYSTEM(count_writes)
                                            .after(ENGINE_SYSTEM(shop::refresh))
                                            .after(ENGINE_SYSTEM(shop::progress)));
        // One frame makes the switch and builds the modal, so root() and panel() can be used as
        // soon as the constructor returns.
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
    }
    void link() {
        auto rec = std::make_unique<Recorder>();
        // The list is taken before the recorder is moved away. Each call brings a new, empty list,
        // so commands recorded through an earlier link are no longer seen through `sent`.
        sent = rec->sent;
        client::net::GameLink l;
        l.connection = std::move(rec);
        app.insert_resource(std::move(l));
    }
    void show(const sim::state::PlayerState& me, double time, std::uint64_t tick) {
        // The scene is replaced as a whole, and the tick is then set apart from the time. Research
        // is measured in ticks, so tests pass the same number for both.
        auto s = hud_test::scene(me, hud_test::battle(), time);
        s.frame->tick = tick;
        *w.resource_mut<client::battle::scene::Scene>() = s;
        app.update();
    }
    void open(std::optional<Shop> s) {
        w.resource_mut<hud::ShopOpen>()->shop = s;
        app.update();
    }
    // Falls back to a default entity when no modal exists. panel() takes the first child without a
    // check, so it needs the modal built.
    engine::Entity root() {
        for (auto [e] : w.query<engine::Entity>().with<shop::ShopModal>()) return e;
        return {};
    }
    engine::Entity panel() { return w.children(root()).front(); }
    // Returns a copy, so a list taken earlier can be compared after later frames. Equal lists mean
    // the same entities are still there; a rebuild spawns new ones and makes the lists differ.
    std::vector<engine::Entity> rows() {
        const auto kids = w.children(panel());
        return {kids.begin(), kids.end()};
    }
    // Goes depth first with a parent before its children, so texts come out in tree order. The
    // first test relies on this when it expects the help text last.
    void collect(engine::Entity e, std::vector<std::string>& out) {
        if (const auto* t = w.get<ui::text::Text>(e)) out.push_back(t->text);
        for (engine::Entity c : w.children(e)) collect(c, out);
    }
    std::vector<std::string> texts(engine::Entity e) {
        std::vector<std::string> out;
        collect(e, out);
        return out;
    }
    std::string gold() {
        for (auto [g, t] : w.query<const shop::ShopGold, const ui::text::Text>()) return t.text;
        return "no gold text";
    }
    // Moves the clock but runs no frame; the new time is seen at the next update.
    void step(double s) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
    }
    // Takes two frames. The first shows the press and the second puts the entity back to hovered,
    // so that the next call is a fresh change to pressed and not a button still held down.
    void press(engine::Entity e) {
        *w.get_mut<ui::Interaction>(e) = ui::Interaction::pressed;
        app.update();
        *w.get_mut<ui::Interaction>(e) = ui::Interaction::hovered;
        app.update();
    }
};

bool contains(const std::vector<std::string>& texts, const std::string& s) {
    return std::find(texts.begin(), texts.end(), s) != texts.end();
}

TEST_F(ShopApp, GoldCrossingACostRebuildsOnceAndReopeningAlwaysRebuilds) {
    sim::state::PlayerState me;
    // The first armour tier costs 80 here, so 79 and 79.4 are both short of it, 80 reaches it
    // exactly and 95 crosses nothing more.
    me.gold = 79;
    show(me, 10, 10);
    EXPECT_EQ(w.get<ui::Node>(root())->display, ui::Display::none);
    EXPECT_TRUE(w.children(panel()).empty()) << "nothing is built before the first opening";
    open(Shop::Armory);
    EXPECT_EQ(w.get<ui::Node>(root())->display, ui::Display::flex);
    const auto first = rows();
    // Top row, divider, three lines, help.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(gold(), "79");
    const auto all = texts(panel());
    for (const char* s : {"ARMORY", "SIEGE WORKSHOP", "X", "ARMOUR", "VITALITY", "WEAPONS"})
        EXPECT_TRUE(contains(all, s)) << s;
    EXPECT_EQ(all.back(),
              "Double-click an upgrade's name or any of its tier icons to buy its next tier. Research keeps running "
              "while the shop is closed.");

    me.gold = 79.4f;
    show(me, 11, 11);
    EXPECT_EQ(rows(), first) << "gold alone does not rebuild";
    me.gold = 80;
    show(me, 12, 12);
    const auto second = rows();
    EXPECT_NE(second, first) << "the armour tier became affordable";
    me.gold = 95;
    show(me, 13, 13);
    EXPECT_EQ(rows(), second);
    // The rows are the same entities as before, so the gold text must have been updated in place.
    EXPECT_EQ(gold(), "95");

    open(std::nullopt);
    EXPECT_EQ(w.get<ui::Node>(root())->display, ui::Display::none);
    // The emptied signature is what forces the next rebuild. Gold and tiers do not change before
    // the shop reopens, so a signature left in place would match and the old rows would stay.
    EXPECT_TRUE(w.get<hud::Signature>(root())->text.empty());
    EXPECT_EQ(rows(), second) << "closed rows stay hidden with the root";
    open(Shop::Armory);
    EXPECT_NE(rows(), second) << "reopening rebuilds";
    open(Shop::Workshop);
    const auto workshop = texts(panel());
    EXPECT_TRUE(contains(workshop, "GATE WORKS"));
    EXPECT_FALSE(contains(workshop, "ARMOUR"));
}

TEST_F(ShopApp, WithoutAFrameNothingMoves) {
    open(Shop::Armory);
    EXPECT_EQ(w.get<ui::Node>(root())->display, ui::Display::none) << "no local player yet";
    EXPECT_TRUE(w.children(panel()).empty());
}

TEST_F(ShopApp, TabsSwitchAndDoubleClicksBuyFromTheOpenShop) {
    link();
    show({}, 10, 10);
    open(Shop::Armory);
    // The buttons are spawned on their own, outside the modal, since press needs just an
    // Interaction and a ShopButton.
    const engine::Entity to_workshop = w.spawn(ui::Interaction::none, shop::ShopButton{shop::ShopButton::Tab{Shop::Workshop}});
    const engine::Entity line = w.spawn(ui::Interaction::none, shop::ShopButton{shop::ShopButton::Line{"armor"}});
    const engine::Entity other = w.spawn(ui::Interaction::none, shop::ShopButton{shop::ShopButton::Line{"weapons"}});
    press(line);
    step(0.4);
    press(to_workshop);
    EXPECT_EQ(w.resource<hud::ShopOpen>().shop, Shop::Workshop);
    EXPECT_TRUE(sent->empty()) << "a tab never sends";
    // This press comes 0.4 s after the first one on the same line, right at the limit. The first
    // click was made in the Armory, yet the purchase names the Workshop, because the shop is read
    // when the second click lands.
    press(line);
    ASSERT_EQ(sent->size(), 1u) << "the tab kept the first click";
    EXPECT_EQ((*sent)[0].value, (Command{Command::BuyUpgrade{Shop::Workshop, "armor"}}.value))
        << "the shop open now";
    // The purchase used up both clicks, so this press is a first click again. The press on the
    // other line then replaces it, and the last one, though only 0.2 s later, finds no partner.
    step(0.1);
    press(line);
    step(0.1);
    press(other);
    step(0.1);
    press(line);
    EXPECT_EQ(sent->size(), 1u);

    // Without a link the double click is used up and nothing goes out.
    w.remove_resource<client::net::GameLink>();
    // A full second puts the earlier clicks out of reach, so the next two presses form a pair of
    // their own.
    step(1);
    press(line);
    step(0.1);
    press(line);
    link();
    step(0.1);
    press(line);
    EXPECT_TRUE(sent->empty()) << "the third press is a new first click";
}

TEST_F(ShopApp, QuietFramesWriteNothingAndProgressOnlyWhatMoved) {
    sim::state::PlayerState me;
    me.gold = 500;
    sim::state::Research r;
    r.shop = Shop::Armory;
    r.line = "armor";
    r.tier = 1;
    r.started = 0;
    r.done_at = 600;
    me.research["armory.armor"] = r;
    show(me, 100, 100);
    open(Shop::Armory);
    // Opening writes many nodes and texts. The extra frames let that settle, and the counts below
    // are those of the third one.
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(w.resource<Writes>().nodes, 0u);
    EXPECT_EQ(w.resource<Writes>().texts, 0u);
    // A tick on: the bar moves, the clock still reads the same whole second.
    show(me, 101, 101);
    EXPECT_EQ(w.resource<Writes>().nodes, 1u) << "the bar alone";
    EXPECT_EQ(w.resource<Writes>().texts, 0u) << "25 s either way";
    show(me, 120, 120);
    EXPECT_EQ(w.resource<Writes>().texts, 1u) << "the clock, 24 s";
}

struct SlowWorld : ShopApp {
    SlowWorld() : ShopApp(0) {}
};

// A queued research keeps its whole time; a running one counts down to a
// full bar and "0 s".
void research_runs(ShopApp& t, const char* want_60, const char* want_45) {
    sim::state::PlayerState me;
    me.gold = 0;
    sim::state::Research r;
    r.shop = Shop::Armory;
    r.line = "armor";
    r.tier = 1;
    r.started = 100;
    r.done_at = 160;
    me.research["armory.armor"] = r;
    t.show(me, 40, 40);
    t.open(Shop::Armory);
    // The fixture sets no order between refresh and progress, so one more frame makes sure
    // progress has run over rows that already exist.
    t.app.update();
    auto bar = [&] {
        for (auto [b, n] : t.w.query<const shop::ResearchBar, const ui::Node>())
            if (b.line == "armor") return n.width;
        // Auto can't equal any percentage, so a missing bar fails the comparison. The clock's
        // "none" and the sweep's -1 serve the same end.
        return ui::Val::Auto();
    };
    auto clock = [&] {
        for (auto [c, x] : t.w.query<const shop::ResearchClock, const ui::text::Text>())
            if (c.line == "armor") return x.text;
        return std::string("none");
    };
    // The sweep is read from the material behind the icon's handle, not from the node. It shows
    // the share still to go, so it falls from 1 to 0 while the bar fills.
    auto sweep = [&] {
        for (auto [s, node] : t.w.query<const shop::Sweep, const client::hud::icon::IconNode>())
            return t.w.resource<engine::Assets<client::hud::icon::IconMaterial>>().get(node.handle)->style.state[0];
        return -1.0f;
    };
    EXPECT_TRUE(contains(t.texts(t.panel()), "QUEUED"));
    EXPECT_EQ(bar(), ui::Val::Percent(0));
    EXPECT_EQ(clock(), want_60) << "the whole time while queued";
    EXPECT_FLOAT_EQ(sweep(), 1);
    // 15 of 60 ticks are done, so the bar is at 25% and the sweep at 45/60 = 0.75. The 45 ticks
    // left read 45 s at one tick a second, and 2.25 s rounded up to 3 s at twenty.
    t.show(me, 115, 115);
    t.app.update();
    EXPECT_EQ(clock(), want_45);
    EXPECT_EQ(bar(), ui::Val::Percent(25));
    EXPECT_FLOAT_EQ(sweep(), 0.75f);
    t.show(me, 160, 160);
    EXPECT_EQ(clock(), "0 s");
    EXPECT_EQ(bar(), ui::Val::Percent(100));
    EXPECT_FLOAT_EQ(sweep(), 0);
}

TEST_F(ShopApp, ResearchCountsDownAtTheWorldsRate) { research_runs(*this, "3 s", "3 s"); }
TEST_F(SlowWorld, AZeroTickRateCountsAsOneASecond) { research_runs(*this, "60 s", "45 s"); }

}  // namespace
