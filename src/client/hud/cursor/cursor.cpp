/*
 * Chooses a cursor look from the pointer's order mode and hands the matching image to the window
 * through the CustomCursor resource. prepare has to run first with an image store at hand: it
 * paints each look once into Cursors, and apply does nothing until that resource exists. apply
 * keeps the last look it set in its local Shown, so the resource is replaced only when the look
 * changes.
 */
#include "client/hud/cursor/cursor.h"

#include "client/hud/abilities/abilities.h"

namespace client::hud::cursor {

Look wanted(const battle::orders::Pointer* pointer, const battle::scene::Scene* scene, const config::Game* game) {
    using Kind = battle::orders::Mode::Kind;
    if (!pointer) return Look::arrow;
    const auto& mode = pointer->mode;
    switch (mode.kind) {
        case Kind::Normal: return Look::arrow;
        case Kind::AttackMove: return Look::red_ring;
        case Kind::Rally: return Look::gold_ring;
        // Only a power being aimed goes on to the lookups below; the other modes have a fixed
        // look.
        case Kind::Power: break;
    }
    if (!scene || !game || !game->world) return Look::cyan_ring;
    const auto& powers = game->world->data().powers;
    const auto p = powers.find(mode.power);
    // A power aimed at a point, or one the data lacks, gets the ring; the rest get a bolt.
    if (p == powers.end() || p->second.target == data::model::progression::PowerTarget::Point) return Look::cyan_ring;
    for (const auto& e : abilities::abilities(scene->frame ? &scene->frame->own : nullptr, scene->time, *game))
        if (e.power == mode.power) return e.left_s > 0 ? Look::grey_bolt : Look::gold_bolt;
    return Look::gold_bolt;
}

::render::Image image(Look look) {
    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::srgb;
    img.sampler.mag = img.sampler.min = ::render::Filter::nearest;
    img.sampler.mipmaps = false;
    img.levels.push_back(paint(look));
    return img;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images) {
    if (!images) return;
    Cursors c;
    for (std::size_t i = 0; i < look_count; ++i) {
        // The look's number is its index in both arrays, and apply indexes them the same way, so
        // the looks must run from 0 to look_count - 1 without gaps.
        const auto look = static_cast<Look>(i);
        c.images[i] = images->add(image(look));
        c.hot[i] = hot_spot(look);
    }
    commands.insert_resource(std::move(c));
}

void apply(engine::OptRes<Cursors> cursors, engine::OptRes<battle::orders::Pointer> pointer,
           engine::OptRes<battle::scene::Scene> scene, engine::OptRes<config::Game> game,
           engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
           engine::Local<Shown> shown, engine::Commands commands) {
    if (!cursors) return;
    const Look want = wanted(pointer.get(), scene.get(), game.get());
    if (shown->look == want) return;
    std::size_t count = 0;
    for ([[maybe_unused]] auto window : windows) ++count;
    if (count != 1) return;  // tried again next frame
    const auto i = static_cast<std::size_t>(want);
    commands.insert_resource(ui::CustomCursor{cursors->images[i], cursors->hot[i].x, cursors->hot[i].y});
    // Recorded only after the cursor is set, so returning early above leaves the change pending.
    shown->look = want;
}

}  // namespace client::hud::cursor
