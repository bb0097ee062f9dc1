/*
 * Fades a generated noise image over the window each time the camera's island flag flips. hang
 * adds the image and spawns the node fully transparent; draw then compares the flag with the one
 * kept in Curtain, notes the time when they differ, and turns the time since then into alpha
 * through opacity and into scale through swell. The Curtain component holds all that lasts between
 * frames, so draw changes nothing until hang has run.
 */
#include "client/island/curtain.h"

#include <algorithm>
#include <cmath>

#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "sim/map/land.h"

namespace client::island::curtain {

namespace {

// Rounds before clamping, so 0.5 becomes 128 and anything above 1 stays at 255 instead of
// wrapping.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(std::llround(static_cast<double>(v) * 255.0), 0, 255));
}

}  // namespace

render::Image mist() {
    using sim::map::land::fbm;
    using sim::map::land::smoothstep;
    render::Image image;
    image.width = mist_side;
    image.height = mist_side;
    image.encoding = render::Encoding::srgb;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(mist_side) * mist_side * 4);
    for (std::uint32_t i = 0; i < mist_side * mist_side; ++i) {
        const float u = static_cast<float>(i % mist_side) / static_cast<float>(mist_side) * 5.0f;
        const float v = static_cast<float>(i / mist_side) / static_cast<float>(mist_side) * 5.0f;
        const float n = fbm(u, v, 31);
        const float m = fbm(2.7f * u + 3.1f, 2.7f * v + 3.1f, 37);
        const float e = smoothstep(0.25f, 0.7f, 0.75f * n + 0.25f * m);
        const float f = smoothstep(0.3f, 0.8f, n);
        std::uint8_t* t = texels.data() + static_cast<std::size_t>(i) * 4;
        t[0] = byte(0.74f + 0.26f * f);
        t[1] = byte(0.8f + 0.2f * f);
        t[2] = byte(0.9f + 0.1f * f);
        t[3] = byte(0.55f + 0.45f * e);
    }
    image.levels.push_back(std::move(texels));
    return image;
}

// Falls fast at first: 0.95 at the flip, 0.2375 halfway and 0 at the end, while swell goes from 1
// through 1.15 to 1.6.
float opacity(float o) { return 0.95f * (1.0f - o) * (1.0f - o); }
float swell(float o) { return 1.0f + 0.6f * o * o; }

void hang(engine::Commands commands, engine::ResMut<engine::Assets<render::Image>> images) {
    const auto image = images->add(mist());
    ui::Node node;
    node.position_type = ui::PositionType::absolute;
    node.left = ui::Val::Px(0);
    node.right = ui::Val::Px(0);
    node.top = ui::Val::Px(0);
    node.bottom = ui::Val::Px(0);
    node.width = ui::Val::Percent(100);
    node.height = ui::Val::Percent(100);
    commands.spawn(node, ui::ImageNode{image.id(), ui::Color::linear(1, 1, 1, 0)}, ui::UiTransform{},
                   ui::GlobalZIndex{-10}, ui::Pickable::ignore, Curtain{},
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

void draw(engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
          engine::Query<Curtain, ui::ImageNode, ui::UiTransform> curtains) {
    // Without exactly one camera there is no single flag to follow; the curtain keeps its last
    // look and `seen` stays as it was.
    if (cameras.count() != 1) return;
    bool island = false;
    for (auto [cam] : cameras) island = cam.on_island;
    const auto now = static_cast<float>(time->real().elapsed_secs());
    for (auto [curtain, image, transform] : curtains) {
        Curtain c = curtain.read();
        // On the first frame `seen` is empty, so entering a match starts no curtain; `since` is
        // still the lowest float then, which puts o at 1 and alpha at 0.
        if (c.seen && *c.seen != island) c.since = now;
        c.seen = island;
        curtain.set_if_changed(c);
        const float o = std::clamp((now - c.since) / clear_seconds, 0.0f, 1.0f);
        const float alpha = opacity(o);
        // Once o rests at 1 the colour and scale stop changing, and neither component is written
        // any more.
        if (!(image.read().color == ui::Color::linear(1, 1, 1, alpha))) {
            ui::ImageNode next = image.read();
            next.color = ui::Color::linear(1, 1, 1, alpha);
            image.set_if_changed(next);
        }
        const float s = swell(o);
        if (!(transform.read().scale == ui::Vec2{s, s})) {
            ui::UiTransform next = transform.read();
            next.scale = {s, s};
            transform.set_if_changed(next);
        }
    }
}

}  // namespace client::island::curtain
