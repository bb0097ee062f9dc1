/*
 * Builds the settings form's node tree, which the menu page and the pause pane share through
 * form_body(). That makes the tab list and all four section panels at once, with only Graphics
 * displayed, so changing section later is a matter of toggling display. Controls are tied to the
 * rest of the program by components: a MenuButton says what a press does, and markers such as
 * Choice, KeyCell or VolumeFill let refresh() and sections() find the nodes to update. The
 * builders never see the profile, so selected options and volumes are not right until refresh()
 * has run. Channel, section and action numbers double as table indices, so those tables must keep
 * the order of the values they stand for.
 */
#include "client/screens/settings/form.h"

#include <numbers>

#include <fmt/format.h>

#include "client/screens/controls/controls.h"
#include "core/num.h"
#include "client/theme/parts/parts.h"
#include "ui/decoration.h"
#include "ui/picking.h"

namespace client::screens::settings {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;
using B = MenuButton;
using keymap::Action;

namespace {

ui::Node full() {
    ui::Node n;
    n.width = ui::Val::Percent(100);
    n.height = ui::Val::Percent(100);
    return n;
}

engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// For nodes that only arrange their children: they ignore the pointer, leaving it to the buttons
// inside them.
engine::Entity layout(engine::Commands& commands, engine::Entity parent, const ui::Node& node) {
    return commands.spawn(node, ui::Pickable::ignore).set_parent(parent).id();
}

// Keeps a label on a single line; one that is too long runs on instead of wrapping and making its
// row taller.
ui::text::TextLayout one_line() { return {ui::text::Justify::start, ui::text::LineBreak::none}; }

// A setting row: the label box, then the controls the caller adds.
engine::Entity row(engine::Commands& commands, engine::Entity parent, std::string_view label, const Kit& kit) {
    ui::Node node;
    node.min_height = ui::Val::Px(48);
    node.column_gap = ui::Val::Px(8);
    // Keeps the row at its full height when a section is taller than its panel; the panel scrolls
    // instead of squeezing its rows.
    node.flex_shrink = 0;
    node.align_items = ui::AlignItems::centre;
    const engine::Entity r = layout(commands, parent, node);
    ui::Node box;
    box.width = ui::Val::Px(170);
    box.flex_shrink = 0;
    box.align_items = ui::AlignItems::centre;
    const engine::Entity b = layout(commands, r, box);
    // Spawned here and not through put(), because the text also needs the one_line() layout
    // inserted.
    parts::Piece text = parts::caps(label, 15, parts::cream(), kit.fonts);
    text.pickable = ui::Pickable::ignore;
    text.spawn(commands).insert(one_line()).set_parent(b);
    return r;
}

void note(engine::Commands& commands, engine::Entity parent, std::string_view text, const Kit& kit) {
    parts::Piece p = parts::prose(text, 15, parts::grey(), kit.fonts);
    // 170 px of label box plus the 8 px column gap of row(), so the note starts under the first
    // control. Change it together with those two.
    p.node.margin.left = ui::Val::Px(178);
    put(commands, parent, std::move(p));
}

void options(engine::Commands& commands, engine::Entity parent, std::initializer_list<Option> list, float width,
             const Kit& kit) {
    for (const Option& o : list) choice(commands, parent, o, width, kit);
}

// Indexed by the numeric value of keymap::Action, so the order must follow that enum. Too many
// entries fail to compile, but too few do not: the missing ones at the end become empty labels.
constexpr std::array<std::string_view, keymap::action_count> labels{
    "Ability 1",        "Ability 2",        "Ability 3",         "Ability 4",      "Attack-move",
    "Stop",             "Rally point",      "Level up",          "Island view",    "Camera to base",
    "Select whole army", "Camera up",       "Camera down",       "Camera left",    "Camera right",
    "Line formation",   "Box formation",    "Spread formation",  "Aggressive stance", "Defensive stance",
    "Hold ground",      "Your tale",        "Debug overlay"};

// Indexed by Section. list() also makes one tab per entry, so a new section needs a name here and
// a panel in form_body().
constexpr std::array<std::string_view, 4> section_names{"Graphics", "Interface", "Sound", "Keys"};

ui::ColorStop stop(ui::Color c, float percent) { return ui::ColorStop{c, ui::Val::Percent(percent), 0.5f}; }

}  // namespace

// The action must be a real one, below action_count, since its value indexes the table directly.
std::string_view action_label(Action action) { return labels[static_cast<std::size_t>(action)]; }

bool selected(const Choice& choice, const profile::Profile& p) {
    // One overload for each alternative of Choice::value; std::visit does not compile if one is
    // missing, so a new kind of option has to be handled here.
    struct Match {
        const profile::Profile& p;
        bool operator()(const Choice::Quality& c) const { return static_cast<std::uint8_t>(p.quality) == c.value; }
        bool operator()(const Choice::FullscreenMatch& c) const { return p.fullscreen_match == c.on; }
        bool operator()(const Choice::Resolution& c) const {
            // Both sides must match. A profile size that is not among the offered ones selects no
            // button.
            return p.resolution[0] == c.width && p.resolution[1] == c.height;
        }
        bool operator()(const Choice::XpNumbers& c) const { return p.xp_numbers == c.on; }
        bool operator()(const Choice::HealthBars& c) const {
            // Anything other than Always counts as mode 1, so exactly one of the two buttons is
            // selected.
            return (p.health_bars == profile::HealthBars::Always ? 0 : 1) == c.mode;
        }
        // The Off button holds an empty optional, which equals only an empty value and not 0. A
        // stored wait that is not offered, such as 45, selects no button.
        bool operator()(const Choice::BotFill& c) const { return p.bot_fill_s == c.seconds; }
    };
    return std::visit(Match{p}, choice.value);
}

float volume_of(const profile::Profile& p, std::uint8_t channel) {
    // The numbers are positions in channel_names, which sound() hands out as channels. A name
    // added there without a case here would read as volume 0.
    switch (channel) {
        case 0: return p.volume;
        case 1: return p.music_volume;
        case 2: return p.effects_volume;
        case 3: return p.voices_volume;
        case 4: return p.ambience_volume;
        default: return 0;
    }
}

std::string volume_text(float volume) {
    // Rounded before the cast, which alone would cut the fraction off: 0.456 reads "46%", not
    // "45%".
    return fmt::format("{}%", core::num::sat_cast<std::int32_t>(core::num::round_half_away(volume * 100.0f)));
}

// The returned entity is the full-size root that centres the plate, not the plate itself, so
// removing the page means removing that root.
engine::Entity menu_page(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    ui::Node root = full();
    root.justify_content = ui::JustifyContent::centre;
    const engine::Entity r = commands.spawn(root).set_parent(parent).id();

    ui::Node node;
    node.width = ui::Val::Px(1120);
    node.height = ui::Val::Percent(100);
    node.padding = ui::UiRectVal{ui::Val::Px(24), ui::Val::Px(24), ui::Val::Px(28), ui::Val::Px(24)};
    parts::Piece plate = parts::plate(kit.chisels, Carve::Panel, node);
    plate.shadow = parts::drop_shadow();
    plate.interaction = ui::Interaction::none;
    const engine::Entity p = plate.spawn(commands).set_parent(r).id();
    const engine::Entity inner = commands.spawn(full()).set_parent(p).id();
    form_body(commands, inner, kit);
    return r;
}

engine::Entity form(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    ui::Node node = full();
    node.flex_direction = ui::FlexDirection::row;
    const engine::Entity f = commands.spawn(node).set_parent(parent).id();
    form_body(commands, f, kit);
    return f;
}

// The parent must lay its children out in a row: the list keeps its fixed width and the content
// plate grows into what is left.
void form_body(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    list(commands, parent, kit);
    ui::Node content;
    content.padding = ui::UiRectVal::all(ui::Val::Px(14));
    content.flex_grow = 1;
    content.flex_direction = ui::FlexDirection::column;
    parts::Piece plate = parts::plate(kit.chisels, Carve::Sheet, content);
    plate.pickable = ui::Pickable::ignore;
    const engine::Entity c = plate.spawn(commands).set_parent(parent).id();
    // The section value and the builder are paired by hand. The value sets the panel's heading and
    // the tab that shows it, the builder its contents, so a mismatch would put controls under the
    // wrong tab.
    section_panel(commands, c, Section::Graphics, graphics, kit);
    section_panel(commands, c, Section::Interface, interface, kit);
    section_panel(commands, c, Section::Sound, sound, kit);
    section_panel(commands, c, Section::Keys, controls, kit);
}

void list(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    ui::Node node;
    node.width = ui::Val::Px(230);
    node.padding.right = ui::Val::Px(16);
    node.row_gap = ui::Val::Px(8);
    node.flex_shrink = 0;
    node.flex_direction = ui::FlexDirection::column;
    const engine::Entity column = layout(commands, parent, node);
    put(commands, column, parts::caps("Settings", 26, parts::pale_gold(), kit.fonts));

    ui::Node rule;
    rule.width = ui::Val::Percent(100);
    rule.margin.top = ui::Val::Px(4);
    rule.margin.bottom = ui::Val::Px(4);
    rule.column_gap = ui::Val::Px(8);
    rule.flex_shrink = 0;
    rule.align_items = ui::AlignItems::centre;
    parts::rule_body(commands, layout(commands, column, rule));

    // The index is both the position in section_names and the Section value: 2 gives the label
    // "Sound" and a tab for Section::Sound.
    for (std::size_t i = 0; i < section_names.size(); ++i) {
        const Section s = static_cast<Section>(i);
        ui::Node tab;
        tab.height = ui::Val::Px(46);
        tab.padding = ui::UiRectVal::axes(ui::Val::Px(16), ui::Val::Px(0));
        tab.align_items = ui::AlignItems::centre;
        // Two components with different jobs: the MenuButton switches the section when pressed,
        // while SectionTab lets sections() find the tab and light it.
        const engine::Entity t = parts::carved(kit.chisels, Carved{Carve::Row, Carve::RowHover, Carve::RowOn}, tab)
                                     .spawn(commands)
                                     .insert(B{B::Section{s}})
                                     .insert(SectionTab{s})
                                     .set_parent(column)
                                     .id();
        put(commands, t, parts::caps(section_names[i], 16, parts::cream(), kit.fonts));
    }
}

engine::Entity section_panel(engine::Commands& commands, engine::Entity parent, Section section, Builder builder,
                             const Kit& kit) {
    ui::Node node;
    // Lets the panel be shorter than its contents, which the vertical overflow then scrolls.
    node.min_height = ui::Val::Px(0);
    node.padding = ui::UiRectVal{ui::Val::Px(20), ui::Val::Px(20), ui::Val::Px(4), ui::Val::Px(4)};
    node.row_gap = ui::Val::Px(8);
    node.flex_grow = 1;
    node.overflow = ui::Overflow::scroll_y();
    node.flex_direction = ui::FlexDirection::column;
    // A panel with display none takes no part in the layout. Were all four displayed, they would
    // share the plate's height, as each has flex_grow 1.
    node.display = section == Section::Graphics ? ui::Display::flex : ui::Display::none;
    // Each panel has a scroll position of its own, so scrolling one section leaves the others
    // where they were.
    const engine::Entity panel =
        commands.spawn(node, ui::ScrollPosition{}, screens::controls::Scroller{}, SectionPanel{section})
            .set_parent(parent)
            .id();
    // Spawned before the builder runs, so the heading is the panel's first child and stands above
    // the controls.
    parts::section(commands, panel, section_names[static_cast<std::size_t>(section)], kit.fonts);
    builder(commands, panel, kit);
    return panel;
}

void graphics(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    using C = Choice;
    // Each option gives its value twice: in B for what a press sets and in C for what selected()
    // compares with the profile. The two must agree, or a button would set one value and light up
    // for another.
    options(commands, row(commands, parent, "Quality", kit),
            {{B{B::Quality{0}}, C{C::Quality{0}}, "Low"},
             {B{B::Quality{1}}, C{C::Quality{1}}, "Medium"},
             {B{B::Quality{2}}, C{C::Quality{2}}, "High"}},
            130, kit);
    note(commands, parent, quality_note, kit);
    options(commands, row(commands, parent, "Match display", kit),
            {{B{B::FullscreenMatch{true}}, C{C::FullscreenMatch{true}}, "Full screen"},
             {B{B::FullscreenMatch{false}}, C{C::FullscreenMatch{false}}, "Window"}},
            150, kit);
    const engine::Entity sizes = row(commands, parent, "Window size", kit);
    // The first pair spells out its type so that the element type of the list can be deduced; the
    // bare braces after it could not supply one.
    for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{1280, 720}, {1600, 900}, {1920, 1080}}) {
        // Option::label is only a view, so this string has to live until choice() returns.
        const std::string text = fmt::format("{} x {}", w, h);
        choice(commands, sizes, {B{B::Resolution{w, h}}, C{C::Resolution{w, h}}, text}, 150, kit);
    }
}

void interface(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    using C = Choice;
    options(commands, row(commands, parent, "XP numbers", kit),
            {{B{B::XpNumbers{false}}, C{C::XpNumbers{false}}, "Hidden"},
             {B{B::XpNumbers{true}}, C{C::XpNumbers{true}}, "Shown"}},
            150, kit);
    note(commands, parent, "Shows the XP per second and your total XP under the XP bar during a match.", kit);
    // Modes 0 and 1 are the numbers selected() derives from the profile's enum, so they must
    // change together with it.
    options(commands, row(commands, parent, "Health bars", kit),
            {{B{B::HealthBars{0}}, C{C::HealthBars{0}}, "Always"}, {B{B::HealthBars{1}}, C{C::HealthBars{1}}, "Selected"}},
            150, kit);
    note(commands, parent, "Selected shows health bars only on selected units and buildings and under the cursor.", kit);
    options(commands, row(commands, parent, "Fill with bots", kit),
            {{B{B::BotFill{std::nullopt}}, C{C::BotFill{std::nullopt}}, "Off"},
             {B{B::BotFill{30}}, C{C::BotFill{30}}, "After 30 s"},
             {B{B::BotFill{60}}, C{C::BotFill{60}}, "After 1 min"},
             {B{B::BotFill{120}}, C{C::BotFill{120}}, "After 2 min"}},
            130, kit);
    note(commands, parent,
         "When searching for an online match takes this long, bots take the empty seats. Off waits for a full lobby "
         "of players.",
         kit);
}

// The loop index becomes the channel number carried by the buttons, the fill and the text of each
// row, so reordering channel_names would attach the names to other volumes unless volume_of()
// follows.
void sound(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    for (std::size_t c = 0; c < channel_names.size(); ++c)
        volume(commands, row(commands, parent, channel_names[c], kit), static_cast<std::uint8_t>(c), kit);
}

void controls(engine::Commands& commands, engine::Entity parent, const Kit& kit) {
    put(commands, parent, parts::prose(keys_note, 15, parts::grey(), kit.fonts));

    ui::Node grid;
    // Exactly two cells and their gap: 362 + 36 + 362 = 760. A wider cell or gap would no longer
    // fit and the grid would fall to one cell a line.
    grid.width = ui::Val::Px(760);
    grid.flex_wrap = ui::FlexWrap::wrap;
    grid.row_gap = ui::Val::Px(6);
    grid.column_gap = ui::Val::Px(36);
    grid.flex_shrink = 0;
    const engine::Entity g = layout(commands, parent, grid);
    // Relies on the actions being numbered from 0 to action_count - 1 without holes; cells appear
    // in that order, left to right and then down.
    for (std::size_t i = 0; i < keymap::action_count; ++i) {
        const Action a = static_cast<Action>(i);
        ui::Node cell;
        cell.width = ui::Val::Px(362);
        cell.align_items = ui::AlignItems::centre;
        cell.justify_content = ui::JustifyContent::space_between;
        const engine::Entity c = layout(commands, g, cell);
        parts::Piece label = parts::prose(action_label(a), 16, parts::cream(), kit.fonts);
        label.pickable = ui::Pickable::ignore;
        label.spawn(commands).insert(one_line()).set_parent(c);

        ui::Node key;
        key.width = ui::Val::Px(130);
        key.height = ui::Val::Px(36);
        key.justify_content = ui::JustifyContent::centre;
        key.align_items = ui::AlignItems::centre;
        // Pressing starts the capture through Rebind, and KeyCell lets refresh() restyle the
        // button. Both carry the same action as the KeyText inside, so the cell's parts stay
        // together.
        const engine::Entity button =
            parts::carved(kit.chisels, Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown}, key)
                .spawn(commands)
                .insert(B{B::Rebind{a}})
                .insert(KeyCell{a})
                .set_parent(c)
                .id();
        // Shows the binding as it is at build time; refresh() rewrites this text when the binding
        // changes or a key is being captured.
        parts::Piece text = parts::strong(kit.keymap.combo(a), 15, parts::pale_gold(), kit.fonts);
        text.pickable = ui::Pickable::ignore;
        text.spawn(commands).insert(KeyText{a}).set_parent(button);
    }

    // A child of the panel and not of the grid, so the reset button follows the last line of keys
    // instead of wrapping in as another cell.
    ui::Node footer;
    footer.margin.top = ui::Val::Px(6);
    footer.flex_shrink = 0;
    footer.justify_content = ui::JustifyContent::end;
    const engine::Entity f = layout(commands, parent, footer);
    screens::controls::plain_button(commands, f, kit.chisels, kit.fonts, {B{B::ResetKeys{}}, "Reset keys", 170});
}

engine::Entity choice(engine::Commands& commands, engine::Entity parent, const Option& option, float width,
                      const Kit& kit) {
    ui::Node node;
    node.width = ui::Val::Px(width);
    node.height = ui::Val::Px(40);
    node.flex_shrink = 0;
    node.justify_content = ui::JustifyContent::centre;
    node.align_items = ui::AlignItems::centre;
    // The action and the choice go on the button itself and not on its text, so the entity that is
    // pressed is also the one refresh() restyles.
    const engine::Entity b = parts::carved(kit.chisels, Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown}, node)
                                 .spawn(commands)
                                 .insert(option.action)
                                 .insert(option.choice)
                                 .set_parent(parent)
                                 .id();
    parts::Piece text = parts::caps(option.label, 14, parts::cream(), kit.fonts);
    // The label covers part of the button; ignoring the pointer lets hover and press reach the
    // button beneath it.
    text.pickable = ui::Pickable::ignore;
    text.spawn(commands).insert(ui::text::TextLayout{ui::text::Justify::centre, ui::text::LineBreak::none}).set_parent(b);
    return b;
}

void volume(engine::Commands& commands, engine::Entity parent, std::uint8_t channel, const Kit& kit) {
    // The children are laid out in the order they are spawned, so minus, bar, plus and percentage
    // must be made in this sequence. The -1 is a direction; the size of a step is not decided
    // here.
    screens::controls::plain_button(commands, parent, kit.chisels, kit.fonts, {B{B::Volume{-1, channel}}, "-", 44});

    ui::Node bar;
    bar.width = ui::Val::Px(260);
    bar.height = ui::Val::Px(20);
    bar.flex_shrink = 0;
    // Leaves a 2 px rim of the well visible around the fill, even at full volume.
    bar.padding = ui::UiRectVal::all(ui::Val::Px(2));
    const engine::Entity well = put(commands, parent, parts::plate(kit.chisels, Carve::Well, bar));

    ui::Node fill;
    // A placeholder: the fill starts empty and refresh() sets its width from the profile, finding
    // it by VolumeFill. The percentage below likewise starts as an empty string.
    fill.width = ui::Val::Percent(0);
    fill.height = ui::Val::Percent(100);
    ui::ShadowStyle glow;
    glow.color = parts::teal().with_alpha(0.5f);
    glow.blur = ui::Val::Px(8);
    // The angle of pi runs from the top edge to the bottom, so the bar is lightest above and
    // darkens downwards whatever its width.
    const ui::BackgroundGradient gradient{{ui::LinearGradient{
        std::numbers::pi_v<float>,
        {stop(ui::Color::srgb(0.31f, 0.816f, 0.757f), 0), stop(ui::Color::srgb(0.01f, 0.59f, 0.67f), 55),
         stop(ui::Color::srgb(0.04f, 0.20f, 0.24f), 100)}}}};
    commands
        .spawn(fill, ui::BorderRadius::all(ui::Val::Px(3)), gradient, ui::BoxShadow{{glow}}, VolumeFill{channel},
               ui::Pickable::ignore)
        .set_parent(well);

    screens::controls::plain_button(commands, parent, kit.chisels, kit.fonts, {B{B::Volume{1, channel}}, "+", 44});
    parts::Piece percent = parts::strong("", 16, parts::cream(), kit.fonts);
    percent.pickable = ui::Pickable::ignore;
    percent.spawn(commands).insert(VolumeText{channel}).set_parent(parent);
}

}  // namespace client::screens::settings
