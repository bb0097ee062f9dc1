/*
 * Decides which stone materials get moss, makes their moss variants and feeds the look's numbers
 * to the shader. The plugin puts the Moss registry into the world; after that materials are
 * registered by name, `wanted` gives the name back for a part's material, and `material` uses that
 * name to choose the settings. Names and variants are both keyed by the source material's
 * identity.
 */
#include "client/kit/moss/moss.h"

#include <materials/moss_variants.h>

#include "client/battle/fade/plugin.h"

namespace client::kit::moss {

// Anything but "Rocks" gets the stone row, including names that were not registered.
const MossSettings& settings_for(const std::string& name) { return name == "Rocks" ? rocks_settings : stone_settings; }

::render::MaterialSource MossLayers::source(const ::render::StandardMaterial& base) const {
    return ::render::variant_of(embedded::moss_variants, base);
}

void MossLayers::write(::render::MaterialWriter& w) const {
    w.set_vec4("mossGrade", settings.grade);
    w.set_vec4("mossLight", settings.moss);
    w.set_vec4("mossDark", settings.moss_dark);
    // Four scalars packed into one vector; the shader has to read them in this order: cover,
    // softness, scale, sparse.
    w.set_vec4("mossShape", {settings.cover, settings.softness, settings.scale, settings.sparse});
}

void Moss::register_material(const std::string& name, const engine::Handle<::render::StandardMaterial>& material) {
    if (name == "Stone_elements" || name == "Rocks") names[material.id()] = name;
}

std::optional<std::string> Moss::wanted(const engine::Handle<::render::StandardMaterial>& material) const {
    auto it = names.find(material.id());
    if (it == names.end()) return std::nullopt;
    return it->second;
}

std::optional<engine::Handle<MossMaterial>> Moss::material(const std::string& name,
                                                           const engine::Handle<::render::StandardMaterial>& source,
                                                           const engine::Assets<::render::StandardMaterial>& standard,
                                                           engine::Assets<MossMaterial>& mossy) {
    // The cache is asked first and by source alone, so the name matters only on the first
    // successful call; a later call with another name gets the variant already made.
    if (auto it = cache.find(source.id()); it != cache.end()) return it->second;
    const ::render::StandardMaterial* base = standard.get(source);
    if (!base) return std::nullopt;
    auto handle = mossy.add(MossMaterial{*base, MossLayers{settings_for(name)}});
    cache.emplace(source.id(), handle);
    return handle;
}

void MossPlugin::build(engine::App& app) {
    auto& w = app.world();
    // An existing registry is kept, so materials registered before the plugin was added are not
    // lost.
    if (!w.has<Moss>()) w.insert_resource(Moss{});
    app.add_plugin(::render::MaterialPlugin<MossMaterial>{});
    // The sight fading is the battle view's; where it is there, a mossy
    // rock in the way turns see-through like any prop.
    if (w.has<battle::fade::Variants<::render::StandardMaterial>>()) battle::fade::add_veil<MossMaterial>(app);
}

}  // namespace client::kit::moss
