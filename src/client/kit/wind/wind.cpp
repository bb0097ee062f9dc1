#include "client/kit/wind/wind.h"

namespace client::kit::wind {

void Wind::register_material(const std::string& name, const engine::Handle<render::StandardMaterial>& material) {
    if (name == "Tree_leaves") names[material.id()] = name;
}

std::optional<std::string> Wind::wanted(const engine::Handle<render::StandardMaterial>& material) const {
    auto it = names.find(material.id());
    if (it == names.end()) return std::nullopt;
    return it->second;
}

std::optional<engine::Handle<WindMaterial>> Wind::material(const engine::Handle<render::StandardMaterial>& source,
                                                           const engine::Assets<render::StandardMaterial>& standard,
                                                           engine::Assets<WindMaterial>& windy) {
    if (auto it = cache.find(source.id()); it != cache.end()) return it->second;
    const render::StandardMaterial* base = standard.get(source);
    if (!base || !look) return std::nullopt;
    auto made = look(*base);
    if (!made) return std::nullopt;
    auto handle = windy.add(std::move(*made));
    cache.emplace(source.id(), handle);
    return handle;
}

}  // namespace client::kit::wind
