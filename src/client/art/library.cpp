/*
 * Answers questions about the art library: which model a unit or hero shows, its scene, node names
 * and clip times, and how far loading has come. A model name counts only when the models map holds
 * it, so a name handed out can be looked up again. The maps say what was asked for and the
 * GltfStore what has arrived, so a known name can still have no scene for a while. Nothing here
 * changes the library.
 */
#include "client/art/art.h"

#include <algorithm>

namespace client::art {

namespace {

using data::model::unit::ModelClass;

// Avatar classes by tier, row 1 first.
const std::vector<std::vector<ModelClass>>& avatar_rows() {
    // A row's index is the tier less one, and the order within a row is the order of preference:
    // Worker is tried before LightInfantry.
    static const std::vector<std::vector<ModelClass>> rows{{ModelClass::Worker, ModelClass::LightInfantry},
                                                           {ModelClass::HeavyInfantry},
                                                           {ModelClass::HeavyCavalry},
                                                           {ModelClass::MountedMage, ModelClass::Mage}};
    return rows;
}

// Needs a game whose world is set, since the pointer is followed without a check.
const data::model::GameData& data_of(const config::Game& g) { return g.world->data(); }

}  // namespace

std::string_view clip_name(Clip c) {
    switch (c) {
        case Clip::Idle: return "idle";
        case Clip::Walk: return "walk";
        case Clip::Run: return "run";
        case Clip::Attack: return "attack";
        case Clip::Death: return "death";
    }
    // Reached only by a value outside the enumerators.
    return "idle";
}

std::optional<std::string> model_name(std::string_view faction, ModelClass model) {
    const auto& names = data::model::EnumInfo<ModelClass>::names;
    const auto i = static_cast<std::size_t>(model);
    // The enumerator's number is the index into the name table, so a value beyond its end gives no
    // name instead of reading past it.
    if (i >= names.size()) return std::nullopt;
    return std::string(faction) + "_" + std::string(names[i]);
}

bool safe_name(std::string_view name) {
    if (name.empty()) return false;
    // Plain ASCII ranges keep the locale out of it: "hu_footman" passes, while one dot, slash or
    // space fails the whole name.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::optional<std::string> Art::unit_model(const data::model::GameData& data, std::string_view kind) const {
    auto it = data.units.find(std::string(kind));
    if (it == data.units.end()) return std::nullopt;
    // An art name in the unit's data wins over the name built from faction and class. If the
    // library does not hold that art name, the answer is empty; the built name is not tried
    // instead.
    std::optional<std::string> name = it->second.art ? it->second.art : model_name(it->second.faction, it->second.model);
    if (!name || !models.count(*name)) return std::nullopt;
    return name;
}
std::optional<std::string> Art::unit_model(const config::Game& game, std::string_view kind) const {
    return unit_model(data_of(game), kind);
}

std::optional<std::string> Art::avatar_model(const data::model::GameData& data, std::string_view hero,
                                             std::uint32_t tier) const {
    auto h = data.heroes.find(std::string(hero));
    if (h == data.heroes.end()) return std::nullopt;
    const std::string& faction = h->second.faction;
    // The hero's own look for this tier comes first. If there is none, or its model is not in the
    // library, the search goes on through the general rows.
    if (auto look = data.looks.heroes.find(std::string(hero)); look != data.looks.heroes.end()) {
        if (auto cls = look->second.model_at(tier)) {
            if (auto name = model_name(faction, *cls); name && models.count(*name)) return name;
        }
    }
    // Tier 0 counts as 1, and tiers above 4 count as 4. The search then goes down: tier 3 tries
    // HeavyCavalry, HeavyInfantry, Worker and LightInfantry in turn, and never a higher row. The
    // unsigned r reaches 0 and ends the loop before it could wrap.
    const std::uint32_t row = std::min<std::uint32_t>(std::max<std::uint32_t>(tier, 1), 4);
    for (std::uint32_t r = row; r >= 1; --r)
        for (ModelClass cls : avatar_rows()[r - 1])
            if (auto name = model_name(faction, cls); name && models.count(*name)) return name;
    return std::nullopt;
}
std::optional<std::string> Art::avatar_model(const config::Game& game, std::string_view hero, std::uint32_t tier) const {
    return avatar_model(data_of(game), hero, tier);
}

std::optional<::render::gltf::SceneRef> Art::scene(std::string_view model, const GltfStore& gltfs) const {
    auto it = models.find(std::string(model));
    if (it == models.end()) return std::nullopt;
    const auto* g = gltfs.get(it->second.gltf);
    // The reference below names scene 0, so a file without scenes must be turned away here.
    if (!g || g->scenes.empty()) return std::nullopt;
    return ::render::gltf::SceneRef{it->second.gltf, 0};
}

std::optional<std::pair<::render::gltf::SceneRef, std::array<float, 3>>> Art::prop(std::string_view name,
                                                                                 const GltfStore& gltfs) const {
    auto it = props.find(std::string(name));
    if (it == props.end()) return std::nullopt;
    const auto* g = gltfs.get(it->second.gltf);
    if (!g || g->scenes.empty()) return std::nullopt;
    return std::pair{::render::gltf::SceneRef{it->second.gltf, 0}, it->second.size};
}

std::optional<std::vector<std::string>> Art::node_names(std::string_view model, const GltfStore& gltfs) const {
    auto it = models.find(std::string(model));
    if (it == models.end()) return std::nullopt;
    const auto* g = gltfs.get(it->second.gltf);
    if (!g) return std::nullopt;
    std::vector<std::string> out;
    // Unnamed nodes are left out, so a position in the result is not a node index.
    for (const auto& n : g->nodes)
        if (!n.name.empty()) out.push_back(n.name);
    return out;
}

std::optional<float> Art::clip_seconds(std::string_view model, Clip clip) const {
    auto it = models.find(std::string(model));
    if (it == models.end()) return std::nullopt;
    // The times are filled in by prepare, so this is empty before then. Unlike clip, it does not
    // fall back to Idle.
    auto s = it->second.seconds.find(clip);
    if (s == it->second.seconds.end()) return std::nullopt;
    return s->second;
}

std::optional<float> Art::impact_share(std::string_view model) const {
    auto it = models.find(std::string(model));
    return it == models.end() ? std::nullopt : it->second.impact;
}

std::pair<std::size_t, std::size_t> Art::progress(const GltfStore& gltfs) const {
    std::size_t loaded = 0;
    // An asset counts once the store holds it, whereas settled asks the server and also accepts
    // loads that failed. Waiting for the two numbers to meet is therefore not the same as waiting
    // for settled.
    for (const auto& [n, m] : models) loaded += gltfs.contains(m.gltf.id()) ? 1 : 0;
    for (const auto& [n, p] : props) loaded += gltfs.contains(p.gltf.id()) ? 1 : 0;
    return {loaded, models.size() + props.size()};
}

bool Art::props_loading(const GltfStore& gltfs) const {
    // False when there are no props at all.
    return std::any_of(props.begin(), props.end(), [&](const auto& p) { return !gltfs.contains(p.second.gltf.id()); });
}

// An empty library counts as settled, so a true answer before the start-up load says nothing about
// the models to come.
bool Art::settled(const engine::AssetServer& server) const {
    for (const auto& [n, m] : models)
        if (!server.settled(m.gltf.id())) return false;
    for (const auto& [n, p] : props)
        if (!server.settled(p.gltf.id())) return false;
    return true;
}

}  // namespace client::art
