// A placed prop whose model is prepared gets one child per part, each with
// the material the prop's options ask for, in one command that also marks
// the prop dressed, so that a prop is never dressed twice or by halves.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "client/battle/recolour/marks.h"
#include "client/kit/chain.h"
#include "client/kit/kit.h"
#include "client/kit/moss/moss.h"
#include "client/kit/wind/wind.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "render/components.h"

namespace client::kit {

namespace {

using battle::recolour::Cloth;
using battle::recolour::Dyed;
using battle::recolour::DyePart;
using engine::Entity;
using engine::World;
using moss::MossMaterial;
using wind::WindMaterial;
using Standard = engine::Handle<render::StandardMaterial>;

// Models shorter than this cast no shadow unless the prop asks for one:
// their shadows are specks that shimmer.
constexpr float shadow_height_m = 0.9f;

struct Order {
    std::vector<Part> parts;
    std::vector<Standard> standard;
    std::vector<std::optional<engine::Handle<MossMaterial>>> moss;
    std::vector<std::optional<engine::Handle<WindMaterial>>> wind;
    bool no_shadow = false;
    std::optional<render::RenderLayers> layers;
    std::optional<render::Color> dye;
    bool cloth = false;
};

// From the local transforms up the hierarchy: a prop placed this frame has
// no propagated transform yet.
engine::GlobalTransform world_of(const World& w, Entity e) {
    std::vector<const engine::Transform*> chain;
    for (Entity at = e; !at.is_null(); at = w.parent(at))
        if (const auto* t = w.get<engine::Transform>(at)) chain.push_back(t);
    engine::GlobalTransform g;
    for (auto t = chain.rbegin(); t != chain.rend(); ++t) g = g * engine::GlobalTransform::from(**t);
    return g;
}

Order order_for(World& w, Entity prop, const std::string& name, const Prepared& model) {
    const auto* glow = w.get<KitGlow>(prop);
    const auto* tint = w.get<KitTint>(prop);
    const auto* layers = w.get<render::RenderLayers>(prop);
    const auto* dyed = w.get<Dyed>(prop);

    Order o;
    o.parts = model.parts;
    const std::size_t n = o.parts.size();
    o.standard.reserve(n);
    o.moss.assign(n, std::nullopt);
    o.wind.assign(n, std::nullopt);

    auto standard = w.get_resource_mut<engine::Assets<render::StandardMaterial>>();
    for (const Part& part : o.parts) {
        Standard shown = part.material;
        if ((glow || tint) && standard) {
            auto kit = w.resource_mut<Kit>();
            shown = glow ? kit->glowing(part.material, glow->colour, *standard)
                         : kit->tinted(part.material, tint->colour, *standard);
        }
        o.standard.push_back(shown);
    }

    // Moss and wind are chosen by the part's kit material, before tint or
    // glow, and made from the material it shows. A prop on render layers
    // is drawn apart (a preview, a shadow copy) and keeps plain materials;
    // a dyed one keeps the standard material the team dye replaces.
    if (!layers && standard) {
        auto mosses = w.get_resource_mut<moss::Moss>();
        auto moss_assets = w.get_resource_mut<engine::Assets<MossMaterial>>();
        auto winds = w.get_resource_mut<wind::Wind>();
        auto wind_assets = w.get_resource_mut<engine::Assets<WindMaterial>>();
        for (std::size_t i = 0; i < n; ++i) {
            const Standard& kit_material = o.parts[i].material;
            if (mosses && moss_assets)
                if (auto wanted = mosses.read().wanted(kit_material))
                    o.moss[i] = mosses->material(*wanted, o.standard[i], *standard, *moss_assets);
            if (!dyed && winds && wind_assets && winds.read().wanted(kit_material))
                o.wind[i] = winds->material(o.standard[i], *standard, *wind_assets);
        }
    }

    if (w.contains<Shadeless>(prop)) o.no_shadow = true;
    else if (w.contains<Caster>(prop)) o.no_shadow = false;
    else {
        const engine::Vec3 up = world_of(w, prop).y_axis;
        o.no_shadow = model.height * std::sqrt(engine::dot(up, up)) < shadow_height_m;
    }
    if (layers) o.layers = *layers;
    if (dyed) o.dye = dyed->colour;
    o.cloth = name == "Banner" || name == "Banner_pole";
    return o;
}

void place(World& w, Entity prop, Order& o) {
    if (!w.alive(prop)) return;
    w.insert(prop, Dressed{});
    for (std::size_t i = 0; i < o.parts.size(); ++i) {
        const Part& part = o.parts[i];
        const Entity child = w.spawn(render::Mesh3d{part.mesh}, part.transform);
        w.set_parent(child, prop);
        if (part.node) w.insert(child, KitNode{*part.node, part.transform});
        if (o.moss[i]) w.insert(child, render::MeshMaterial<MossMaterial>{*o.moss[i]});
        else if (o.wind[i]) w.insert(child, render::MeshMaterial<WindMaterial>{*o.wind[i]});
        else w.insert(child, render::MeshMaterial<render::StandardMaterial>{o.standard[i]});
        if (o.no_shadow) w.insert(child, render::NotShadowCaster{});
        if (o.layers) w.insert(child, *o.layers);
        if (o.dye) {
            w.insert(child, DyePart{*o.dye});
            if (o.cloth) w.insert(child, Cloth{});
        }
    }
}

}  // namespace

void dress(World& w) {
    const Kit* kit = w.get_resource<Kit>();
    if (!kit) return;
    std::vector<std::pair<Entity, const KitProp*>> waiting;
    for (auto [e, prop] : w.query<Entity, const KitProp, engine::Without<Dressed>>())
        if (kit->ready(prop.name)) waiting.emplace_back(e, &prop);
    if (waiting.empty()) return;

    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    for (const auto& [prop, kp] : waiting) {
        const std::string name = kp->name;
        Order o = order_for(w, prop, name, *kit->ready(name));
        commands.add([prop, o = std::move(o)](World& world) mutable { place(world, prop, o); });
    }
    queue.apply(w);
}

}  // namespace client::kit
