#include "client/battle/xray/copies.h"

#include <array>

#include <fmt/format.h>

#include "client/battle/units/copies.h"
#include "logging/logging.h"
#include "render/plugin.h"

namespace client::battle::xray {

namespace {

constexpr std::uint32_t frames_to_wait = 2;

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
    if (!xray.boxes) xray.boxes = images.add(boxes_image(packed_boxes(xray.occluders)));
    return xray.boxes;
}

}  // namespace

void reset(engine::Commands commands) { commands.insert_resource(Xray{}); }

void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<XrayCopy>,
                          engine::Without<units::TeamRing>, engine::Without<auras::AuraCopy>>
                meshes,
            engine::ResMut<Pending> pending) {
    for (auto [e] : meshes) pending->entries.emplace_back(e, 0);
}

void attach(engine::Commands commands, engine::ResMut<Pending> pending, engine::Res<scene::Scene> scene,
            engine::Res<net::MatchInfo> info,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents,
            engine::Query<const units::UnitBody, engine::Opt<const XrayInstance>> bodies,
            engine::ResMut<engine::Assets<XrayMaterial>> materials,
            engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<Xray> xray) {
    if (pending->entries.empty()) return;
    auto entries = std::exchange(pending->entries, {});
    // Instances made in this run, before their commands land on the bodies.
    std::unordered_map<std::uint64_t, engine::Handle<XrayMaterial>> made;
    for (auto [entity, waited] : entries) {
        if (waited < frames_to_wait) {
            pending->entries.emplace_back(entity, waited + 1);
            continue;
        }
        auto mesh = meshes.get(entity);
        if (!mesh) continue;
        const auto body = units::body_above(entity, parents, bodies);
        if (!body) continue;
        const auto found_body = bodies.get(*body);
        const auto& [unit_body, instance] = *found_body;
        const scene::SceneUnit* unit = scene->unit(unit_body.unit);
        if (!unit) continue;

        engine::Handle<XrayMaterial> own;
        const std::uint64_t body_key = (std::uint64_t{body->generation} << 32) | body->index;
        if (instance) own = instance->material;
        else if (auto found = made.find(body_key); found != made.end()) own = found->second;
        else {
            const Rgb colour = palette(unit->view.owner, info->seat);
            const std::uint32_t key = packed(colour);
            auto shared = xray->materials.find(key);
            if (shared == xray->materials.end())
                shared = xray->materials
                             .emplace(key, materials->add(material_of(colour, count_of(*xray), boxes_of(*xray, *images))))
                             .first;
            const XrayMaterial* base = materials->get(shared->second);
            own = materials->add(base ? *base : material_of(colour, count_of(*xray), boxes_of(*xray, *images)));
            made.emplace(body_key, own);
            commands.entity(*body).insert(XrayInstance{own});
        }

        const auto& [mesh3d, skin] = *mesh;
        const XrayCopy copy{*body};
        commands.add([entity, copy, from = units::source_of(mesh3d, skin), own](engine::World& w) {
            if (w.alive(entity)) units::spawn_copy(w, entity, from, copy, own);
        });
    }
}

void gather(engine::Res<engine::Time> time, engine::Query<const camera::RtsCamera> cameras,
            engine::Query<const fade::Bulk> bulks, engine::Query<engine::Entity, engine::Added<fade::Bulk>> added,
            engine::Query<const XrayInstance> instances, engine::ResMut<engine::Assets<XrayMaterial>> materials,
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
    if (x.boxes) {
        if (render::Image* img = images->get_mut(x.boxes)) *img = boxes_image(boxes);
    }
    const std::uint32_t n = count_of(x);
    auto rewrite = [&](const engine::Handle<XrayMaterial>& h) {
        const XrayMaterial* m = materials->get(h);
        if (!m) return;
        XrayMaterial* w = materials->get_mut(h);
        w->extension.settings.colour = w->base.base_color;
        w->extension.settings.colour.a = alpha;
        w->extension.settings.count = n;
        w->extension.settings.behind_m = behind_m;
        w->extension.settings.rim = rim;
    };
    for (const auto& [key, h] : x.materials) rewrite(h);
    for (auto [instance] : instances) rewrite(instance.material);
}

void reveal(engine::Res<engine::Time> time,
            engine::Query<engine::Entity, const fade::Xrayed, fade::XrayFade, engine::Opt<const XrayInstance>> bodies,
            engine::Query<const XrayCopy, engine::Visibility> copies,
            engine::ResMut<engine::Assets<XrayMaterial>> materials) {
    const float dt = static_cast<float>(time->delta_secs());
    std::unordered_map<std::uint64_t, float> levels;
    auto key_of = [](engine::Entity e) { return (std::uint64_t{e.generation} << 32) | e.index; };
    for (auto [body, xrayed, fade, instance] : bodies) {
        const float level = step(fade.read().amount, xrayed.hidden, dt);
        fade.set_if_changed(fade::XrayFade{level});
        levels[key_of(body)] = level;
        if (!instance) continue;
        const std::uint32_t tag = tag_of(level);
        const XrayMaterial* m = materials->get(instance->material);
        if (m && m->extension.tag != tag) materials->get_mut(instance->material)->extension.tag = tag;
    }
    for (auto [copy, visibility] : copies) {
        const auto found = levels.find(key_of(copy.body));
        const float level = found == levels.end() ? 0.0f : found->second;
        visibility.set_if_changed(shows(level) ? engine::Visibility::inherited : engine::Visibility::hidden);
    }
}

void XrayPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<XrayMaterial>{});
    engine::init_asset<render::Image>(app);
    if (!app.world().has<Xray>()) app.insert_resource(Xray{});
    if (!app.world().has<Pending>()) app.insert_resource(Pending{});
}

}  // namespace client::battle::xray
