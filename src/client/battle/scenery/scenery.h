// The asset-pack battlefield, built once on entering a match from the
// simulation's map and the art folder, the same on every client: the
// height field and its layered ground with the control, shade and flow
// images, water and springs, the base, plaza and camp pieces, the jungle
// props and stakes, puddles, ponds, rainbows and small life. Without the
// pack's terrain (or when its material cannot be made) nothing of it is
// built and the set-up lays the plain ground.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "client/art/root.h"
#include "client/battle/basekit/frame.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/land/land.h"
#include "client/battle/life/life.h"
#include "client/battle/shade/shade.h"
#include "client/battle/spring/lines.h"
#include "client/battle/verge/verge.h"
#include "client/battle/water/water.h"
#include "client/config/game.h"
#include "client/kit/terrain/material.h"
#include "client/live/live.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/color.h"
#include "sim/map/map.h"
#include "sim/vec2.h"

namespace client::battle::scenery {

// Present once the battlefield was built from the asset pack's terrain.
struct KitLand {};

// The view points (x, z) of every base piece that burns (a campfire or a
// torch), in piece order: the battle's ambient sound reads them.
struct Fires {
    std::vector<sim::Vec2> points;
};

// The fires among the pieces.
Fires fires_of(std::span<const basekit::Piece> pieces);

// Whether the asset pack's terrain file (moba/terrain/terrain.json) exists.
bool available(const art::ArtRoot& root);

// The builders the build calls, each its module's own unless a test puts
// its stand-in here (as the resource `Builders`).
struct Builders {
    using Pieces = std::function<std::vector<basekit::Piece>(const data::model::GameData&, const view::ViewRotation&)>;
    Pieces base;
    Pieces camps;
    std::function<std::vector<jungle::Prop>(const land::Land&, const land::Sampler&)> jungle;
    std::function<std::vector<jungle::Prop>(const land::Land&, std::span<const verge::GateWonder>)> stakes;
    std::function<std::vector<water::Puddle>(const land::Land&, const land::Sampler&)> puddle_spots;
    std::function<std::vector<life::Spot>(const land::Land&, const land::Sampler&, engine::Vec3)> life;
    std::function<std::optional<kit::terrain::TerrainMaterial>(
        const kit::terrain::TerrainSpec&, const std::optional<kit::terrain::LandSpec>&, const kit::terrain::TerrainImages&,
        const std::optional<kit::terrain::StoneMaps>&, const kit::terrain::TerrainArea&, engine::AssetServer&)>
        layered;

    // The modules' own builders.
    static Builders standard();
};

// What a jungle prop keeps clear of.
struct Clearance {
    std::vector<spring::Line> pools;  // the spring lines, from outside each pool to inside it
    std::vector<sim::Vec2> gates;
    std::vector<sim::Vec2> jars;
    std::vector<water::Puddle> puddles;
};
// Whether a jungle prop at view (x, z) keeps clear: more than 2 m from
// every pool path, 6.5 m from every gate, 1.5 m from every jar and 1.5
// radii from every puddle.
bool clear(const Clearance& c, float x, float z);

// Whether a base piece is vegetation that gates and jars clear away: a name
// longer than 3 bytes beginning "Bush", "Fern" or "Rock", or longer than 4
// beginning "Plant".
bool vegetation(std::string_view model);
// The pieces without the vegetation within 6.5 m of a gate or 1.5 m of a
// jar (both inclusive), in order.
std::vector<basekit::Piece> cleared(std::vector<basekit::Piece> pieces, std::span<const sim::Vec2> gates,
                                    std::span<const sim::Vec2> jars);

// The glow a piece pools on the ground: at its light, or round its
// fireflies; none for other pieces.
std::optional<shade::Disc> glow_of(const basekit::Piece& piece);

// A piece's offset (an effect's or a light's) placed in the view.
engine::Vec3 offset_place(const engine::Transform& piece, engine::Vec3 offset);

// Where a piece stands: on the land (never below the water bed at
// -0.7 m), raised by its own height offset.
engine::Transform placed(const land::Land& land, const basekit::Piece& piece);

// The colour a seat's piece is dyed, seen from the local seat (sRGB).
::render::Color seat_dye(std::size_t seat, std::uint8_t local_seat);

// The rotation of a life emitter of `kind` at `at`: the birds turn from
// their local heading toward the map centre, the others keep the identity.
engine::Quat emitter_rotation(kit::effects::KitEffect kind, engine::Vec3 at, engine::Vec3 centre);

// The debug name of an effect kind ("Life(Frogs)", "Campfire", ...).
std::string effect_name(kit::effects::KitEffect kind);

// Leaving a match forgets its land, so that the next match whose build
// fails is not taken for one on the asset-pack battlefield.
void forget(engine::Commands commands);

// Builds the asset-pack battlefield on entering a match.
void spawn(engine::Commands commands, engine::Res<config::Game> game, engine::Res<view::ViewRotation> rotation,
           engine::Res<net::MatchInfo> info, engine::OptRes<art::ArtRoot> root,
           engine::OptResMut<engine::AssetServer> server, engine::ResMut<engine::Assets<::render::Image>> images,
           engine::ResMut<engine::Assets<::render::Mesh>> meshes,
           engine::OptResMut<engine::Assets<kit::terrain::TerrainMaterial>> terrains,
           engine::OptResMut<engine::Assets<::render::StandardMaterial>> materials,
           engine::OptResMut<engine::Assets<live::LiveMaterial>> lives,
           engine::OptResMut<engine::Assets<water::WaterMaterial>> waters, engine::OptRes<Builders> builders);

}  // namespace client::battle::scenery
