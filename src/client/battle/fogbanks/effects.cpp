/*
 * Builds the mist's effects as data and the entities that show them. Both kinds of effect start
 * from `base`, which holds the look they share, then add their own birth steps, size curve and
 * facing. `emitter` joins a stored effect to an image and a tint, and `spawn_puff` turns that
 * bundle into a child entity.
 */
#include "client/battle/fogbanks/effects.h"

namespace client::battle::fogbanks {

namespace {

constexpr engine::Vec3 drift{0.91f, 0, 0.41f};

rp::Effect base(std::string name, float radius, std::uint32_t capacity, rp::Spawner spawner) {
    rp::Effect e;
    e.name = std::move(name);
    e.capacity = capacity;
    e.spawner = spawner;
    // The default tint has alpha 0, so a puff shows nothing until a tint is fed to it. Both names
    // must match those the birth steps below read.
    e.properties = {{"tint", {0, 0, 0, 0}}, {"radius", {radius, 0, 0, 0}}};
    e.slots = {"dot"};
    e.drawn_slot = 0;
    e.texture = rp::TextureUse::red_opacity;
    e.colour = soft();
    e.blend = rp::Blend::alpha;
    return e;
}

}  // namespace

rp::Gradient soft() { return rp::Gradient{{{0, {1, 1, 1, 0}}, {0.3f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}}; }

rp::Effect cloud_sized(float radius, bool low, float start, float end, rp::Spawner spawner) {
    rp::Effect e = base(low ? "low mist" : "bank mist", radius, 256, spawner);
    // `h` is the birth height and `j` the vertical stir: 0.03 against 0.2 keeps low mist flatter
    // than a bank.
    const float h = low ? 0.25f : 3.2f, j = low ? 0.03f : 0.2f;
    e.birth = {rp::birth::on_disc(1.0f, {0, h, 0}, "radius"), rp::birth::stirred({0.12f, j, 0.12f}, drift, 0.12f, 0.32f),
               rp::birth::lifetime(9, 14), rp::birth::colour_from("tint"), rp::birth::rotation(0, 6.2831855f)};
    e.size = rp::Curve3{{{0, {start, start, start}}, {1, {end, end, end}}}};
    e.facing = rp::Facing::camera_rotated;
    return e;
}

rp::Effect wisps() {
    rp::Effect e = base("bank wisps", 6, 128, rp::Spawner::steady(5));
    e.birth = {rp::birth::on_disc(1.0f, {0, 2.6f, 0}, "radius"), rp::birth::stirred({0.25f, 0.02f, 0.25f}, drift, 0.7f, 1.4f),
               rp::birth::lifetime(4, 6.5f), rp::birth::colour_from("tint")};
    // A wisp starts 1.6 by 0.35, about 4.6 times as long as it is high, and ends 4.2 by 0.7, six
    // times.
    e.size = rp::Curve3{{{0, {1.6f, 0.35f, 1}}, {0.5f, {3.4f, 0.55f, 1}}, {1, {4.2f, 0.7f, 1}}}};
    e.facing = rp::Facing::velocity;
    return e;
}

PuffBundle emitter(const engine::Handle<rp::Effect>& effect, const particles::Kit& kit, std::array<float, 4> colour) {
    return {rp::Emitter{effect}, rp::EffectImages{{kit.dot}}, rp::EffectProperties{}, rp::SpawnerState{}, Puff{colour}};
}

engine::Entity spawn_puff(engine::Commands& commands, engine::Entity parent, PuffBundle b) {
    return commands
        .spawn(std::move(b.emitter), std::move(b.images), std::move(b.properties), b.spawner, b.puff, engine::Transform{},
               engine::Visibility::inherited)
        .set_parent(parent)
        .id();
}

}  // namespace client::battle::fogbanks
