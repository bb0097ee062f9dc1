/*
 * Spawns the top bar's node tree once and advances its animation each frame. build resets the
 * Gauge and lays out a root, the crest plate and a row with the left wing, the experience bar and
 * the right wing; the captions and the gem hang from the crest itself. step then moves the Gauge
 * toward a BarState and returns the label texts, while tip_of and avatar_text only word what the
 * state says. Missing material stores leave nodes without a material but don't stop the build.
 */
#include "client/hud/topbar/topbar.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "client/hud/wings/wings.h"
#include "client/states/app_state.h"
#include "sim/map/island.h"
#include "ui/text/case.h"

namespace client::hud::topbar {

namespace {

using ui::Val;

// One easing step: x moves the share min(k dt, 1) of the way to its target.
float ease(float x, float target, float k, float dt) { return x + std::fmin(k * dt, 1.0f) * (target - x); }

}  // namespace

// Needs a scene with a frame and a game with a world, since both are read unchecked; bar_state
// returns a bar only when both exist, so call this with its result for the same scene and game.
// The order matters: the level check may empty the fill before it is eased, and the amber test
// reads the eased value.
Labels step(Gauge& g, const BarState& bar, const Sources& in) {
    const sim::state::PlayerState& me = in.scene.frame->own;
    const float dt = in.dt;
    // A level gained since the last frame flashes and restarts the bar empty.
    if (g.level != 0 && me.level > g.level) {
        // The decay below starts in this same frame and takes 1.6 per second off, so the flash
        // lasts 0.9 / 1.6, about 0.56 s.
        g.flash = 0.9f;
        g.fill = 0;
    }
    g.level = me.level;
    g.flash = std::fmax(g.flash - 1.6f * dt, 0.0f);
    // At 60 frames a second this covers 4 / 60, about 7%, of the remaining gap. ease caps the
    // share at 1, so a long frame lands on the target instead of passing it.
    g.fill = ease(g.fill, bar.fill, 4, dt);
    // The amber look stays until the eased fill has caught up with the new target.
    g.amber = bar.held || (g.amber && std::fabs(g.fill - bar.fill) > 0.02f);
    float glow = 0;
    if (bar.ready) glow = 0.75f;
    else if (bar.held) glow = 0.6f;
    else {
        // The floor keeps a pool of 0 from becoming a zero divisor.
        const float pool = std::fmax(in.game.world->data().rules.centre_xp.pool_per_second, 0.01f);
        // A third of the pool already gives full glow, and no income leaves 0.18. With a pool of
        // 6, a rate of 1 gives 1 / 6 * 3 = 0.5, then 0.5 * 0.82 + 0.18 = 0.59.
        glow = std::fmax(std::fmin(me.xp_rate / pool * 3, 1.0f), 0.0f) * 0.82f + 0.18f;
    }
    g.glow = ease(g.glow, glow, 2.5f, dt);
    // Rises at 3 but falls at 8, so the pulse dies quickly once the level-up is no longer ready.
    g.pulse = bar.ready ? ease(g.pulse, 1, 3, dt) : ease(g.pulse, 0, 8, dt);
    Labels labels;
    // The hold's words win over the numbers, and show even when the profile doesn't ask for
    // numbers.
    if (bar.hold) labels = std::pair{ui::text::to_upper(bar.hold->first), ui::text::to_upper(bar.hold->second)};
    else if (in.xp_numbers) labels = std::pair{bar.rate, bar.xp};
    // The fade outlives the texts: once there are none, the caller gets an empty result at once
    // while this value is still sinking to 0.
    g.labels = ease(g.labels, labels ? 1.0f : 0.0f, 6, dt);
    return labels;
}

// The held flag is also set during the opening, so the wording for a hold covers both countdowns.
tooltip::Tip tip_of(const BarState& bar, std::uint32_t level) {
    tooltip::Tip tip;
    tip.title = bar.held ? std::string("Held on the island") : "Level " + widgets::roman(level);
    tip.subtitle = bar.line;
    tip.body = bar.held ? "The amber bar runs down while your hero waits inside the field. Walk around and look at "
                          "the units; picking opens when it empties."
                        : "Units standing in the glowing centre fill the crystal with XP. When it is full, click the "
                          "gem or press L to level up. Until then the gem opens your tale: the paths you chose so far.";
    return tip;
}

std::string avatar_text(const config::Game& game, const sim::state::AvatarState& avatar) {
    using sim::state::AvatarState;
    if (std::holds_alternative<AvatarState::Walking>(avatar.value)) return "Walking";
    if (std::holds_alternative<AvatarState::Held>(avatar.value)) return "Held";
    // std::get throws on a different alternative, so a new avatar state needs its own check above
    // this line.
    const auto& spot = std::get<AvatarState::Standing>(avatar.value).spot;
    const auto* pedestal = std::get_if<sim::map::island::Spot::Pedestal>(&spot.at);
    if (!pedestal) return "Nothing";
    // The world is needed only to name the unit on a pedestal, so the earlier answers work without
    // one.
    if (!game.world) return "unknown";
    const std::string* kind = sim::map::island::unit_at(game.world->data(), pedestal->level, pedestal->index);
    const auto* def = kind ? game.world->unit_def(*kind) : nullptr;
    return def ? def->name : std::string("unknown");
}

void build(engine::Commands commands, engine::OptResMut<icon::Icons> icons, engine::OptRes<frame::Frames> frames,
           engine::OptRes<screens::Fonts> fonts, engine::OptResMut<engine::Assets<gauge::GemMaterial>> gems,
           engine::OptResMut<engine::Assets<gauge::XpBarMaterial>> bars,
           engine::OptResMut<engine::Assets<gauge::HaloMaterial>> halos,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> icon_materials,
           engine::OptResMut<engine::Assets<gauge::CrestMaterial>> crests, engine::ResMut<Gauge> gauge,
           engine::Res<crown::CrestLayout> layout) {
    *gauge = Gauge{};
    // Absent resources become null pointers here, and each is tested before a material is added.
    const crown::CrestLayout& l = *layout;
    const TopMaterials stores{gems ? &gems.get() : nullptr, bars ? &bars.get() : nullptr,
                              halos ? &halos.get() : nullptr, icon_materials ? &icon_materials.get() : nullptr,
                              crests ? &crests.get() : nullptr};

    ui::Node root;
    root.position_type = ui::PositionType::absolute;
    root.left = Val::Px(0);
    root.right = Val::Px(0);
    root.top = Val::Px(0);
    root.justify_content = ui::JustifyContent::centre;
    // Its own stack above the battle's backdrop image, below the tooltip (50).
    const engine::Entity top =
        commands
            .spawn(root, ui::GlobalZIndex{5}, ui::Pickable::ignore,
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();

    // Fills the root's width up to the layout's limit, and the root centres it beyond that.
    ui::Node plate;
    plate.width = Val::Percent(100);
    plate.max_width = Val::Px(l.band_max_w);
    plate.height = Val::Px(l.band_h);
    plate.margin.left = plate.margin.right = Val::Px(10);
    auto p = commands.spawn(plate, CrestPlate{}, ui::Pickable::ignore);
    if (stores.crests) {
        gauge::CrestMaterial m;
        // 220 is half the bar's narrowest, 440.
        m.crest.shape = {1, l.strip_h, l.centre_h, l.centre_extra + 220};
        m.crest.gem = {l.bar_h + l.gem_drop - 1, 40, 0, 0};
        p.insert(gauge::CrestNode{stores.crests->add(m)});
    }
    const engine::Entity crest = p.set_parent(top).id();

    ui::Node row;
    row.position_type = ui::PositionType::absolute;
    row.left = Val::Px(0);
    row.right = Val::Px(0);
    row.top = Val::Px(0);
    row.height = Val::Px(l.strip_h);
    row.align_items = ui::AlignItems::centre;
    row.justify_content = ui::JustifyContent::space_between;
    row.padding.left = row.padding.right = Val::Px(14);
    row.column_gap = Val::Px(14);
    const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(crest).id();

    // An empty set stands in when the resource is absent, so the wings can be built either way.
    const frame::Frames none;
    const wings::Kit kit{frames ? *frames : none, icons ? &icons.get() : nullptr, stores.icons};
    // The row places its children in spawn order, so the bar has to be spawned between the two
    // wings.
    wings::left_side(commands, r, kit);
    ui::Node bar;
    // The extra 28 is 14 above and 14 below the bar's own height; the top margin takes the upper
    // 14 back, so that height still begins at gem_drop.
    bar.height = Val::Px(l.bar_h + 28);
    bar.margin.top = Val::Px(l.gem_drop - 14);  // the bar reaches above the row
    // The crest's shape above uses half of this width, so change the two together.
    bar.min_width = Val::Px(440);
    bar.max_width = Val::Px(l.bar_max_w);
    // Pinned to the row's top, because the row centres its children and the margin must count from
    // the edge.
    bar.align_self = ui::AlignSelf::start;
    bar.flex_grow = 1;
    // The tip starts empty, but it must be present for refresh's query to match this node.
    auto b = commands.spawn(bar, XpChannel{}, ui::Interaction::none, tooltip::Tip{});
    if (stores.bars) b.insert(gauge::XpBarNode{stores.bars->add(gauge::XpBarMaterial{})});
    b.set_parent(r);
    wings::right_side(commands, r, kit);

    // Children of the crest and not of the row, so they take no space from the wings and the bar.
    crown::captions(commands, crest, l);
    crown::gem(commands, crest, l, fonts ? fonts->display : std::nullopt, stores.gems, stores.halos);
}

}  // namespace client::hud::topbar
