#include "client/kit/moss/moss.h"

namespace client::kit::moss {

void Moss::register_material(const std::string& name, const engine::Handle<render::StandardMaterial>& material) {
    if (name == "Stone_elements" || name == "Rocks") names[material.id()] = name;
}

std::optional<std::string> Moss::wanted(const engine::Handle<render::StandardMaterial>& material) const {
    auto it = names.find(material.id());
    if (it == names.end()) return std::nullopt;
    return it->second;
}

std::optional<engine::Handle<MossMaterial>> Moss::material(const std::string& name,
                                                           const engine::Handle<render::StandardMaterial>& source,
                                                           const engine::Assets<render::StandardMaterial>& standard,
                                                           engine::Assets<MossMaterial>& mossy) {
    if (auto it = cache.find(source.id()); it != cache.end()) return it->second;
    const render::StandardMaterial* base = standard.get(source);
    if (!base || !look) return std::nullopt;
    auto made = look(name, *base);
    if (!made) return std::nullopt;
    auto handle = mossy.add(std::move(*made));
    cache.emplace(source.id(), handle);
    return handle;
}

}  // namespace client::kit::moss
