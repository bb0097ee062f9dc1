/*
 * Fills the `Effects` resource at start-up, then uses it to dress entities that carry a
 * `KitEffect`. `prepare` turns the drift rows and the small lookup functions into handles for
 * images, effects, quad materials and one shared plane, keyed by texture or kind. `light` only
 * reads that resource: it looks up the kind's parts and quad, spawns them as children and marks
 * the entity `Lit`, which drops it from later queries. Since `light` returns while the resource is
 * absent, entities may be spawned before the catalogue exists.
 */
#include "client/kit/effects/catalogue.h"

#include <string>
#include <utility>

#include "client/kit/coals/coals.h"
#include "engine/commands.h"
#include "render/particles/components.h"

namespace client::kit::effects {

namespace {

namespace rp = ::render::particles;
using engine::Vec3;

}  // namespace

namespace rows {
const builders::Drift campfire_sparks{{6.0f, 2.4f, 0.5f, 1.0f}, {3.6f, 1.44f, 0.3f, 0.6f}, 1.2f, 2.0f, 0.05f, 0.09f, 22, 0.6f, 1.0f, 0.3f, 1.0f};
// The campfire's row with a spawn radius of 0.25 m in place of 0.6 m.
const builders::Drift torch_sparks{{6.0f, 2.4f, 0.5f, 1.0f}, {3.6f, 1.44f, 0.3f, 0.6f}, 1.2f, 2.0f, 0.05f, 0.09f, 22, 0.25f, 1.0f, 0.3f, 1.0f};
const builders::Drift fireflies{{3.0f, 1.6f, 0.36f, 1.0f}, {0.03f, 2.2f, 3.0f, 1.0f}, 4.5f, 6.0f, 0.4f, 1.2f, 5, 2.0f, 0.05f, 0.25f, 0.9f};
const builders::Drift magic_motes{{0.6f, 1.2f, 3.5f, 1.0f}, {1.0f, 2.0f, 4.0f, 1.0f}, 1.0f, 1.5f, 0.15f, 0.25f, 12, 1.0f, 0.8f, 0.2f, 1.0f};
const builders::Drift lantern_haze{{0.32f, 0.42f, 0.42f, 1.0f}, {0.22f, 0.32f, 0.34f, 1.0f}, 2.6f, 3.6f, 1.1f, 2.0f, 7, 0.9f, 0.3f, 0.35f, 0.3f};
const builders::Drift lantern_sparkles{{0.9f, 1.1f, 1.1f, 1.0f}, {0.7f, 0.9f, 1.0f, 1.0f}, 0.8f, 1.2f, 0.08f, 0.16f, 10, 0.6f, 0.9f, 0.5f, 0.6f};
const builders::Drift mist_glow{{1.2f, 0.7f, 0.35f, 1.0f}, {1.2f, 0.7f, 0.35f, 1.0f}, 1.2f, 1.4f, 1.6f, 2.0f, 2, 0.02f, 0.0f, 0.0f, 0.45f};
}  // namespace rows

std::optional<KitEffect> of_kind(std::string_view model) {
    // Two names may share a kind: the day and the moon shafts both become `ShaftDay`.
    static constexpr std::pair<std::string_view, KitEffect> names[] = {
        {"Campfire", KitEffect::Campfire},
        {"Fire_and_Light", KitEffect::Torch},
        {"Sparks", KitEffect::Fireflies},
        {"Lightshafts_Magic", KitEffect::ShaftMagic},
        {"Lightshafts_day", KitEffect::ShaftDay},
        {"Lightshafts_moon", KitEffect::ShaftDay},
        {"Lantern1", KitEffect::LanternGlow},
    };
    for (const auto& [name, kind] : names)
        if (name == model) return kind;
    return std::nullopt;
}

std::optional<const char*> file_of(Texture t) {
    switch (t) {
    case Texture::Fire: return "moba/fx/Fire1_particle.png";
    case Texture::Glow1: return "moba/fx/Glow1.png";
    case Texture::Glow2: return "moba/fx/Glow2.png";
    case Texture::Spark: return "moba/fx/spark.png";
    case Texture::Lightshafts: return "moba/fx/Lightshafts.png";
    // `prepare` dereferences this function's result unchecked, so its load loop must name only
    // textures that have a file, and these three are added there separately.
    case Texture::Ring:
    case Texture::Leaf:
    case Texture::Bird: return std::nullopt;
    }
    return std::nullopt;
}

Texture texture_of(life::LifeKind kind) {
    switch (kind) {
    case life::LifeKind::Frogs: return Texture::Spark;
    case life::LifeKind::Ripples: return Texture::Ring;
    case life::LifeKind::Dragonflies: return Texture::Spark;
    case life::LifeKind::Butterflies: return Texture::Leaf;
    case life::LifeKind::Leaves: return Texture::Leaf;
    case life::LifeKind::Birds: return Texture::Bird;
    }
    return Texture::Spark;
}

// The scale applies to a plane 2 m wide, so the campfire's quad is 6.8 m across and the torch's
// 0.6 m. The small heights keep the quad from lying in the same plane as flat ground, where the
// two would flicker against each other.
std::optional<Quad> quad_of(KitEffect kind) {
    if (kind == KitEffect::Campfire) return Quad{0.08f, 3.4f};
    if (kind == KitEffect::Torch) return Quad{0.015f, 0.3f};
    return std::nullopt;
}

::render::StandardMaterial glow_material(const engine::Handle<::render::Image>& glow1) {
    ::render::StandardMaterial m;
    m.base_color = ::render::Color::linear(1.9f, 0.42f, 0.05f, 1.0f);
    m.base_color_texture = glow1;
    m.unlit = true;
    // The quad is added to what lies behind it, so it can brighten the ground but not darken it,
    // and black texels leave no trace.
    m.alpha_mode = ::render::AlphaMode::premultiplied_additive;
    return m;
}

::render::StandardMaterial coals_material(const engine::Handle<::render::Image>& coals) {
    ::render::StandardMaterial m;
    // An equal factor on the three colour channels brightens the image without shifting its hue.
    m.base_color = ::render::Color::linear(2.2f, 2.2f, 2.2f, 1.0f);
    m.base_color_texture = coals;
    m.unlit = true;
    m.alpha_mode = ::render::AlphaMode::blend;
    return m;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::AssetServer> server,
             engine::ResMut<engine::Assets<rp::Effect>> effects, engine::ResMut<engine::Assets<::render::Mesh>> meshes,
             engine::ResMut<engine::Assets<::render::StandardMaterial>> materials,
             engine::ResMut<engine::Assets<::render::Image>> images) {
    Effects out;
    // The pack's files load in the background; a missing one is the
    // loader's report, and its emitters draw nothing.
    for (Texture t : {Texture::Fire, Texture::Glow1, Texture::Glow2, Texture::Spark, Texture::Lightshafts})
        out.textures[t] = server ? server->load<::render::Image>(*file_of(t)) : engine::Handle<::render::Image>{};

    const auto coals = images->add(coals::image());
    // Has to follow the load loop: before it, `operator[]` would create an empty handle for
    // `Glow1`, and the material would keep that copy.
    out.glows[KitEffect::Campfire] = materials->add(glow_material(out.textures[Texture::Glow1]));
    out.glows[KitEffect::Torch] = materials->add(coals_material(coals));

    out.textures[Texture::Ring] = images->add(life::ring());
    out.textures[Texture::Leaf] = images->add(life::leaf());
    out.textures[Texture::Bird] = images->add(life::bird());

    auto add = [&](rp::Effect e) { return effects->add(std::move(e)); };
    using builders::drift;
    using builders::flame;
    using builders::shaft;
    // The second flame is born a third as often, smaller and at twice the height, so the fire
    // thins out toward its top.
    out.part_lists[KitEffect::Campfire] = {
        {add(flame(9, 1.2f, 1.8f, 0.12f)), Vec3{0, 0.55f, 0}, Texture::Fire},
        {add(flame(3, 0.7f, 0.9f, 0.22f)), Vec3{0, 1.1f, 0}, Texture::Fire},
        {add(drift(rows::campfire_sparks)), Vec3{0, 0.3f, 0}, Texture::Spark},
    };
    out.part_lists[KitEffect::Torch] = {
        {add(flame(7, 0.8f, 1.0f, 0.05f)), Vec3{0, 0.1f, 0}, Texture::Fire},
        {add(drift(rows::torch_sparks)), Vec3{0, 0.08f, 0}, Texture::Spark},
    };
    out.part_lists[KitEffect::Fireflies] = {{add(drift(rows::fireflies)), Vec3{}, Texture::Spark}};
    // The offset is half the beam's length of 9 m, so a beam centred on it starts at the entity's
    // own height. The day shaft keeps the same ratio with 10 m and 5 m.
    out.part_lists[KitEffect::ShaftMagic] = {
        {add(shaft(4, Vec3{9, 1.0f, 1.8f}, {0.7f, 1.2f, 3.4f, 0.8f})), Vec3{0, 4.5f, 0}, Texture::Lightshafts},
        {add(drift(rows::magic_motes)), Vec3{0, 1.4f, 0}, Texture::Glow2},
    };
    out.part_lists[KitEffect::ShaftDay] = {
        {add(shaft(1.5f, Vec3{10, 1.6f, 2.3f}, {1.0f, 0.95f, 0.75f, 0.22f})), Vec3{0, 5.0f, 0}, Texture::Lightshafts}};
    out.part_lists[KitEffect::LanternGlow] = {
        {add(drift(rows::lantern_haze)), Vec3{0, 0.2f, 0}, Texture::Glow1},
        {add(drift(rows::lantern_sparkles)), Vec3{0, 0.15f, 0}, Texture::Spark},
    };
    out.part_lists[KitEffect::Mist] = {{add(drift(rows::mist_glow)), Vec3{0, 2.17f, 1.11f}, Texture::Glow1}};

    // `life` names two things here: before `::` it is the namespace, and in `life(k)` it is the
    // function that casts a life kind to the effect of the same value.
    for (life::LifeKind k : life::all_kinds) out.part_lists[life(k)] = {{add(life::effect(k)), Vec3{}, texture_of(k)}};

    out.plane = meshes->add(::render::Mesh::plane(2.0f));
    // `out` is moved from, so every table must be complete by this point.
    commands.insert_resource(std::move(out));
}

void light(engine::Commands commands, engine::OptRes<Effects> effects,
           engine::Query<engine::Entity, const KitEffect, engine::Opt<const ::render::RenderLayers>, engine::Without<Lit>>
               unlit) {
    // Nothing is marked on this path, so entities that are already waiting get their children on a
    // later run.
    if (!effects) return;
    const Effects& fx = *effects;
    for (auto [e, kind, layers] : unlit) {
        // Marked before the lookups, so a kind with neither parts nor quad is also visited once
        // and not searched for again every frame.
        commands.entity(e).insert(Lit{});
        const std::optional<::render::RenderLayers> copied =
            layers ? std::optional<::render::RenderLayers>(*layers) : std::nullopt;
        // A campfire ends up with four children, three emitters and the quad; a torch with three.
        if (auto parts = fx.part_lists.find(kind); parts != fx.part_lists.end())
            for (const Part& part : parts->second) {
                // A texture without an entry still gets its emitter, with an empty handle in the
                // slot.
                auto image = fx.textures.find(part.texture);
                auto child = commands.spawn(rp::Emitter{part.effect},
                                            rp::EffectImages{{image != fx.textures.end() ? image->second
                                                                                         : engine::Handle<::render::Image>{}}},
                                            rp::EffectProperties{}, rp::SpawnerState{},
                                            engine::Transform::from_translation(part.offset));
                child.set_parent(e);
                if (copied) child.insert(*copied);
            }
        // Both tables must know the kind. A new fire needs a row in `quad_of` and a material in
        // `glows`; with only one of them it gets no quad.
        const auto quad = quad_of(kind);
        const auto glow = fx.glows.find(kind);
        if (quad && glow != fx.glows.end()) {
            engine::Transform t = engine::Transform::from_translation({0, quad->height, 0});
            t.scale = {quad->scale, quad->scale, quad->scale};
            // The quad stands for light on the ground, so it must neither throw a shadow on that
            // ground nor be darkened by one.
            auto child = commands.spawn(::render::Mesh3d{fx.plane}, ::render::MeshMaterial<::render::StandardMaterial>{glow->second},
                                        t, ::render::NotShadowCaster{}, ::render::NotShadowReceiver{});
            child.set_parent(e);
            if (copied) child.insert(*copied);
        }
    }
}

}  // namespace client::kit::effects
