// The island's scene for one match: the floating bodies of every level, the
// bridges, the shop islands with their boxes, a dais and statue on every
// occupied pedestal, the labels and one avatar per seat; with the asset
// pack the painted tops, stepped daises, arched bridges, the sky dome and
// the clouds, else plain tops over a plain sea.
// Built on every entry into a match from the game data and the seats alone,
// so every client builds the same island.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/art/art.h"
#include "client/art/root.h"
#include "client/config/game.h"
#include "client/kit/terrain/material.h"
#include "client/live/live.h"
#include "client/look/look.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/gltf/gltf.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace data::model::unit {
struct UnitDef;
}

namespace client::island::scenery {

// A shop's stand-in box until the dressing puts the shop model there.
struct ShopBox {};

// A placeholder whose statue model is known but still loading.
struct PendingStatue {
    engine::Transform transform;
    std::string model;
};

struct Palette {
    std::vector<std::pair<std::string, engine::Handle<render::StandardMaterial>>> faction_grounds;
    engine::Handle<render::StandardMaterial> default_ground, stone, gold, rock;
    std::optional<engine::Handle<render::Mesh>> dais;
    bool kit_ground = false;
};

// The art library's answers the build needs. The library is built into the
// windowed part, which fills these in (island/looks); without them every
// statue and avatar is its placeholder capsule.
struct Figures {
    std::optional<std::string> (*unit_model)(const art::Art&, const config::Game&, std::string_view kind) = nullptr;
    std::optional<std::string> (*avatar_model)(const art::Art&, const config::Game&, std::string_view hero,
                                               std::uint32_t tier) = nullptr;
    std::optional<render::gltf::SceneRef> (*scene)(const art::Art&, const art::GltfStore&, std::string_view model) = nullptr;
};

// What the build reads of the art library: nothing when any part is absent.
struct ArtView {
    const Figures* figures = nullptr;
    const art::Art* art = nullptr;
    const art::GltfStore* gltfs = nullptr;

    bool usable() const { return figures && art && gltfs && figures->unit_model && figures->avatar_model && figures->scene; }
    std::optional<std::string> unit_model(const config::Game& game, std::string_view kind) const;
    std::optional<std::string> avatar_model(const config::Game& game, std::string_view hero, std::uint32_t tier) const;
    std::optional<render::gltf::SceneRef> scene(std::string_view model) const;
};

// An asset-pack surface: "moba/textures/{base}.dds" as colour and
// "moba/textures/{normal}.dds" as linear data, tinted, rough and dull, its
// texture coordinates scaled by `uv_scale`.
engine::Handle<render::StandardMaterial> kit_surface(engine::Assets<render::StandardMaterial>& materials,
                                                     engine::AssetServer& server, std::string_view base,
                                                     std::string_view normal, render::Color tint, float uv_scale);
// A plain ground: the colour over the texture when there is one.
engine::Handle<render::StandardMaterial> ground(engine::Assets<render::StandardMaterial>& materials,
                                                const std::optional<engine::Handle<render::Image>>& texture,
                                                render::Color colour);

// The plain palette over the look textures (untextured without them).
Palette plain_palette(engine::Assets<render::StandardMaterial>& materials, const look::Look* look = nullptr);
// The kit palette over the asset pack's textures; `kit_ground` as given.
Palette kit_palette(engine::Assets<render::StandardMaterial>& materials, engine::AssetServer& server, bool kit_ground);
// The ground of a carousel island: the faction's entry, matched byte for
// byte, else the default ground.
engine::Handle<render::StandardMaterial> faction_ground(const Palette& palette, std::string_view faction);

// A statue's uniform scale: island_scale, else scale × 0.65, for a kind with
// its own model; 1 otherwise.
float statue_scale(const data::model::unit::UnitDef* def);
// The turn about +y that faces a statue at `p` to its level's centre.
float statue_heading(engine::Vec3 p, float level_z);

// The plank from the hub's rim to island `c`'s rim: its midpoint, length
// and heading; none when the ends meet.
struct Span {
    engine::Vec3 middle;
    float length = 0;
    float heading = 0;
};
std::optional<Span> bridge(engine::Vec3 hub, engine::Vec3 island, float hub_radius, float island_radius);

// Where the two shop islands stand: armory at −x, workshop at +x.
engine::Vec3 shop_centre(const config::Game& game, bool workshop);

void build(engine::Commands commands, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<render::StandardMaterial>> materials, engine::OptRes<art::ArtRoot> root,
           engine::OptResMut<engine::AssetServer> server, engine::OptRes<look::Look> look,
           engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs, engine::OptRes<Figures> figures,
           engine::OptResMut<engine::Assets<render::Image>> images,
           engine::OptResMut<engine::Assets<kit::terrain::TerrainMaterial>> grounds,
           engine::OptResMut<engine::Assets<live::LiveMaterial>> lives);

}  // namespace client::island::scenery
