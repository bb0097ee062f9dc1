/*
 * Keeps two registries of kit materials, one for moss and one for wind, both keyed by the identity
 * of the source material. Registration filters by name, `wanted` looks the name up again, and
 * `material` looks for a variant in `made`. Both registries share the two lookup templates and
 * helpers below, and an empty result at any step means the part keeps its standard material.
 */
#include "client/kit/looks.h"

namespace client::kit {

namespace {

std::optional<std::string> name_of(const std::unordered_map<engine::AssetId, std::string>& names,
                                   const engine::Handle<render::StandardMaterial>& material) {
    auto it = names.find(material.id());
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// A variant already made for the source. Making new ones is the looks'
// own work; without them the part keeps its standard material.
template <class K>
std::optional<engine::Handle<K>> made_for(const std::unordered_map<engine::AssetId, engine::Handle<K>>& made,
                                          const engine::Handle<render::StandardMaterial>& source,
                                          const engine::Assets<render::StandardMaterial>& standard) {
    // Checked before the cache, so a variant whose source has left the assets is not handed out
    // even though `made` still holds it.
    if (!standard.contains(source.id())) return std::nullopt;
    auto it = made.find(source.id());
    if (it == made.end()) return std::nullopt;
    return it->second;
}

}  // namespace

namespace moss {

void Moss::register_(const std::string& name, const engine::Handle<render::StandardMaterial>& material) {
    // Names match exactly, case included. Registering the same material again under an accepted
    // name replaces the entry; a rejected name leaves an earlier entry in place.
    if (name == "Stone_elements" || name == "Rocks") names[material.id()] = name;
}

std::optional<std::string> Moss::wanted(const engine::Handle<render::StandardMaterial>& material) const {
    return name_of(names, material);
}

std::optional<engine::Handle<MossMaterial>> Moss::material(const std::string&,
                                                           const engine::Handle<render::StandardMaterial>& source,
                                                           engine::Assets<render::StandardMaterial>& standard,
                                                           engine::Assets<MossMaterial>&) {
    // The name and the moss store play no part in the lookup: the source's identity alone decides
    // which variant comes back, and nothing is added to either store.
    return made_for(made, source, standard);
}

}  // namespace moss

namespace wind {

void Wind::register_(const std::string& name, const engine::Handle<render::StandardMaterial>& material) {
    if (name == "Tree_leaves") names[material.id()] = name;
}

std::optional<std::string> Wind::wanted(const engine::Handle<render::StandardMaterial>& material) const {
    return name_of(names, material);
}

std::optional<engine::Handle<WindMaterial>> Wind::material(const engine::Handle<render::StandardMaterial>& source,
                                                           engine::Assets<render::StandardMaterial>& standard,
                                                           engine::Assets<WindMaterial>&) {
    return made_for(made, source, standard);
}

}  // namespace wind

}  // namespace client::kit
