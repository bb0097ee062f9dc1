/*
 * Gives registered leaf materials a swaying copy. Wind keeps two tables keyed by the source
 * material's id: the names that register_material accepted, and the copies that material makes on
 * first request. WindLayers picks the shader variant and writes the settings for those copies, and
 * WindPlugin installs the registry and the material kind.
 */
#include "client/kit/wind/wind.h"

#include <materials/wind_variants.h>

#include "client/battle/fade/plugin.h"

namespace client::kit::wind {

::render::MaterialSource WindLayers::source(const ::render::StandardMaterial& base) const {
    return ::render::variant_of(embedded::wind_variants, base);
}

void WindLayers::write(::render::MaterialWriter& w) const {
    w.set_vec4("windSway", settings.sway);
    w.set_vec4("windGust", settings.gust);
}

void Wind::register_material(const std::string& name, const engine::Handle<::render::StandardMaterial>& material) {
    if (name == "Tree_leaves") names[material.id()] = name;
}

std::optional<std::string> Wind::wanted(const engine::Handle<::render::StandardMaterial>& material) const {
    auto it = names.find(material.id());
    if (it == names.end()) return std::nullopt;
    return it->second;
}

std::optional<engine::Handle<WindMaterial>> Wind::material(const engine::Handle<::render::StandardMaterial>& source,
                                                           const engine::Assets<::render::StandardMaterial>& standard,
                                                           engine::Assets<WindMaterial>& windy) {
    // The cache answers before the source is looked up, so an existing copy is still returned
    // after its source has left the store.
    if (auto it = cache.find(source.id()); it != cache.end()) return it->second;
    const ::render::StandardMaterial* base = standard.get(source);
    // Nothing is cached here, so a later call can succeed once the source is present.
    if (!base) return std::nullopt;
    auto handle = windy.add(WindMaterial{*base, WindLayers{wind_settings}});
    cache.emplace(source.id(), handle);
    return handle;
}

void WindPlugin::build(engine::App& app) {
    auto& w = app.world();
    // A registry that already exists is kept, along with the names registered in it before this
    // plugin was added.
    if (!w.has<Wind>()) w.insert_resource(Wind{});
    app.add_plugin(::render::MaterialPlugin<WindMaterial>{});
    // The sight fading is the battle view's; where it is there, a swaying
    // tree in the way turns see-through like any prop.
    if (w.has<battle::fade::Variants<::render::StandardMaterial>>()) battle::fade::add_veil<WindMaterial>(app);
}

}  // namespace client::kit::wind
