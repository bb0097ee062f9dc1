// The art library: every model of the art folder, served by name. Unit
// models are loaded for what the game data needs (with their side files
// and the team-colour textures of their faction), props are every model of
// the three prop folders; loading runs in the background and the library
// says how far it has come.
//
//   auto art = client::art::load(root, game, server);
//   if (auto name = art.unit_model(game, "hu_footman")) spawn(*art.scene(*name, gltfs));
#pragma once

#include "client/config/game.h"
#include "data/model/game_data.h"
#include "engine/animation/player.h"
#include "engine/engine.h"
#include "render/gltf/gltf.h"
#include "render/image.h"
#include "render/material.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client::art {

enum class Clip : std::uint8_t { Idle = 0, Walk = 1, Run = 2, Attack = 3, Death = 4 };
inline constexpr std::array<Clip, 5> clips{Clip::Idle, Clip::Walk, Clip::Run, Clip::Attack, Clip::Death};
// "idle", "walk", "run", "attack", "death": the glTF animation names.
std::string_view clip_name(Clip c);

using GltfHandle = engine::Handle<::render::gltf::Gltf>;
using GltfStore = engine::Assets<::render::gltf::Gltf>;
using GraphHandle = engine::Handle<engine::animation::Graph>;
using GraphNode = engine::animation::NodeIndex;

struct Model {
    std::string faction;
    std::vector<std::pair<Clip, float>> gaits;  // (Walk, m/s) then (Run, m/s), each when kept
    std::optional<float> impact;
    GltfHandle gltf;
    std::optional<std::pair<GraphHandle, std::map<Clip, GraphNode>>> animation;
    std::map<Clip, float> seconds;
};

struct Prop {
    GltfHandle gltf;
    std::array<float, 3> size{1, 1, 1};
};

using TeamKey = std::pair<std::string, std::string>;                         // faction, colour
using GearKey = std::tuple<std::string, std::string, std::uint8_t>;          // faction, colour, finish

struct Art {
    std::filesystem::path root;
    std::unordered_map<std::string, Model> models;
    std::unordered_map<std::string, Prop> props;
    std::map<TeamKey, engine::Handle<::render::Image>> textures;
    std::map<TeamKey, engine::Handle<::render::StandardMaterial>> team_materials;
    // The gear materials by (faction, colour, finish) are kept by the
    // battle's gear module, whose material kind lives above this library;
    // it reaches the dressing through GearFit (dress.h).

    std::optional<std::string> unit_model(const data::model::GameData& data, std::string_view kind) const;
    std::optional<std::string> unit_model(const config::Game& game, std::string_view kind) const;
    std::optional<std::string> avatar_model(const data::model::GameData& data, std::string_view hero, std::uint32_t tier) const;
    std::optional<std::string> avatar_model(const config::Game& game, std::string_view hero, std::uint32_t tier) const;
    std::optional<::render::gltf::SceneRef> scene(std::string_view model, const GltfStore& gltfs) const;
    std::optional<std::pair<::render::gltf::SceneRef, std::array<float, 3>>> prop(std::string_view name, const GltfStore& gltfs) const;
    std::vector<std::string> prop_names(std::string_view prefix) const;
    std::optional<std::vector<std::string>> node_names(std::string_view model, const GltfStore& gltfs) const;
    std::optional<float> clip_seconds(std::string_view model, Clip clip) const;
    std::optional<float> impact_share(std::string_view model) const;
    // (loaded, total) over every model and prop.
    std::pair<std::size_t, std::size_t> progress(const GltfStore& gltfs) const;
    bool props_loading(const GltfStore& gltfs) const;
    // Every model and prop loaded or failed, with everything it depends on.
    bool settled(const engine::AssetServer& server) const;

    // The graph node of a clip kind, else of Idle (clips.cpp).
    std::optional<std::pair<GraphHandle, GraphNode>> clip(std::string_view model, Clip kind) const;
    // The gait and playback rate for a ground speed (clips.cpp).
    std::pair<Clip, float> pace(std::string_view model, float speed_mps) const;
};

// "{faction}_{class}", e.g. "humans_heavy_cavalry".
std::optional<std::string> model_name(std::string_view faction, data::model::unit::ModelClass model);

// Whether a model name may become a path component: ASCII letters,
// digits, '_' and '-' only, and not empty. Names reach file paths from the
// game data and its override files, so nothing else may pass.
bool safe_name(std::string_view name);

// The start-up load: side files are read now, models, textures and props
// are asked of the server (which loads them in the background).
Art load(const std::filesystem::path& root, const data::model::GameData& data, engine::AssetServer& server);
Art load(const std::filesystem::path& root, const config::Game& game, engine::AssetServer& server);

// Each model's animation graph once its glTF is present (every frame, in
// every application state).
void prepare(engine::ResMut<Art> art, engine::Res<GltfStore> gltfs,
             engine::Res<engine::Assets<engine::animation::Clip>> clips,
             engine::ResMut<engine::Assets<engine::animation::Graph>> graphs);

// The start-up system: load with ArtRoot, the loaded game and the asset
// server, replacing the empty library (nothing when one of them is missing).
void startup(engine::World& w);

// Inserts the empty library, the start-up load (with ArtRoot, the loaded
// game and the asset server) and prepare. Needs the glTF plugin.
struct ArtPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::art
