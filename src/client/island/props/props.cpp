/*
 * Runs the island's dressing as a system that waits, does its work once and then stays idle.
 * dress() adds up game time until loaded() holds or longest_wait has passed, hands the shop boxes
 * to dress_island() and sets done. dress_island() walks the levels and spawns what the planners
 * ring() and shops() return, while rims, camps and trees work from one shared list of ground
 * discs. Radii, seeds and shop positions repeat those of build() in scenery.cpp, so both must
 * change together.
 */
#include "client/island/props/props.h"

#include <cmath>

#include "client/battle/scenery/scenery.h"
#include "client/island/camps/camps.h"
#include "client/island/ground/noise.h"
#include "client/island/layout.h"
#include "client/island/props/models.h"
#include "client/island/rims/rims.h"
#include "client/island/trees/trees.h"
#include "data/model/game_data.h"

namespace client::island::props {

using engine::Vec3;

namespace {

Vec3 level_centre(const config::Game& game, std::uint32_t key) {
    return {0, layout::level_base(key), layout::level_z(game, key)};
}

// The unit directions from the level centre through its islands, in island order.
std::vector<Vec3> island_directions(const config::Game& game, std::uint32_t key, std::size_t islands) {
    const Vec3 o = level_centre(game, key);
    std::vector<Vec3> out;
    // Flattened, so dot products with these vectors are cosines of horizontal angles, whatever the
    // height of the island.
    for (std::size_t i = 0; i < islands; ++i) out.push_back(flat_unit(layout::island_centre(game, key, i) - o));
    return out;
}

}  // namespace

std::vector<Piece> ring(const config::Game& game, std::uint32_t key, bool kit) {
    const auto& data = game.world->data();
    const auto level = data.levels.find(key);
    if (level == data.levels.end()) return {};
    const bool top = key == data.levels.rbegin()->first;
    const auto& m = ring_models();
    std::string_view name;
    std::size_t n = 0;
    float scale = 1;
    std::optional<render::Color> tint;
    if (top) {
        n = 8;
        name = kit ? m.top_kit : m.top_plain;
        if (kit) scale = 0.85f, tint = render::Color::srgb(1.3f, 1.27f, 1.2f, 1.0f);
    } else {
        // One piece per island; a level without islands gives n = 0, and the loop with its
        // division by n never runs.
        n = level->second.islands.size();
        name = key < 4 ? (kit ? m.low_kit : m.low_plain) : (kit ? m.high_kit : m.high_plain);
    }
    const Vec3 o = level_centre(game, key);
    const auto directions = island_directions(game, key, level->second.islands.size());
    // 0.82 of the hub disc's radius, which is 1.1 times the centre radius: a centre radius of 10
    // puts the pieces 9.02 from the centre.
    const float r = data.map.island.centre_radius_m * 1.1f * 0.82f;
    std::vector<Piece> out;
    for (std::size_t i = 0; i < n; ++i) {
        // Angles run from +z toward +x, shifted by half a step: n = 4 gives 45°, 135°, 225° and
        // 315°.
        const float phi = (static_cast<float>(i) + 0.5f) * ground::two_pi / static_cast<float>(n);
        const Vec3 d{std::sin(phi), 0, std::cos(phi)};
        bool in_the_way = false;
        // 0.93 is the cosine of about 21.6°. With n = 8 the first piece is at 22.5° (cosine
        // 0.924), so an island straight along +z leaves it standing.
        for (const Vec3& e : directions) in_the_way = in_the_way || engine::dot(d, e) > 0.93f;
        if (in_the_way) continue;
        const Vec3 p = o + d * r;
        // The turn points the model's +z at the level centre: for a piece on the +x side it is
        // atan2(-r, 0), or -90°.
        out.push_back({std::string(name), placed(p, std::atan2(o.x - p.x, o.z - p.z), scale), tint});
    }
    return out;
}

std::array<Piece, 2> shops(const config::Game& game) {
    const auto& r = game.world->data().map.island;
    // The same sum as in scenery::shop_centre(), so that the models stand where the boxes stood.
    const float w = r.island_distance_m + r.island_radius_m + 6.0f;
    const auto shop = [](std::string_view name, float x) {
        return Piece{std::string(name), placed({x, 0, 1508}, std::atan2(0 - x, 1500.0f - 1508.0f), 1), std::nullopt};
    };
    return {shop(armory_model, -w), shop(workshop_model, w)};
}

// An empty prop list counts as loaded, so dress() does not wait for it.
bool loaded(const art::Art& art, const art::GltfStore& models) {
    for (const auto& [name, prop] : art.props)
        if (!models.get(prop.gltf)) return false;
    return true;
}

bool dress_island(engine::Commands& commands, const art::Art& art, const art::GltfStore& models,
                  const config::Game& game, bool kit, const std::vector<engine::Entity>& boxes) {
    const auto discs = ground::discs(game);
    const auto& data = game.world->data();
    const auto& record = data.map.island;
    for (const auto& [key, level] : data.levels) {
        const Vec3 o = level_centre(game, key);
        const auto directions = island_directions(game, key, level.islands.size());
        for (const Piece& p : ring(game, key, kit)) put(commands, art, models, p);
        // Radius and seed are those build() gives the hub's disc; a different seed would make the
        // rim follow another outline.
        if (kit) rims::ring(commands, o, record.centre_radius_m * 1.1f, 97u * key, directions, discs, false);
        for (std::uint32_t i = 0; i < level.islands.size(); ++i) {
            const auto& island = level.islands[i];
            if (kit) {
                const Vec3 c = layout::island_centre(game, key, i);
                // An island has one opening, toward the hub, where its bridge arrives.
                rims::ring(commands, c, record.island_radius_m, 97u * key + 5u + 13u * i, {flat_unit(o - c)}, discs,
                           island.faction == "undead");
            }
            camps::dress(commands, art, models, game, key, i, island, kit, discs);
        }
    }
    bool shop_placed = false;
    // put() stands left of the || so that the second shop is still spawned after the first
    // succeeded.
    for (const Piece& p : shops(game)) shop_placed = put(commands, art, models, p) || shop_placed;
    if (shop_placed)
        for (const engine::Entity e : boxes) commands.entity(e).despawn();
    if (kit) trees::dress(commands, discs);
    return shop_placed;
}

void dress(engine::Commands commands, engine::ResMut<IslandDressed> dressed, engine::Res<engine::Time> time,
           engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> models, engine::Res<config::Game> game,
           engine::Query<engine::Entity, engine::With<scenery::ShopBox>> boxes, engine::OptRes<art::ArtRoot> root) {
    if (dressed.read().done) return;
    dressed->waited += static_cast<float>(time->delta_secs());
    static const art::Art no_art;
    static const art::GltfStore no_models;
    const art::Art& library = art ? *art : no_art;
    const art::GltfStore& store = models ? *models : no_models;
    // Past the limit the dressing goes ahead, and put() skips art props whose model is not there.
    if (!loaded(library, store) && dressed.read().waited < longest_wait) return;
    if (game->world) {
        std::vector<engine::Entity> shop_boxes;
        for (auto [e] : boxes) shop_boxes.push_back(e);
        dress_island(commands, library, store, *game, root && battle::scenery::available(*root), shop_boxes);
    }
    // Set even without a world, since the loading veil waits for it.
    dressed->done = true;
}

}  // namespace client::island::props
