/*
 * Builds the main menu and keeps it in step with one shared resource, the current Page. menu()
 * spawns a single root with the backdrop, the top bar, a panel for every page and the social rail;
 * pages_in() fills all panels up front, so changing page only switches which one is displayed.
 * Afterwards pages() sets what is visible, tabs() restyles the bar's tabs and icon buttons, fit()
 * adapts the bar's spacing to the window, and escape() leads back to the front page. The building
 * functions and these later ones meet only through marker components such as PagePanel, TabLabel
 * and Underline, so a node spawned without its marker is no longer updated.
 */
#include "client/screens/home/home.h"

#include "client/screens/credits/credits.h"
#include "client/screens/guide/guide.h"
#include "client/screens/account/emblem.h"
#include "client/screens/social/social.h"

#include <array>
#include <cmath>
#include <numbers>

#include "client/screens/button.h"
#include "client/screens/front/front.h"
#include "client/screens/settings/form.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "engine/state.h"

namespace client::screens::home {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;

namespace {

// In radians. The underline is wide and only 2 px high, so its gradient runs sideways; the upright
// divider uses a half turn instead.
constexpr float quarter_turn = std::numbers::pi_v<float> / 2;

ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    return n;
}

ui::Node full() {
    ui::Node n;
    n.width = ui::Val::Percent(100);
    n.height = ui::Val::Percent(100);
    return n;
}

// Display none also takes a node out of the layout, so hidden panels and a hidden rail leave no
// gap. Building and later updates both use this mapping, which keeps them in agreement.
ui::Display shown(bool on) { return on ? ui::Display::flex : ui::Display::none; }

// For the current page the resting and the hover look are the same, so its button stays lit and
// does not react to the pointer until it is pressed.
Carved icon_looks(bool current) {
    return current ? Carved{Carve::ButtonOn, Carve::ButtonOn, Carve::ButtonDown}
                   : Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
}

ui::ColorStop stop(ui::Color c, float percent) { return ui::ColorStop{c, ui::Val::Percent(percent), 0.5f}; }

// The vertical divider: gold fading out at both ends.
parts::Piece divider() {
    // The two end stops are the same gold with alpha 0, so along the fade only the opacity changes
    // and not the hue.
    parts::Piece p;
    p.node = sized(1, 40);
    p.node.flex_shrink = 0;
    const ui::Color gold = parts::gold();
    p.gradient = ui::BackgroundGradient{
        {ui::LinearGradient{std::numbers::pi_v<float>, {stop(gold.with_alpha(0), 0), stop(gold, 50), stop(gold.with_alpha(0), 100)}}}};
    p.pickable = ui::Pickable::ignore;
    return p;
}

// Listed in the order they appear in the bar. Store and Settings are reached by icon buttons
// instead. The size is written out: a row removed without lowering it would leave an empty pair,
// and top_bar() would spawn a tab without a label.
constexpr std::array<std::pair<Page, std::string_view>, 5> text_tabs{{
    {Page::Front, "Home"},
    {Page::Profile, "Profile"},
    {Page::Collection, "Collection"},
    {Page::Almanac, "Almanac"},
    {Page::Guide, "How to play"},
}};

}  // namespace

hud::icon::Paint warm_paint() {
    return {ui::Color::srgb(1.0f, 0.88f, 0.48f), ui::Color::srgb(0.72f, 0.5f, 0.16f), std::nullopt, 0.25f};
}
hud::icon::Paint cream_paint() { return {parts::cream(), ui::Color::srgb(0.7f, 0.62f, 0.48f), std::nullopt, 0}; }

// Asked by menu() for the first display and by pages() on each change. A new page has no rail
// unless it is added here.
bool shows_rail(Page page) { return page == Page::Front || page == Page::Modes || page == Page::Profile; }

// Lit or not, the gradient has the same three stops and only the colours differ, so tabs() can
// compare old and new as whole values.
ui::BackgroundGradient underline_gradient(bool lit) {
    const ui::Color teal = lit ? parts::teal() : ui::Color::none();
    return ui::BackgroundGradient{{ui::LinearGradient{
        quarter_turn, {stop(teal.with_alpha(0), 0), stop(teal, 50), stop(teal.with_alpha(0), 100)}}}};
}

// An unlit line keeps its shadow component with a clear colour. Removing it instead would drop the
// line from the query in tabs(), which asks for gradient and shadow together, and it could not
// light up again.
ui::BoxShadow underline_shadow(bool lit) {
    ui::ShadowStyle s;
    s.color = lit ? parts::teal().with_alpha(0.8f) : ui::Color::none();
    s.spread = ui::Val::Px(1);
    s.blur = ui::Val::Px(8);
    return ui::BoxShadow{{s}};
}

// The current page wins over the pointer: its tab stays pale gold even when hovered. On other
// tabs, hovering and pressing both give cream.
ui::Color tab_colour(bool current, ui::Interaction interaction) {
    if (current) return parts::pale_gold();
    return interaction == ui::Interaction::none ? parts::grey() : parts::cream();
}

// The text and the underline must be direct children of the entity with the TabLabel, because
// tabs() looks only through that entity's own children. The label starts grey; tabs() gives a
// newly added tab its real colour.
void tab(engine::Commands& commands, engine::Entity parent, const Fonts& fonts, Page page, std::string_view label) {
    ui::Node node;
    node.height = ui::Val::Percent(100);
    node.padding = ui::UiRectVal::axes(ui::Val::Px(18), ui::Val::Px(0));
    node.align_items = ui::AlignItems::centre;
    const engine::Entity t = commands
                                 .spawn(node, ui::Button{}, ui::Interaction::none, MenuButton{MenuButton::Show{page}},
                                        TabLabel{page})
                                 .set_parent(parent)
                                 .id();
    parts::Piece text = parts::caps(label, 16, parts::grey(), fonts);
    // Lets the pointer through to the tab, which is the entity that carries the MenuButton and the
    // Interaction.
    text.pickable = ui::Pickable::ignore;
    // A tab's label is one line, however narrow the bar.
    text.spawn(commands).insert(ui::text::TextLayout{ui::text::Justify::start, ui::text::LineBreak::none}).set_parent(t);

    // Two clear stops until the first restyle replaces them with three.
    ui::Node line;
    // Absolute, so the line does not take part in the tab's row and adds nothing to its width.
    // With 14 percent free on either side, a tab 100 px wide gets a line of 72 px.
    line.position_type = ui::PositionType::absolute;
    line.left = ui::Val::Percent(14);
    line.right = ui::Val::Percent(14);
    line.bottom = ui::Val::Px(4);
    line.height = ui::Val::Px(2);
    const ui::Color clear = ui::Color::none();
    commands
        .spawn(line, Underline{},
               ui::BackgroundGradient{{ui::LinearGradient{quarter_turn, {stop(clear, 0), stop(clear, 100)}}}},
               underline_shadow(false), ui::Pickable::ignore)
        .set_parent(t);
}

// Spawned with the looks of a page that is not current. TabButton is how tabs() finds it again to
// swap those looks when the page changes.
void icon_button(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                 Page page, engine::Handle<hud::icon::IconMaterial> icon) {
    ui::Node node = sized(46, 46);
    node.flex_shrink = 0;
    node.justify_content = ui::JustifyContent::centre;
    node.align_items = ui::AlignItems::centre;
    const engine::Entity b = parts::carved(chisels, icon_looks(false), node)
                                 .spawn(commands)
                                 .insert(MenuButton{MenuButton::Show{page}})
                                 .insert(TabButton{page})
                                 .set_parent(parent)
                                 .id();
    // A 26 px icon centred in the 46 px button leaves 10 px on each side.
    commands.spawn(sized(26, 26), hud::icon::IconNode{std::move(icon)}, ui::Pickable::ignore).set_parent(b);
}

// The whole chip is one button to the Profile page, so each child ignores the pointer. It has no
// TabButton, so unlike the icon buttons its looks do not follow the current page.
void profile(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, std::string_view name, std::string_view caption,
             engine::Handle<hud::icon::IconMaterial> emblem) {
    ui::Node node;
    node.height = ui::Val::Px(54);
    node.padding = ui::UiRectVal{ui::Val::Px(7), ui::Val::Px(18), ui::Val::Px(0), ui::Val::Px(0)};
    node.column_gap = ui::Val::Px(12);
    node.align_items = ui::AlignItems::centre;
    node.flex_shrink = 0;
    const engine::Entity chip = parts::carved(chisels, Carved{Carve::Well, Carve::RowHover, Carve::RowOn}, node)
                                    .spawn(commands)
                                    .insert(MenuButton{MenuButton::Show{Page::Profile}})
                                    .set_parent(parent)
                                    .id();
    ui::Node frame = sized(42, 42);
    frame.justify_content = ui::JustifyContent::centre;
    frame.align_items = ui::AlignItems::centre;
    parts::Piece plate = parts::plate(chisels, Carve::ButtonOn, frame);
    plate.pickable = ui::Pickable::ignore;
    const engine::Entity f = plate.spawn(commands).set_parent(chip).id();
    commands.spawn(sized(28, 28), hud::icon::IconNode{std::move(emblem)}, account::EmblemImage{}, ui::Pickable::ignore)
        .set_parent(f);

    ui::Node column;
    column.flex_direction = ui::FlexDirection::column;
    const engine::Entity c = commands.spawn(column, ui::Pickable::ignore).set_parent(chip).id();
    // The player's name is the command line's text: plain text, never rich.
    parts::Piece n = parts::strong(name, 16, parts::cream(), fonts);
    n.pickable = ui::Pickable::ignore;
    n.spawn(commands).set_parent(c);
    parts::Piece cap = parts::prose(caption, 13, parts::teal(), fonts);
    cap.pickable = ui::Pickable::ignore;
    cap.spawn(commands).set_parent(c);
}

// Children are laid out from left to right in the order they are spawned, so moving a call moves
// the item. The gap and side padding set here are only starting values: fit() overwrites them on
// the entity marked TopBar.
void top_bar(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, const TopBarLooks& looks, std::string_view player) {
    ui::Node node;
    node.height = ui::Val::Px(78);
    node.margin = ui::UiRectVal{ui::Val::Px(12), ui::Val::Px(12), ui::Val::Px(10), ui::Val::Px(0)};
    node.padding = ui::UiRectVal::axes(ui::Val::Px(22), ui::Val::Px(0));
    node.column_gap = ui::Val::Px(16);
    node.align_items = ui::AlignItems::centre;
    node.flex_shrink = 0;
    parts::Piece plate = parts::plate(chisels, Carve::Banner, node);
    plate.shadow = parts::drop_shadow();
    const engine::Entity bar = plate.spawn(commands).insert(TopBar{}).set_parent(parent).id();

    parts::Piece logo = parts::logo("Varnholt", 32, fonts);
    logo.pickable = ui::Pickable::ignore;
    logo.spawn(commands).set_parent(bar);
    controls::search_button(commands, bar, fonts, MenuButton{MenuButton::Play{}}, looks.bar, 164, 50);
    divider().spawn(commands).set_parent(bar);

    // The tabs have a row of their own, so the bar's gap, which fit() changes, falls between the
    // groups and not between single tabs.
    ui::Node row;
    row.height = ui::Val::Percent(100);
    row.column_gap = ui::Val::Px(2);
    row.align_items = ui::AlignItems::centre;
    const engine::Entity tabs_row = commands.spawn(row).set_parent(bar).id();
    for (const auto& [page, label] : text_tabs) tab(commands, tabs_row, fonts, page, label);

    // Takes the free width and so pushes the four items after it to the right end. On a narrow bar
    // it shrinks to nothing.
    ui::Node spacer;
    spacer.flex_grow = 1;
    commands.spawn(spacer, ui::Pickable::ignore).set_parent(bar);

    icon_button(commands, bar, chisels, Page::Store, looks.gold);
    profile(commands, bar, chisels, fonts, player, profile_caption, looks.emblem);
    icon_button(commands, bar, chisels, Page::Settings, looks.settings);
    controls::plain_button(commands, bar, chisels, fonts, {MenuButton{MenuButton::Quit{}}, "Quit", 92});
}

// The limit itself counts as wide: a width equal to compact_below gets the default spacing,
// anything less the tighter one.
BarSpacing bar_spacing(float logical_width) {
    if (logical_width >= compact_below) return {};
    return {8, 14, 6};
}

// Checks every bar and tab on each run instead of waiting for a resize, so a menu built after the
// last resize is fitted too. Without a viewport the spacing stays as built.
void fit(engine::OptRes<ui::Viewport> viewport, engine::Query<ui::Node, engine::With<TopBar>> bars,
         engine::Query<ui::Node, engine::With<TabLabel>> tabs) {
    if (!viewport) return;
    const BarSpacing want = bar_spacing(viewport->logical_size().x);
    const ui::Val gap = ui::Val::Px(want.gap);
    const ui::UiRectVal padding = ui::UiRectVal::axes(ui::Val::Px(want.padding), ui::Val::Px(0));
    const ui::UiRectVal tab_padding = ui::UiRectVal::axes(ui::Val::Px(want.tab_padding), ui::Val::Px(0));
    for (auto [node] : bars) {
        // Skipped only if both values already match, so an unchanged width writes nothing to the
        // node and gives no cause for a new layout.
        if (node.read().column_gap == gap && node.read().padding == padding) continue;
        node->column_gap = gap;
        node->padding = padding;
    }
    for (auto [node] : tabs)
        if (node.read().padding != tab_padding) node->padding = tab_padding;
}

// Every page is spawned, hidden or not, so that pages() can later switch between them without
// building anything. What a page needs must therefore be in the looks now, even if the player
// never opens it.
void pages_in(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
              const Fonts& fonts, const PageLooks& looks, Page current) {
    // The cast relies on the Page values running from 0 to page_count - 1 without gaps. A value
    // that has no case below still gets a panel, but an empty one.
    for (std::uint8_t i = 0; i < page_count; ++i) {
        const Page page = static_cast<Page>(i);
        ui::Node node = full();
        // The panel fills the area up to this width and is centred beyond it: in an area 1900 px
        // wide it takes 1480 and leaves 210 on each side.
        node.max_width = ui::Val::Px(1480);
        node.flex_direction = ui::FlexDirection::column;
        node.align_items = ui::AlignItems::stretch;
        node.display = shown(page == current);
        const engine::Entity panel = commands.spawn(node, PagePanel{page}).set_parent(parent).id();
        switch (page) {
            case Page::Front: front::page(commands, panel, chisels, fonts, looks.message); break;
            case Page::Modes: modes::page(commands, panel, chisels, fonts, looks.emblems); break;
            case Page::Guide: {
                // Stands in when no art root was given. It ends with this case, which is enough
                // because guide::page() reads the root only while it runs.
                const art::ArtRoot none;
                guide::page(commands, panel, chisels, fonts, looks.art ? *looks.art : none, looks.server);
                break;
            }
            case Page::Credits: credits::page(commands, panel, chisels, fonts); break;
            case Page::Store: account::store_page(commands, panel, chisels, fonts, looks.profile.lock); break;
            case Page::Profile: {
                // Defaults for absent data, so the page can be built either way. They are locals
                // of this case, so nothing spawned may keep a reference to them.
                const config::Game none;
                const net::MatchInfo nothing;
                account::profile_page(commands, panel, chisels, fonts, looks.game ? *looks.game : none,
                                      looks.info ? *looks.info : nothing, looks.profile);
                break;
            }
            case Page::Collection: {
                const net::ProfileStore fresh;
                collection::page(commands, panel, chisels, fonts, looks.shelves, looks.store ? *looks.store : fresh);
                break;
            }
            case Page::Almanac:
                // Without the icons there is no default to fall back on, and the panel stays
                // empty.
                if (looks.almanac) almanac::page(commands, panel, chisels, fonts, *looks.almanac);
                break;
            case Page::Settings: {
                const keymap::Keymap standard = keymap::Keymap::standard();
                settings::menu_page(commands, panel, {chisels, fonts, looks.keymap ? *looks.keymap : standard});
                break;
            }
            default: break;
        }
    }
}

// The optional resources are the fonts, the art root, the asset server, the ledger and the keymap;
// for each of them an absent one is replaced by a default, a null pointer or false. The other
// resources have to exist before this runs.
void menu(engine::Commands commands, engine::OptRes<Fonts> loaded, engine::Res<theme::chisel::Chisels> chisels,
          engine::Res<theme::backdrop::Backdrops> backdrops, engine::ResMut<hud::icon::Icons> icons,
          engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
          engine::ResMut<engine::Assets<controls::XpBarMaterial>> bars, engine::Res<net::LobbyView> view,
          engine::Res<config::Launch> launch, engine::Res<Page> page, engine::OptRes<art::ArtRoot> art,
          engine::OptResMut<engine::AssetServer> server, engine::Res<config::Game> game,
          engine::Res<net::ProfileStore> store, engine::Res<net::MatchInfo> info,
          engine::OptRes<ledger::Ledger> ledger,
          engine::OptRes<keymap::Keymap> keymap) {
    const Fonts fonts = loaded ? *loaded : Fonts{};
    hud::icon::Icons& ic = icons.get();
    auto& mats = materials.get();

    ui::Node root = full();
    root.flex_direction = ui::FlexDirection::column;
    // The root alone carries the rule that removes the menu when the Menu state ends, so whatever
    // is spawned below has to hang under it. An entity without that parent would stay behind.
    const engine::Entity r =
        commands.spawn(root, engine::DespawnOnExit<states::AppState>{states::AppState::Menu}).id();
    // Spawned ahead of the bar and the body, so those are painted over it.
    theme::backdrop::layer(*backdrops, false).spawn(commands).set_parent(r);

    // Made once and shared: the same handle goes to the chip in the top bar and to the profile
    // page.
    const engine::Handle<hud::icon::IconMaterial> emblem = account::emblem_handle(ic, mats, *game, *store);
    TopBarLooks looks{emblem, ic.material("settings", warm_paint(), mats),
                      ic.material("gold", warm_paint(), mats), bars->add(controls::XpBarMaterial{})};
    top_bar(commands, r, *chisels, fonts, looks, launch->name);

    ui::Node body;
    body.flex_grow = 1;
    // A flex item is normally not made smaller than its content. A minimum of 0 lifts that, so a
    // tall page is held to the height below the bar and scrolls inside itself instead of
    // stretching the body. The area's min_width does the same sideways, to keep room for the rail.
    body.min_height = ui::Val::Px(0);
    body.padding = ui::UiRectVal{ui::Val::Px(24), ui::Val::Px(12), ui::Val::Px(18), ui::Val::Px(20)};
    body.column_gap = ui::Val::Px(20);
    body.overflow = ui::Overflow::clip();
    const engine::Entity b = commands.spawn(body).set_parent(r).id();

    ui::Node area;
    area.height = ui::Val::Percent(100);
    area.min_width = ui::Val::Px(0);
    area.flex_grow = 1;
    area.justify_content = ui::JustifyContent::centre;
    const engine::Entity a = commands.spawn(area).set_parent(b).id();
    // Holds plain pointers into the resources, null for an absent one. They are meant for the
    // pages_in() call below and should not be stored beyond this function.
    PageLooks page_looks{modes::emblems(ic, mats), view->notice.value_or(""), art ? &*art : nullptr,
                         server ? &server.get() : nullptr, keymap ? keymap.get() : nullptr};
    page_looks.shelves = collection::shelves(*game, ic, mats);
    // The last value is false both when there is no ledger and when the ledger's own flag is not
    // set.
    page_looks.profile = {emblem, launch->name, ic.material("lock", cream_paint(), mats), ledger && ledger->left};
    page_looks.game = &*game;
    page_looks.info = &*info;
    page_looks.store = &*store;
    page_looks.almanac = almanac::shelf_icons(ic, mats);
    pages_in(commands, a, *chisels, fonts, page_looks, *page);

    // Spawned even if the first page does not show it, since pages() can only switch an existing
    // rail. Coming after the area, it stands to the right of it.
    ui::Node rail;
    rail.display = shown(shows_rail(*page));
    const engine::Entity social_rail = commands.spawn(rail, SocialRail{}).set_parent(b).id();
    social::rail(commands, social_rail, *chisels, fonts, *game, *info, ic.material("friends", warm_paint(), mats));
}

// Does nothing until the page changes; the first display was already set while building. Going
// from Front to Modes writes to two panels only: the rail is shown on both pages, so its node is
// left alone.
void pages(engine::Res<Page> page, engine::Query<const PagePanel, ui::Node> panels,
           engine::Query<ui::Node, engine::With<SocialRail>> rails) {
    if (!page.is_changed()) return;
    const Page p = *page;
    auto show = [](engine::Mut<ui::Node>& node, bool on) {
        if (node.read().display != shown(on)) node->display = shown(on);
    };
    for (auto [rail] : rails) show(rail, shows_rail(p));
    for (auto [panel, node] : panels) show(node, panel.page == p);
}

// A page change restyles all tabs; otherwise only those whose interaction changed or that were
// just added are visited. Hovering "How to play" while on Front visits that one tab: its text
// turns from grey to cream, and its underline is worked out again as unlit.
void tabs(engine::Res<Page> page,
          engine::Query<engine::Entity, const TabLabel, const ui::Interaction, const engine::Children> labels,
          engine::Query<engine::Entity, engine::Changed<ui::Interaction>, engine::With<TabLabel>> interacted,
          engine::Query<engine::Entity, engine::Added<TabLabel>, engine::With<TabLabel>> added,
          engine::Query<ui::text::TextColor> colours,
          engine::Query<ui::BackgroundGradient, ui::BoxShadow, engine::With<Underline>> underlines,
          engine::Query<const TabButton, theme::chisel::Carved> icons) {
    const bool all = page.is_changed();
    if (!all && interacted.empty() && added.empty()) return;
    const Page p = *page;
    for (auto [entity, label, interaction, children] : labels) {
        if (!all && !interacted.contains(entity) && !added.contains(entity)) continue;
        const bool current = label.page == p;
        const ui::Color colour = tab_colour(current, interaction);
        // A lookup yields nothing for a child without the wanted components, so the label and the
        // line are told apart by what they carry and their order does not matter.
        for (engine::Entity child : children.entities) {
            if (auto c = colours.get(child)) {
                auto& [text] = *c;
                if (text.read().color != colour) text->color = colour;
            }
            if (auto u = underlines.get(child)) {
                auto& [gradient, shadow] = *u;
                gradient.set_if_changed(underline_gradient(current));
                shadow.set_if_changed(underline_shadow(current));
            }
        }
    }
    // The icon buttons' looks depend on the page alone, and hovering is already part of their
    // carved set, so a mere pointer move stops here.
    if (!all) return;
    for (auto [button, carved] : icons) carved.set_if_changed(icon_looks(button.page == p));
}

// While a key is being rebound, Escape belongs to that and must not leave the page too.
void escape(engine::Res<engine::Input<engine::Key>> keyboard, engine::Res<settings::Rebinding> rebinding,
            engine::ResMut<Page> page, engine::OptRes<almanac::Search> search) {
    if (!keyboard->just_pressed(engine::Key::Escape) || rebinding->action) return;
    // Returns before the resource is written, so pressing Escape on the front page does not count
    // as a page change and restyles nothing.
    if (page.read() == Page::Front) return;
    // The almanac's Escape clears its search first.
    if (page.read() == Page::Almanac && search && !search->text.empty()) return;
    // This write is all it takes: pages() and tabs() notice the changed resource and update the
    // display and the bar.
    page.get() = Page::Front;
}

}  // namespace client::screens::home
