/*
 * Keeps x-ray copies of unit meshes in step with each body's fade. New meshes pass from notice
 * through Pending to attach, which hands them to settle_parts; reveal then reads a body's
 * MeshParts, steps its fade and queues show or hide as commands. The Xray resource is shared:
 * gather refreshes its occluders, image and existing materials, while reveal adds a material for
 * each new colour and fade step. Both depend on the image and the count describing the same
 * occluder list.
 */
#include "client/battle/xray/copies.h"

#include <array>

#include <fmt/format.h>

#include "client/battle/units/copies.h"
#include "logging/logging.h"
#include "render/plugin.h"

namespace client::battle::xray {

namespace {

// The packed occluders the shader reads.
std::array<Vec4, max_vectors> packed_boxes(const std::vector<Occluder>& occluders) {
    std::array<Vec4, max_vectors> boxes{};
    pack(occluders, boxes);
    return boxes;
}

std::uint32_t count_of(const Xray& xray) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(xray.occluders.size(), max_boxes));
}

// The shared image, made on first use from the current list.
const engine::Handle<render::Image>& boxes_of(Xray& xray, engine::Assets<render::Image>& images) {
    // The handle stays in the resource and gather rewrites the image behind it, so materials made
    // at different times read the same list.
    if (!xray.boxes) xray.boxes = images.add(boxes_image(packed_boxes(xray.occluders)));
    return xray.boxes;
}

// Despawns the body's copies (from a command).
void hide(engine::World& w, engine::Entity body) {
    auto shown = w.get_mut<Shown>(body);
    if (!shown) return;
    // The set is taken out of the component while hide_copies changes the world, then put back
    // through a fresh look-up, since the body may no longer carry Shown by then.
    units::CopySet set = std::move(shown.get().set);
    units::hide_copies(w, set);
    if (auto again = w.get_mut<Shown>(body)) again.get().set = std::move(set);
}

// Spawns a copy under each of the body's meshes in the state `key`,
// replacing those it had (from a command).
void show(engine::World& w, engine::Entity body, const engine::Handle<XrayMaterial>& material, std::uint64_t key,
          Rgb colour) {
    const auto* parts = w.get<units::MeshParts>(body);
    // Commands run after reveal has queued them, so the parts are looked up again here and a body
    // without them is left alone.
    if (!parts) return;
    if (!w.contains<Shown>(body)) w.insert(body, Shown{});
    units::CopySet set = std::move(w.get_mut<Shown>(body).get().set);
    units::show_copies(w, set, *parts, XrayCopy{body}, material, key);
    // The colour is stored beside the set because reveal reuses it for later fade steps instead of
    // asking the scene again.
    if (auto again = w.get_mut<Shown>(body)) again.get() = Shown{std::move(set), colour};
}

}  // namespace

// Bit 63 keeps the key apart from 0, which reveal reads as no copies shown. The colour fills bits
// 8 to 39 and the step the low byte: grey 0.6 at step 16 gives 0x800000999999FF10.
std::uint64_t state_key(Rgb colour, std::uint8_t level) {
    return std::uint64_t{1} << 63 | std::uint64_t{packed(colour)} << 8 | level;
}

engine::Handle<XrayMaterial> shared_material(Xray& xray, engine::Assets<XrayMaterial>& materials,
                                             engine::Assets<render::Image>& images, Rgb colour, std::uint8_t level) {
    const std::uint64_t key = state_key(colour, level);
    auto found = xray.materials.find(key);
    if (found == xray.materials.end()) {
        XrayMaterial m = material_of(colour, count_of(xray), boxes_of(xray, images));
        // material_of leaves the tag at 0, which would draw nothing; step 16 of 32 becomes tag 500
        // here.
        m.extension.tag = tag_of(float(level) / float(levels));
        found = xray.materials.emplace(key, materials.add(std::move(m))).first;
    }
    return found->second;
}

// The fresh Schedule has no focus and a zero timer, so gather first fills the list once half a
// second has built up. Materials made before that start with a count of 0.
void reset(engine::Commands commands) { commands.insert_resource(Xray{}); }

// Copies carry meshes too, so without the XrayCopy filter each spawned copy would be queued as a
// new mesh to copy. The 0 is the number of frames waited so far.
void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<XrayCopy>,
                          engine::Without<units::TeamRing>, engine::Without<auras::AuraCopy>>
                meshes,
            engine::ResMut<Pending> pending) {
    for (auto [e] : meshes) pending->entries.emplace_back(e, 0);
}

void attach(engine::Commands commands, engine::ResMut<Pending> pending, engine::Res<scene::Scene> scene,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents, engine::Query<const units::UnitBody> bodies) {
    if (pending.read().entries.empty()) return;
    units::settle_parts(commands, pending->entries, *scene, meshes, parents, bodies);
}

void gather(engine::Res<engine::Time> time, engine::Query<const camera::RtsCamera> cameras,
            engine::Query<const fade::Bulk> bulks, engine::Query<engine::Entity, engine::Added<fade::Bulk>> added,
            engine::ResMut<engine::Assets<XrayMaterial>> materials,
            engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<Xray> xray,
            engine::Local<std::size_t> bulks_seen) {
    const camera::RtsCamera* camera = nullptr;
    int count = 0;
    for (auto [c] : cameras) {
        camera = &c;
        ++count;
    }
    if (count != 1) return;

    std::vector<Occluder> all;
    for (auto [b] : bulks)
        all.push_back({{b.axes[0], b.axes[1], b.axes[2], b.axes[3]},
                       {b.centre[0], b.centre[1], b.centre[2]},
                       {b.half[0], b.half[1], b.half[2]}});
    // The count shows bulks that went; the Added query also catches one bulk replacing another in
    // the same frame, when the count stays equal.
    bool changed = all.size() != *bulks_seen;
    for (auto [e] : added) {
        (void)e;
        changed = true;
    }
    *bulks_seen = all.size();
    auto& x = *xray;
    if (!due(x.schedule, camera->focus, changed, static_cast<float>(time->delta_secs()))) return;

    nearest(all, camera->focus, x.occluders);
    logging::debug("battle", fmt::format("xray: {} occluders", x.occluders.size()));
    const auto boxes = packed_boxes(x.occluders);
    // With no image yet there is nothing to refresh: boxes_of will build it from the list just
    // chosen.
    if (x.boxes) {
        if (render::Image* img = images->get_mut(x.boxes)) *img = boxes_image(boxes);
    }
    const std::uint32_t n = count_of(x);
    auto rewrite = [&](const engine::Handle<XrayMaterial>& h) {
        const XrayMaterial* m = materials->get(h);
        if (!m) return;
        XrayMaterial* w = materials->get_mut(h);
        // Settings are derived again from the base colour and the tag is left alone, so each
        // material keeps its own fade step.
        w->extension.settings.colour = w->base.base_color;
        w->extension.settings.colour.a = alpha;
        w->extension.settings.count = n;
        w->extension.settings.behind_m = behind_m;
        w->extension.settings.rim = rim;
    };
    for (const auto& [key, h] : x.materials) rewrite(h);
}

void reveal(engine::Commands commands, engine::Res<engine::Time> time, engine::Res<scene::Scene> scene,
            engine::Res<net::MatchInfo> info,
            engine::Query<engine::Entity, const fade::Xrayed, fade::XrayFade, engine::Opt<const units::UnitBody>,
                          engine::Opt<const units::MeshParts>, engine::Opt<Shown>>
                bodies,
            engine::Query<render::MeshMaterial<XrayMaterial>, engine::With<XrayCopy>> drawn,
            engine::ResMut<engine::Assets<XrayMaterial>> materials,
            engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<Xray> xray) {
    const float dt = static_cast<float>(time->delta_secs());
    for (auto [e, xrayed, fade, body, parts, shown] : bodies) {
        // A body without UnitBody counts as not hidden whatever its mark says, so its fade can
        // only sink.
        const float level = step(fade.read().amount, body && xrayed.hidden, dt);
        fade.set_if_changed(fade::XrayFade{level});
        const std::uint8_t drawn_level = level_of(level);
        const bool showing = shown && shown.read().set.key != 0;
        if (drawn_level == 0) {
            if (showing) commands.add([e](engine::World& w) { hide(w, e); });
            continue;
        }
        // A body whose meshes are not known yet (or a primitive body) waits.
        if (!parts || parts->parts.empty()) continue;
        // Copies already showing keep their colour, which lets a body that has lost its unit fade
        // out in it. A body with neither copies nor a scene unit has no owner to colour by and is
        // skipped.
        Rgb colour;
        if (showing) colour = shown.read().colour;
        else if (const scene::SceneUnit* u = body ? scene->unit(body->unit) : nullptr)
            colour = palette(u->view.owner, info->seat);
        else continue;
        const std::uint64_t key = state_key(colour, drawn_level);
        // A new parts version means the meshes changed and the copies must be spawned again; if
        // only the key differs, swapping the material is enough.
        const bool current = showing && shown.read().set.version == parts->version;
        if (current && shown.read().set.key == key) continue;
        auto m = shared_material(*xray, *materials, *images, colour, drawn_level);
        if (!current) {
            commands.add([e, m = std::move(m), key, colour](engine::World& w) { show(w, e, m, key, colour); });
            continue;
        }
        for (engine::Entity c : shown.read().set.copies)
            if (auto mm = drawn.get(c)) std::get<0>(*mm).set_if_changed(render::MeshMaterial<XrayMaterial>{m});
        // Without the new key the next frame would see a mismatch and swap the materials again.
        shown.get().set.key = key;
    }
}

// Existing resources are kept, so state put in before the plugin is built survives.
void XrayPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<XrayMaterial>{});
    engine::init_asset<render::Image>(app);
    if (!app.world().has<Xray>()) app.insert_resource(Xray{});
    if (!app.world().has<Pending>()) app.insert_resource(Pending{});
}

}  // namespace client::battle::xray
