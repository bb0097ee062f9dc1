/*
 * Makes sigil materials and the ground-hugging disc they are drawn on, and runs the sigil shown
 * while a power is being aimed. The Sigils resource caches one material per power and colour;
 * entities wear private copies, since the tag inside a material animates it, and SigilInstance
 * remembers which cached one the copy came from. The aiming sigil is a single entity, spawned on
 * first use and then hidden, moved and relaid as the pointer changes.
 */
#include "client/battle/sigils/sigils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <materials/sigil.h>

#include "client/hud/abilities/abilities.h"
#include "core/num.h"

namespace client::battle::sigils {

namespace pg = data::model::progression;

render::MaterialSource SigilLook::source(const render::StandardMaterial&) const { return {embedded::sigil()}; }

// Parameters are set by name, so these strings have to agree with the ones the sigil material
// declares.
void SigilLook::write(render::MaterialWriter& w) const {
    w.set_vec4("colour", look.colour);
    w.set_vec4("shape", look.shape);
    w.set_vec4("detail", look.detail);
    // Two halves of 16 bits, each exact in a float.
    w.set("tagLow", static_cast<float>(tag & 0xFFFFu));
    w.set("tagHigh", static_cast<float>(tag >> 16));
}

// Unlit, blended and visible from both sides. The tag is not set here; whoever makes an entity's
// copy sets it there.
SigilMaterial sigil_material(const SigilShape& look) {
    SigilMaterial m;
    m.base.base_color = render::Color::white();
    m.base.unlit = true;
    m.base.alpha_mode = render::AlphaMode::blend;
    m.base.double_sided = true;
    m.base.culling = render::Culling::none;
    m.extension.look = look;
    return m;
}

// Packs the colour into 8 bits per channel for the cache key, so colours that differ by less than
// a step can share a material. Alpha is not gamma-converted: 0.5 becomes 128.
std::uint32_t srgb_key(render::Color c) {
    auto byte = [](float v) {
        if (std::isnan(v)) return 0u;
        return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(render::linear_to_srgb(c.r)) << 24 | byte(render::linear_to_srgb(c.g)) << 16 |
           byte(render::linear_to_srgb(c.b)) << 8 | byte(c.a);
}

// The returned handle is shared between callers, so its material must be copied before a tag is
// written to it.
engine::Handle<SigilMaterial> Sigils::material(const data::model::GameData& data, const std::string& power,
                                               render::Color linear, float opacity,
                                               engine::Assets<SigilMaterial>& materials) {
    Key key{power, srgb_key(linear)};
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    // Stays empty for a power the data does not know, such as the empty name aim starts with; the
    // figure then comes from the name alone.
    std::span<const pg::Effect> effects;
    if (auto p = data.powers.find(power); p != data.powers.end()) effects = p->second.effects;
    const Pattern pat = pattern(effects, power);
    SigilShape look{{linear.r, linear.g, linear.b, opacity}, pat.shape, pat.detail};
    auto handle = materials.add(sigil_material(look));
    cache.emplace(std::move(key), handle);
    return handle;
}

// Builds a centre point and 14 rings of 64 points, 897 vertices and 5184 indices. x and z are
// relative to c while y is an absolute height, so the entity must stand at c with y = 0.
render::Mesh drape(const land::Land& land, engine::Vec3 c, float radius) {
    constexpr int rings = 14, steps = 64;
    // Heights below -0.7 are raised to that level, and the whole disc is lifted by 0.07 so that it
    // does not coincide with the ground.
    auto ground = [&](float x, float z) { return std::max(land.height_at(x, z), -0.7f) + 0.07f; };
    render::Mesh m;
    m.positions.reserve(drape_vertices);
    m.uvs.reserve(drape_vertices);
    m.positions.push_back({0, ground(c.x, c.z), 0});
    m.uvs.push_back({0.5f, 0.5f});
    for (int v = 1; v <= rings; ++v) {
        const float r = static_cast<float>(v) * radius / rings;
        for (int i = 0; i < steps; ++i) {
            const float a = static_cast<float>(i) / steps * 2.0f * std::numbers::pi_v<float>;
            const float x = std::cos(a) * r, z = std::sin(a) * r;
            m.positions.push_back({x, ground(c.x + x, c.z + z), z});
            // The outer ring touches the edges of the uv square, which puts it at r = 1 in the
            // shading.
            m.uvs.push_back({x / (2 * radius) + 0.5f, z / (2 * radius) + 0.5f});
        }
    }
    m.normals.assign(m.positions.size(), engine::Vec3{0, 1, 0});
    m.indices.reserve(drape_indices);
    // Ring v counts from 1 because index 0 is the centre: at(1, 0) is 1 and at(14, 63) is 896.
    auto at = [](int v, int i) { return static_cast<std::uint32_t>(1 + steps * (v - 1) + i); };
    // A fan around the centre; the modulo joins the last wedge to the first. The order of the
    // corners makes the triangles face up, in agreement with the normals.
    for (int i = 0; i < steps; ++i) {
        m.indices.push_back(0);
        m.indices.push_back(at(1, (i + 1) % steps));
        m.indices.push_back(at(1, i));
    }
    // Each pass joins ring v to ring v + 1 with two triangles per step, so the loop stops one ring
    // short of the rim.
    for (int v = 1; v < rings; ++v)
        for (int i = 0; i < steps; ++i) {
            const int j = (i + 1) % steps;
            m.indices.insert(m.indices.end(), {at(v, i), at(v, j), at(v + 1, i), at(v, j), at(v + 1, j), at(v + 1, i)});
        }
    return m;
}

// Small powers get a least size that stays readable: a radius of 1 becomes 1.5 for a hero and
// stays 1 for a unit. Unknown powers get 4 and 0.8.
float cast_radius(const data::model::GameData& data, const std::string& power, bool unit_cast) {
    const float least = unit_cast ? 0.8f : 1.5f;
    const auto p = data.powers.find(power);
    if (p == data.powers.end()) return unit_cast ? 0.8f : 4.0f;
    return std::max(p->second.radius_m(), least);
}

// Drops the cache along with the record of the aiming entity, so the next call of aim starts by
// spawning a new one.
void reset(engine::ResMut<Sigils> sigils) { *sigils = Sigils{}; }

namespace {

constexpr float aim_opacity = 0.85f;
// How far the aim point may move before the disc is draped again; smaller moves leave it where it
// lies.
constexpr float relay_m = 0.15f;

struct Wanted {
    std::string power;
    engine::Vec3 at;
};

// Empty unless a power is being aimed at the ground with the pointer off the HUD. A known power
// must target a point, while one missing from the data is let through and shown with the fallback
// radius.
std::optional<Wanted> wanted(const orders::Pointer& pointer, const data::model::GameData& data) {
    if (pointer.mode.kind != orders::Mode::Kind::Power || !pointer.ground || pointer.over_ui) return std::nullopt;
    const auto p = data.powers.find(pointer.mode.power);
    if (p != data.powers.end() && p->second.target != pg::PowerTarget::Point) return std::nullopt;
    return Wanted{pointer.mode.power, {pointer.ground->x, 0, pointer.ground->z}};
}


}  // namespace

// Returns the charged share and the mode for the first bar entry with this power. A cooldown of 10
// s with 2.5 s left gives 0.75, charging; a power not on the bar counts as ready.
std::pair<float, Mode> charge(std::span<const hud::abilities::Ability> bar, const data::model::GameData& data,
                              const std::string& power) {
    for (const auto& entry : bar) {
        if (entry.power != power) continue;
        const auto p = data.powers.find(power);
        // The floor of 0.1 s prevents a division by zero for powers without a cooldown.
        const float d = p == data.powers.end() ? 1.0f : std::max(p->second.cooldown_s, 0.1f);
        const float left = std::max(entry.left_s, 0.0f);
        const float remaining = std::clamp(left / d, 0.0f, 1.0f);
        return {1.0f - remaining, left > 0 ? Mode::charging : Mode::ready};
    }
    return {1.0f, Mode::ready};
}

namespace {

// Points the entity's copy at another cached material, keeping its tag.
void recopy(SigilInstance& instance, const engine::Handle<SigilMaterial>& source,
            engine::Assets<SigilMaterial>& materials) {
    const SigilMaterial* from = materials.get(source);
    SigilMaterial* to = materials.get_mut(instance.material);
    // With either material gone, the instance keeps its old source, so the next relay sees a
    // difference and tries again.
    if (!from || !to) return;
    // Saved because the assignment overwrites the whole material, and the tag holds this entity's
    // current animation.
    const std::uint32_t tag = to->extension.tag;
    *to = *from;
    to->extension.tag = tag;
    instance.source = source;
}

}  // namespace

void aim(engine::Commands commands, engine::Res<orders::Pointer> pointer, engine::Res<scene::Scene> scene,
         engine::Res<config::Game> game, engine::OptRes<land::Land> land, engine::ResMut<Sigils> sigils,
         engine::ResMut<engine::Assets<render::Mesh>> meshes,
         engine::ResMut<engine::Assets<SigilMaterial>> materials,
         engine::Query<SigilInstance, engine::Transform, engine::Visibility, render::MeshMaterial<SigilMaterial>> entities) {
    if (!land || !game->world) return;
    const auto& data = game->world->data();
    // The entity starts hidden with a disc of radius 1 at the origin. With no last aim recorded,
    // the code below drapes the real one before it is shown.
    if (!sigils->aim) {
        const auto mesh = meshes->add(drape(*land, {0, 0, 0}, 1.0f));
        const auto source = sigils->material(data, "", render::Color::white(), aim_opacity, *materials);
        SigilMaterial copy = *materials->get(source);
        copy.extension.tag = tag(1, 1, 1, Mode::ready);
        const auto own = materials->add(std::move(copy));
        const engine::Entity e =
            commands.spawn(Aim{}, render::Mesh3d{mesh}, render::MeshMaterial<SigilMaterial>{own},
                           SigilInstance{own, source}, engine::Transform{}, engine::GlobalTransform{},
                           engine::Visibility::hidden, render::NotShadowCaster{}, render::NotShadowReceiver{})
                .id();
        sigils->aim = Sigils::AimEntity{e, mesh};
    }
    auto found = entities.get(sigils->aim->entity);
    // If the query does not hold the entity yet, nothing is recorded, so a later call still lays
    // the disc.
    if (!found) return;
    auto& [instance, transform, visibility, mesh_material] = *found;
    const auto want = wanted(*pointer, data);
    if (!want) {
        visibility.set_if_changed(engine::Visibility::hidden);
        // Resting on the HUD keeps the laid disc, so that coming back near
        // the same point shows it again without laying it anew.
        if (!pointer->over_ui) sigils->last_aim.reset();
        return;
    }
    const auto bar = hud::abilities::abilities(scene->frame ? &scene->frame->own : nullptr, scene->time, *game);
    const auto [share, mode] = charge(bar, data, want->power);
    const auto& last = sigils->last_aim;
    // The distance is measured from where the disc was last laid, not from the previous frame, so
    // slow drift adds up: two moves of 0.1 in one direction make 0.2 and trigger a relay.
    const bool relay = !last || last->power != want->power ||
                       std::hypot(last->at.x - want->at.x, last->at.z - want->at.z) > relay_m;
    if (relay) {
        // The mesh is replaced behind its handle, so the entity needs no new mesh component.
        if (render::Mesh* m = meshes->get_mut(sigils->aim->mesh))
            *m = drape(*land, want->at, cast_radius(data, want->power, false));
        const auto source = sigils->material(data, want->power, render::Color::white(), aim_opacity, *materials);
        // Moving the same power finds the same cached source, and the material copy is left alone.
        if (source != instance.read().source) {
            SigilInstance next = instance.read();
            recopy(next, source, *materials);
            instance.set_if_changed(next);
        }
        engine::Transform t = transform.read();
        // want->at has y = 0, as the draped mesh already contains absolute heights.
        t.translation = want->at;
        transform.set_if_changed(t);
        sigils->last_aim = Sigils::LastAim{want->power, want->at};
    }
    if (visibility.read() == engine::Visibility::hidden) visibility.set_if_changed(engine::Visibility::inherited);
    // Checked on each call that shows the sigil, relaid or not, so the charge advances while the
    // pointer rests. The material is opened for writing only when the word differs.
    const std::uint32_t word = tag(share, 1, 1, mode);
    if (const SigilMaterial* m = materials->get(instance.read().material); m && m->extension.tag != word)
        materials->get_mut(instance.read().material)->extension.tag = word;
    (void)mesh_material;
}

void SigilsPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<SigilMaterial>{});
    // A Sigils resource inserted earlier is kept, together with its cache.
    if (!app.world().has<Sigils>()) app.insert_resource(Sigils{});
}

}  // namespace client::battle::sigils
