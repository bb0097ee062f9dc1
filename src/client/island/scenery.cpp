/*
 * Spawns the island's scenery for a match in a single pass of build(). It first settles the
 * palette, from the asset pack or from plain colours, then walks the levels for hubs, islands,
 * bridges, labels and pedestals, and ends with the two shops and the players' avatars. Builder
 * carries the stores and the palette through that walk and reuses equal meshes. Models that are
 * known but not yet loaded get a capsule with a component that says what is to replace it. What
 * the code spawns directly leaves with the match, scene children hanging under entities that do.
 */
#include "client/island/scenery.h"

#include <cmath>

#include "client/art/outfit.h"
#include "client/art/share.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/shapes/shapes.h"
#include "client/kit/materials/materials.h"
#include "client/battle/units/looks.h"
#include "client/island/layout.h"
#include "client/island/clouds/clouds.h"
#include "client/island/maps/maps.h"
#include "client/island/motion.h"
#include "client/island/pieces/pieces.h"
#include "client/island/sky/sky.h"
#include "client/island/shape.h"
#include "client/states/app_state.h"
#include "client/view/names.h"
#include "data/model/game_data.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::island::scenery {

using engine::Vec3;
using MaterialHandle = engine::Handle<render::StandardMaterial>;

namespace {

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

MaterialHandle plain(engine::Assets<render::StandardMaterial>& store, float r, float g, float b, float roughness = 0.9f,
                     float metallic = 0.0f, float reflectance = 0.5f) {
    render::StandardMaterial m;
    m.base_color = render::Color::srgb(r, g, b, 1);
    m.perceptual_roughness = roughness;
    m.metallic = metallic;
    m.reflectance = reflectance;
    return store.add(std::move(m));
}

// Painted tops replace every plain top.
std::optional<MaterialHandle> top(const Palette& palette, MaterialHandle material) {
    // With no material returned, floating() spawns only the underside, so no plain disc lies in
    // the painted ground.
    if (palette.kit_ground) return std::nullopt;
    return material;
}

engine::Transform at(Vec3 p, float heading = 0, float scale = 1) {
    engine::Transform t = engine::Transform::from_translation(p);
    if (heading != 0) t.rotation = engine::Quat::from_axis_angle({0, 1, 0}, heading);
    t.scale = {scale, scale, scale};
    return t;
}

// Holds references to build()'s resources and locals, so it must not outlive that call; the mesh
// cache ends with it as well.
struct Builder {
    engine::Commands& commands;
    const config::Game& game;
    engine::Assets<render::Mesh>& meshes;
    engine::Assets<render::StandardMaterial>& materials;
    const Palette& palette;
    ArtView art;
    // The meshes shown so far by content: a hundred pedestals are one
    // cylinder, not a hundred uploads of it.
    std::unordered_map<std::uint64_t, std::vector<engine::Handle<render::Mesh>>> shown = {};

    engine::Handle<render::Mesh> mesh_of(render::Mesh mesh) {
        // The hash only narrows the search. Different meshes can share one, so same_mesh()
        // decides, and a handle whose mesh has left the store is passed over.
        auto& same = shown[art::mesh_hash(mesh)];
        for (const auto& h : same)
            if (const render::Mesh* m = meshes.get(h); m && art::same_mesh(*m, mesh)) return h;
        return same.emplace_back(meshes.add(std::move(mesh)));
    }

    void show(render::Mesh mesh, MaterialHandle material, engine::Transform tf) {
        commands.spawn(render::Mesh3d{mesh_of(std::move(mesh))}, render::MeshMaterial<render::StandardMaterial>{material},
                       tf, on_exit());
    }

    // Top and underside take the same radius and seed, so that both are cut from one outline.
    void floating(Vec3 centre, float radius, float depth, std::uint32_t seed, std::optional<MaterialHandle> top) {
        if (top) show(shape::top(radius, seed), *top, at(centre));
        show(shape::underside(radius, depth, seed), palette.rock, at(centre));
    }

    // index counts pedestals through the whole level and fixes the position; slot counts within
    // one island and only varies the turn.
    void pedestal(std::uint32_t level, std::uint64_t index, std::uint32_t slot, const std::string& kind) {
        const Vec3 p = layout::pedestal(game, level, index);
        // Gives neighbours different turns: on level 1, slot 0 turns by 0.7 rad and slot 1 by 2.0.
        const float dais_turn = 1.3f * static_cast<float>(slot) + 0.7f * static_cast<float>(level);
        if (palette.dais)
            commands.spawn(render::Mesh3d{*palette.dais}, render::MeshMaterial<render::StandardMaterial>{palette.stone},
                           at(p - Vec3{0, 0.6f, 0}, dais_turn), on_exit());
        else
            show(battle::shapes::cylinder(0.9f, 0.5f), palette.stone, at(p - Vec3{0, 0.3f, 0}, dais_turn));
        const auto* def = game.world->unit_def(kind);
        const float level_z = layout::level_z(game, level);
        // Worked out before the branches because both need it: the loaded statue stands here at
        // once, a pending one later.
        const engine::Transform statue = at(p + Vec3{0, 0.25f, 0}, statue_heading(p, level_z), statue_scale(def));
        const auto model = art.unit_model(game, kind);
        const auto scene = model ? art.scene(*model) : std::nullopt;
        // Three outcomes: a loaded scene gives the statue, a known model without a scene gives a
        // capsule marked PendingStatue, and no model gives a capsule that stays unmarked.
        if (scene) {
            const engine::Entity e =
                commands.spawn(statue, art::Dressed{*model, "white", 0}, render::Visibility::inherited, on_exit()).id();
            // The scene hangs under the statue with an identity transform, so place, heading and
            // scale stay on the parent alone.
            commands.spawn(render::gltf::SceneRoot{*scene}, engine::Transform{}, render::Visibility::inherited)
                .set_parent(e);
        } else {
            auto capsule = commands.spawn(render::Mesh3d{meshes.add(battle::shapes::capsule(0.3f, 0.45f))},
                                          render::MeshMaterial<render::StandardMaterial>{palette.gold},
                                          at(p + Vec3{0, 0.7f, 0}), render::Visibility::inherited, on_exit());
            // The capsule's own transform would not do for the statue: it sits at 0.7 above the
            // pedestal point instead of 0.25, without heading or scale.
            if (model) capsule.insert(PendingStatue{statue, *model});
        }
        // A kind without a definition is labelled with its raw name.
        label(commands, def ? def->name : kind, p + Vec3{0, 2.7f, 0}, false, 0);
    }

    // Both branches spawn an entity with Avatar and Stride, so code that looks for these finds the
    // player whether or not the model has loaded.
    void avatar(const protocol::game::SeatInfo& seat, std::uint8_t local) {
        // The player's own seat gets its own colour; the others are coloured by seat number. Only
        // the capsule uses c, while a model is dressed by the colour's name.
        const render::Color c = seat.seat == local ? battle::units::own_colour() : battle::units::seat_colour(seat.seat);
        const std::string colour = battle::units::seat_colour_name(seat.seat, local);
        const auto model = art.avatar_model(game, seat.hero.value_or(""), 1);
        const auto scene = model ? art.scene(*model) : std::nullopt;
        if (scene) {
            const engine::Entity e = commands
                                         .spawn(at({0, 0, 1500}, 0, 1.6f), art::Dressed{*model, colour, 0},
                                                render::Visibility::inherited, Avatar{seat.seat}, Stride{}, on_exit())
                                         .id();
            commands.spawn(render::gltf::SceneRoot{*scene}, engine::Transform{}, render::Visibility::inherited)
                .set_parent(e);
            label(commands, view::shown_name(seat.name), {}, true, seat.seat);
            return;
        }
        render::StandardMaterial m;
        m.base_color = render::Color::srgb(c.r, c.g, c.b, 1);
        const render::Color lin = m.base_color;
        // Glows at 0.3 of the base colour, read back from the material so that both are in the
        // same colour space.
        m.emissive = render::Color{lin.r * 0.3f, lin.g * 0.3f, lin.b * 0.3f, 1};
        auto capsule = commands.spawn(render::Mesh3d{meshes.add(battle::shapes::capsule(0.45f, 0.7f))},
                                      render::MeshMaterial<render::StandardMaterial>{materials.add(std::move(m))},
                                      at({0, 1.2f, 1500}, 0, 1.6f), render::Visibility::inherited, Avatar{seat.seat},
                                      Stride{}, on_exit());
        // The model is known but still loading: the avatar systems swap it in.
        if (model) capsule.insert(art::Dressed{"", colour, 0});
        label(commands, view::shown_name(seat.name), {}, true, seat.seat);
    }
};

}  // namespace

std::optional<std::string> ArtView::unit_model(const config::Game& game, std::string_view kind) const {
    // The three pointers come from optional resources, so they are dereferenced only after
    // usable(); otherwise the callers fall back to capsules.
    return usable() ? figures->unit_model(*art, game, kind) : std::nullopt;
}
std::optional<std::string> ArtView::avatar_model(const config::Game& game, std::string_view hero,
                                                 std::uint32_t tier) const {
    return usable() ? figures->avatar_model(*art, game, hero, tier) : std::nullopt;
}
std::optional<render::gltf::SceneRef> ArtView::scene(std::string_view model) const {
    return usable() ? figures->scene(*art, *gltfs, model) : std::nullopt;
}

MaterialHandle kit_surface(engine::Assets<render::StandardMaterial>& store, engine::AssetServer& server,
                           std::string_view base, std::string_view normal, render::Color tint, float uv_scale) {
    render::StandardMaterial m;
    m.base_color = tint;
    m.base_color_texture = kit::materials::colour(server, "moba/textures/" + std::string(base) + ".dds");
    // Loaded as linear data because a normal map holds directions, which a colour conversion would
    // bend.
    m.normal_map = kit::materials::linear(server, "moba/textures/" + std::string(normal) + ".dds");
    m.perceptual_roughness = 0.9f;
    m.metallic = 0;
    m.reflectance = 0.25f;
    // Scales the texture coordinates, so a smaller value means larger patterns: at 0.5 one repeat
    // covers two units.
    m.uv_transform = render::UvTransform{uv_scale, 0, 0, uv_scale, 0, 0};
    return store.add(std::move(m));
}

MaterialHandle ground(engine::Assets<render::StandardMaterial>& store,
                      const std::optional<engine::Handle<render::Image>>& texture, render::Color colour) {
    render::StandardMaterial m;
    m.base_color = colour;
    // Without a texture the surface is the flat colour.
    if (texture) m.base_color_texture = *texture;
    m.perceptual_roughness = 0.9f;
    m.metallic = 0;
    m.reflectance = 0.5f;
    return store.add(std::move(m));
}

namespace {

// Shared by both palettes, so gold looks the same with and without the asset pack.
MaterialHandle gold(engine::Assets<render::StandardMaterial>& store) {
    return plain(store, 0.85f, 0.7f, 0.35f, 0.4f, 0.6f, 0.5f);
}

render::Color srgb(float r, float g, float b) { return render::Color::srgb(r, g, b, 1); }

}  // namespace

Palette plain_palette(engine::Assets<render::StandardMaterial>& store, const look::Look* look) {
    using Texture = std::optional<engine::Handle<render::Image>>;
    // A named object, since the references below bind to it when look is null and must stay valid
    // to the end of the function.
    const Texture none;
    const Texture& stone = look ? look->stone : none;
    const Texture& dirt = look ? look->dirt : none;
    const Texture& grass = look ? look->grass : none;
    const Texture& floor = look ? look->floor : none;
    Palette p;
    {
        // Built by hand instead of through ground() because it needs the texture repeated three
        // times.
        render::StandardMaterial m;
        m.base_color = srgb(0.78f, 0.74f, 0.66f);
        if (stone) m.base_color_texture = *stone;
        m.perceptual_roughness = 0.9f;
        m.metallic = 0;
        m.reflectance = 0.5f;
        m.uv_transform = render::UvTransform{3, 0, 0, 3, 0, 0};
        p.default_ground = store.add(std::move(m));
    }
    p.stone = ground(store, stone, srgb(0.98f, 0.96f, 0.92f));
    p.gold = gold(store);
    // The same texture as the stone, told apart by a darker tint.
    p.rock = ground(store, stone, srgb(0.52f, 0.47f, 0.42f));
    p.faction_grounds = {{"western_kingdoms", ground(store, stone, srgb(0.95f, 0.93f, 0.90f))},
                         {"dwarves", ground(store, dirt, srgb(0.85f, 0.78f, 0.70f))},
                         {"elves", ground(store, grass, srgb(0.85f, 1.0f, 0.85f))},
                         {"undead", ground(store, floor, srgb(0.75f, 0.70f, 0.85f))},
                         {"orcs", ground(store, dirt, srgb(0.92f, 0.72f, 0.62f))}};
    return p;
}

Palette kit_palette(engine::Assets<render::StandardMaterial>& store, engine::AssetServer& server, bool kit_ground) {
    Palette p;
    p.kit_ground = kit_ground;
    // These materials are needed under painted ground too: bridges use default_ground, pedestals
    // stone and undersides rock.
    p.default_ground = kit_surface(store, server, "Ground_06", "Ground_06_nmp", srgb(1.08f, 1.04f, 0.96f), 0.55f);
    p.stone = kit_surface(store, server, "Stone_elements", "Stone_elements_n", srgb(1.3f, 1.24f, 1.1f), 1.0f);
    p.gold = gold(store);
    p.rock = kit_surface(store, server, "Rocks", "Rocks_n", srgb(1.1f, 1.05f, 1.0f), 0.6f);
    const MaterialHandle dwarves =
        kit_surface(store, server, "Ground_05", "Ground_05_nmp", srgb(1.0f, 0.95f, 0.88f), 0.5f);
    const MaterialHandle elves = kit_surface(store, server, "Ground_01", "Ground_01_n", srgb(0.82f, 0.95f, 0.62f), 0.5f);
    const MaterialHandle undead = kit_surface(store, server, "Ground_04", "Ground_04_n", srgb(0.62f, 0.55f, 0.62f), 0.5f);
    // Same textures as the dwarves' ground; only the tint separates the two.
    const MaterialHandle orcs = kit_surface(store, server, "Ground_05", "Ground_05_nmp", srgb(1.0f, 0.78f, 0.66f), 0.5f);
    p.faction_grounds = {{"western_kingdoms", p.default_ground}, {"dwarves", dwarves}, {"elves", elves},
                         {"undead", undead}, {"orcs", orcs}};
    return p;
}

MaterialHandle faction_ground(const Palette& palette, std::string_view faction) {
    for (const auto& [name, material] : palette.faction_grounds)
        if (name == faction) return material;
    // Factions missing from the palette's list share the default ground.
    return palette.default_ground;
}

float statue_scale(const data::model::unit::UnitDef* def) {
    if (!def || !def->art) return 1.0f;
    // An explicit island_scale wins, even over the 0.65 factor: a unit of scale 1.2 without one
    // stands at 0.78.
    return def->island_scale ? *def->island_scale : def->scale * 0.65f;
}

// Turns +z toward the level's centre line at level_z: a statue at x = 3 and z = level_z gets
// atan2(-3, 0), or -90°, and looks along -x.
float statue_heading(Vec3 p, float level_z) { return std::atan2(-p.x, level_z - p.z); }

// Spans the gap between two discs, starting 5 % inside each radius so the deck overlaps both. With
// the hub at x = 0, radius 10, and the island at x = 20, radius 5, the ends are 9.5 and 15.25,
// which gives length 5.75, middle 12.375 and heading 90°.
std::optional<Span> bridge(Vec3 hub, Vec3 island, float hub_radius, float island_radius) {
    const Vec3 d = hub - island;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float inv = 1.0f / len;
    // For coinciding centres the reciprocal is infinite and e becomes zero; both ends then fall
    // together and the length test returns no span.
    const Vec3 e = (std::isfinite(inv) && inv > 0) ? d * inv : Vec3{};
    const Vec3 a = hub - e * (hub_radius * 0.95f);
    const Vec3 b = island + e * (island_radius * 0.95f);
    const Vec3 ab = b - a;
    const float l = std::sqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
    if (l == 0.0f) return std::nullopt;
    return Span{(a + b) * 0.5f, l, std::atan2(ab.x, ab.z)};
}

Vec3 shop_centre(const config::Game& game, bool workshop) {
    const auto& r = game.world->data().map.island;
    // props::shops() repeats this sum for the models that replace the boxes. A distance of 20 and
    // an island radius of 5 give x = 31 on either side.
    const float x = r.island_distance_m + r.island_radius_m + 6.0f;
    return {workshop ? x : -x, 0, 1508};
}

void build(engine::Commands commands, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<render::StandardMaterial>> materials, engine::OptRes<art::ArtRoot> root,
           engine::OptResMut<engine::AssetServer> server, engine::OptRes<look::Look> look,
           engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs, engine::OptRes<Figures> figures,
           engine::OptResMut<engine::Assets<render::Image>> images,
           engine::OptResMut<engine::Assets<kit::terrain::TerrainMaterial>> grounds,
           engine::OptResMut<engine::Assets<live::LiveMaterial>> lives) {
    if (!game->world) return;
    const auto& data = game->world->data();
    const auto& r = data.map.island;
    // The order matters: root and server are tested before anything dereferences them, and later
    // code relies on kit to use both.
    const bool kit = root && server && battle::scenery::available(*root);
    // The painted tops come first: whether they exist decides the palette.
    const bool painted = kit && images && grounds &&
                         maps::spawn(commands, *game, *meshes, *images, *grounds, root->path, server.get());
    Palette palette = kit ? kit_palette(*materials, server.get(), painted) : plain_palette(*materials, look.get());
    // One mesh handle serves all pedestals. Without it pedestal() builds cylinders, so it has to
    // be set before the first one.
    if (painted) palette.dais = meshes->add(pieces::dais());
    Builder b{commands, *game, *meshes, *materials, palette, ArtView{figures.get(), art.get(), gltfs.get()}};

    if (kit) {
        // The backdrop comes before the clouds because they are told whether it was spawned.
        const bool backdrop = sky::spawn_backdrop(commands, *meshes, *materials, server.get(), root->path);
        if (images && lives) clouds::spawn(commands, *meshes, *materials, *images, *lives, backdrop);
    } else {
        // A plain sea under the island.
        render::StandardMaterial sea;
        sea.base_color = render::Color::srgb(0.1f, 0.38f, 0.52f, 1);
        sea.perceptual_roughness = 0.15f;
        sea.reflectance = 0.6f;
        b.show(battle::shapes::plane(200), materials->add(std::move(sea)), at({0, -14, 1366.6666f}));
    }

    // The number of pedestal places per island, used below as the stride of the pedestal index.
    const std::uint64_t per = sim::map::island::per_island(data);
    for (const auto& [key, level] : data.levels) {
        const float y = layout::level_base(key), z = layout::level_z(*game, key);
        const Vec3 hub{0, y, z};
        const float lf = static_cast<float>(key);
        // The rims take the same 1.1 radius and seed to follow this outline. Level 3 has hub seed
        // 291 and depth 6.3, and its island 2 has seed 291 + 5 + 26 = 322.
        b.floating(hub, 1.1f * r.centre_radius_m, 4.5f + 0.6f * lf, 97u * key, top(palette, palette.stone));
        label(commands, "Level " + std::to_string(key), {0, y + 0.8f, z + r.centre_radius_m - 0.5f}, false, 0);
        for (std::uint32_t i = 0; i < level.islands.size(); ++i) {
            const auto& isl = level.islands[i];
            const Vec3 c = layout::island_centre(*game, key, i);
            b.floating(c, r.island_radius_m, 3.2f + 0.6f * lf, 97u * key + 5u + 13u * i,
                       top(palette, faction_ground(palette, isl.faction)));
            // The unit vector toward the hub; it shifts the faction's label by 1 toward the bridge
            // and stays zero when the centres coincide.
            Vec3 e{};
            if (const auto span = bridge(hub, c, r.centre_radius_m, r.island_radius_m)) {
                if (palette.kit_ground)
                    b.show(pieces::bridge(span->length), palette.default_ground, at(span->middle, span->heading));
                else
                    b.show(battle::shapes::box(1.6f, 0.3f, span->length), palette.default_ground,
                           at(span->middle - Vec3{0, 0.15f, 0}, span->heading));
                const Vec3 d = hub - c;
                const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                // The second test rejects a length so small that its reciprocal overflows.
                if (len > 0 && std::isfinite(1.0f / len)) e = d * (1.0f / len);
            }
            const auto faction = data.factions.find(isl.faction);
            label(commands, faction != data.factions.end() ? faction->second.name : isl.faction,
                  c + e + Vec3{0, 0.8f, 0}, false, 0);
            // Units beyond the island's places are left out, because their index would run into
            // the next island: with 4 places, a fifth unit of island 0 would get index 4, the
            // first of island 1.
            const std::uint64_t shown = std::min<std::uint64_t>(per, isl.units.size());
            for (std::uint64_t j = 0; j < shown; ++j)
                b.pedestal(key, i * per + j, static_cast<std::uint32_t>(j), isl.units[j]);
        }
    }

    for (const bool workshop : {false, true}) {
        const Vec3 c = shop_centre(*game, workshop);
        b.floating(c, 4.6f, 3.2f, workshop ? 708u : 701u, top(palette, palette.default_ground));
        render::StandardMaterial box;
        box.base_color = render::Color::srgb(0.55f, 0.38f, 0.25f, 1);
        // ShopBox marks the boxes for the dressing, which removes them once a shop model is
        // placed; until then they stand in the shop's place, their base at height 0.
        commands.spawn(render::Mesh3d{meshes->add(battle::shapes::box(4, 3, 4))},
                       render::MeshMaterial<render::StandardMaterial>{materials->add(std::move(box))},
                       at({c.x, 1.5f, 1508}), ShopBox{}, on_exit());
        label(commands, workshop ? "Siege workshop" : "Armory", {c.x, 3.6f, 1508}, false, 0);
    }

    // info->seat is the local player's seat, by which avatar() tells the own colour from the
    // others.
    for (const auto& seat : info->lineup) b.avatar(seat, info->seat);
}

}  // namespace client::island::scenery
