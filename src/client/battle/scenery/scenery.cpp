/*
 * Builds the asset-pack battlefield in one pass of spawn: it reads the terrain, has the builders
 * lay out pieces and props on a height field, thins them to the mesh-part budget, and from the
 * survivors derives fires, shadows and glows before it creates entities. The small functions above
 * it are the rules it applies, such as what keeps clear of gates, where a piece stands and how
 * strongly it glows. Order matters throughout, since later steps read lists that earlier ones have
 * cleared and cut. A return before the ground material exists leaves no KitLand marker, which
 * setup takes as the sign to lay the plain ground.
 */
#include "client/battle/scenery/scenery.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "client/battle/basekit/pieces.h"
#include "client/battle/scenery/budget.h"
#include "client/battle/camps/camps.h"
#include "client/battle/details/pending.h"
#include "client/battle/fade/marks.h"
#include "client/battle/flow/flow.h"
#include "client/battle/overload/overload.h"
#include "client/battle/plaza/plaza.h"
#include "client/battle/ponds/ponds.h"
#include "client/battle/rainbows/rainbows.h"
#include "client/battle/ramparts/ramparts.h"
#include "client/battle/recolour/marks.h"
#include "client/battle/shrine/shrine.h"
#include "client/battle/spring/spring.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"
#include "client/view/seats.h"
#include "core/numtext.h"
#include "data/model/game_data.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "render/components.h"
#include "sim/map/land.h"

namespace client::battle::scenery {

namespace {

constexpr std::string_view log_target = "client::battle::scenery";
// The height field is sampled every half metre (spawn halves its side to get metres), so 90 cells
// make a tile of 45 m.
constexpr std::size_t ground_tile_cells = 90;

// Put on each entity spawned here, so that they go when the state leaves InGame. Resources are not
// covered by it; forget removes the land and its marker.
engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

float distance(sim::Vec2 a, sim::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Drops the height: the y of the resulting Vec2 is the view's z, and the distances below are
// measured flat on the ground.
sim::Vec2 ground(const engine::Vec3& v) { return {v.x, v.z}; }

std::string point_text(engine::Vec3 v) {
    return "(" + core::numtext::debug_f32(v.x) + ", " + core::numtext::debug_f32(v.y) + ", " +
           core::numtext::debug_f32(v.z) + ")";
}

// Leaves out what does not fit the scenery's part budget (budget.h): the
// pieces that are not vegetation first, then the vegetation and the props.
void thin(std::vector<basekit::Piece>& pieces, std::vector<jungle::Prop>& props, const std::filesystem::path& root) {
    // One counter serves both lists, so a model used by a piece and a prop has its file read once.
    PartCounts count(root);
    std::vector<std::size_t> parts;
    std::vector<bool> first;
    parts.reserve(pieces.size() + props.size());
    for (const auto& p : pieces) {
        parts.push_back(count(p.model));
        // Marks are written for the pieces alone. The props come after them in parts and have no
        // mark, which within_budget reads as false, so they are cut together with the vegetation.
        first.push_back(!vegetation(p.model));
    }
    for (const auto& p : props) parts.push_back(count(p.model));
    // If the marked pieces take 1500 parts, for example, 500 are left for vegetation and props
    // together.
    const Selection pick = within_budget(parts, first, part_budget);
    if (pick.left_out == 0) {
        logging::debug(log_target, fmt::format("kit scenery: {} mesh parts, within the budget of {}", pick.parts, part_budget));
        return;
    }
    // The kept ones stay in their order: the pieces' order is the order
    // they are spawned and named in.
    const std::size_t pieces_before = pieces.size(), props_before = props.size();
    // Runs on across both calls of keep, because the selection has one index for pieces followed
    // by props. With 3 pieces and 2 props, the props' marks are 3 and 4; keeping the props first,
    // or restarting the count, would apply the wrong marks.
    std::size_t i = 0;
    auto keep = [&](auto& list) {
        std::size_t to = 0;
        for (std::size_t at = 0; at < list.size(); ++at, ++i)
            if (pick.kept[i]) {
                // Skips the move while nothing has been dropped yet, as moving an element onto
                // itself could empty its strings.
                if (to != at) list[to] = std::move(list[at]);
                ++to;
            }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(to), list.end());
    };
    keep(pieces);
    keep(props);
    const std::size_t pieces_out = pieces_before - pieces.size(), props_out = props_before - props.size();
    logging::warn(log_target, fmt::format("kit scenery: over the budget of {} mesh parts: {} props and {} pieces left "
                                          "out, {} parts kept",
                                          part_budget, props_out, pieces_out, pick.parts));
}

}  // namespace

bool available(const art::ArtRoot& root) {
    // The overload with an error code does not throw for a missing or unreadable path; it answers
    // false, and the match goes on with the plain ground.
    std::error_code ec;
    return std::filesystem::is_regular_file(root.path / "moba" / "terrain" / "terrain.json", ec);
}

// A fire's point is the piece's own position, without the effect's offset, with the view's z
// stored as the Vec2's y. An empty list is a valid result.
Fires fires_of(std::span<const basekit::Piece> pieces) {
    Fires f;
    for (const auto& p : pieces)
        if (p.effect && kit::effects::is_fire(p.effect->first))
            f.points.push_back({p.transform.translation.x, p.transform.translation.z});
    return f;
}

Builders Builders::standard() {
    Builders b;
    b.base = basekit::pieces;
    b.camps = camps::pieces;
    b.jungle = jungle::props;
    b.stakes = verge::stakes;
    b.puddle_spots = water::puddle_spots;
    b.life = life::spots;
    b.layered = kit::terrain::layered;
    return b;
}

// The tests are written as "not greater than", so a prop exactly on a limit is refused, and so is
// one whose distance is not a number. A puddle of radius 2 m keeps props more than 3 m from its
// centre.
bool clear(const Clearance& c, float x, float z) {
    const sim::Vec2 p{x, z};
    if (!spring::clear_of(c.pools, x, z)) return false;
    for (const sim::Vec2 g : c.gates)
        if (!(distance(p, g) > 6.5f)) return false;
    for (const sim::Vec2 j : c.jars)
        if (!(distance(p, j) > 1.5f)) return false;
    for (const water::Puddle& w : c.puddles)
        if (!(distance(p, {w.x, w.z}) > 1.5f * w.radius)) return false;
    return true;
}

// Matches the start of the name, with case. Two rules rest on it: cleared removes these models
// near gates and jars, and thin takes them after the other pieces. A new prefix here changes both.
bool vegetation(std::string_view m) {
    if (m.size() > 3 && (m.starts_with("Bush") || m.starts_with("Fern") || m.starts_with("Rock"))) return true;
    return m.size() > 4 && m.starts_with("Plant");
}

std::vector<basekit::Piece> cleared(std::vector<basekit::Piece> pieces, std::span<const sim::Vec2> gates,
                                    std::span<const sim::Vec2> jars) {
    // Models that are not vegetation stay however near they are, so a gate's or jar's own pieces
    // are not cleared away. The limits include equality, to agree with clear, which refuses a prop
    // at exactly 6.5 m or 1.5 m.
    std::erase_if(pieces, [&](const basekit::Piece& piece) {
        if (!vegetation(piece.model)) return false;
        const sim::Vec2 p = ground(piece.transform.translation);
        return std::any_of(gates.begin(), gates.end(), [&](sim::Vec2 g) { return distance(p, g) <= 6.5f; }) ||
               std::any_of(jars.begin(), jars.end(), [&](sim::Vec2 j) { return distance(p, j) <= 1.5f; });
    });
    return pieces;
}

engine::Vec3 offset_place(const engine::Transform& piece, engine::Vec3 offset) {
    // Scale, then rotation, then translation, the order in which a child's offset follows its
    // parent. An offset of (0, 2, 0) on an unturned piece at (10, 1, 5) with scale 1.5 lands at
    // (10, 4, 5).
    const engine::Vec3 scaled{offset.x * piece.scale.x, offset.y * piece.scale.y, offset.z * piece.scale.z};
    const engine::Vec3 turned = piece.rotation.rotate(scaled);
    return {piece.translation.x + turned.x, piece.translation.y + turned.y, piece.translation.z + turned.z};
}

std::optional<shade::Disc> glow_of(const basekit::Piece& piece) {
    if (piece.light) {
        const engine::Vec3 at = offset_place(piece.transform, piece.light->offset);
        // The disc reaches three quarters of the light's range, and its strength grows with the
        // square root of the intensity: 40000 gives 0.5, and 160000 or more gives 1. A negative
        // intensity is raised to 0 first, since its root would not be a number.
        return shade::Disc{at.x, at.z, 0.75f * piece.light->range,
                           std::fmin(std::sqrt(std::fmax(piece.light->intensity, 0.0f) / 160000.0f), 1.0f)};
    }
    // Reached only by a piece without a light, so one that has both glows by its light.
    if (piece.effect && piece.effect->first == kit::effects::KitEffect::Fireflies)
        return shade::Disc{piece.transform.translation.x, piece.transform.translation.z, 3.5f, 0.4f};
    return std::nullopt;
}

engine::Transform placed(const land::Land& land, const basekit::Piece& piece) {
    engine::Transform tf = piece.transform;
    // The piece's own y is a height above the ground, not a view height. Where the land lies at
    // -1.2 m, a piece with y 0.3 stands at -0.7 + 0.3 = -0.4 m. Only y changes; x and z stay as
    // built.
    tf.translation.y = std::fmax(land.height_at(tf.translation.x, tf.translation.z), land::Land::lowest) +
                       piece.transform.translation.y;
    return tf;
}

::render::Color seat_dye(std::size_t seat, std::uint8_t local_seat) {
    // Seats wrap at 256 to fit the byte that seat_colour takes, so seat 256 is coloured as seat 0.
    const auto s = static_cast<std::uint8_t>(seat % 256);
    const view::SeatColour c = view::seat_colour(s, local_seat);
    return ::render::Color::srgb(c.r, c.g, c.b, 1.0f);
}

engine::Quat emitter_rotation(kit::effects::KitEffect kind, engine::Vec3 at, engine::Vec3 centre) {
    return life::heading(kind, at, centre);
}

std::string effect_name(kit::effects::KitEffect kind) {
    using kit::effects::KitEffect;
    // Indexed by the enumerator's number, so the order here has to follow the first six values of
    // KitEffect.
    static constexpr std::string_view life[] = {"Frogs", "Ripples", "Dragonflies", "Butterflies", "Leaves", "Birds"};
    const auto v = static_cast<std::uint8_t>(kind);
    if (v <= 5) return fmt::format("Life({})", life[v]);
    switch (kind) {
        case KitEffect::Campfire: return "Campfire";
        case KitEffect::Torch: return "Torch";
        case KitEffect::Fireflies: return "Fireflies";
        case KitEffect::ShaftMagic: return "ShaftMagic";
        case KitEffect::ShaftDay: return "ShaftDay";
        case KitEffect::LanternGlow: return "LanternGlow";
        case KitEffect::Mist: return "Mist";
        // A kind without a name here is still logged, by its number.
        default: return fmt::format("KitEffect({})", v);
    }
}

void forget(engine::Commands commands) {
    commands.remove_resource<KitLand>();
    commands.remove_resource<land::Land>();
}

void spawn(engine::Commands commands, engine::Res<config::Game> game, engine::Res<view::ViewRotation> rotation,
           engine::Res<net::MatchInfo> info, engine::OptRes<art::ArtRoot> root,
           engine::OptResMut<engine::AssetServer> server, engine::ResMut<engine::Assets<::render::Image>> images,
           engine::ResMut<engine::Assets<::render::Mesh>> meshes,
           engine::OptResMut<engine::Assets<kit::terrain::TerrainMaterial>> terrains,
           engine::OptResMut<engine::Assets<::render::StandardMaterial>> materials,
           engine::OptResMut<engine::Assets<live::LiveMaterial>> lives,
           engine::OptResMut<engine::Assets<water::WaterMaterial>> waters, engine::OptRes<Builders> builders) {
    namespace terrain = kit::terrain;
    // 1, 2. The pack's terrain, read; its reader says why it is unusable.
    if (!root || !available(*root) || !game->world) return;
    const std::filesystem::path dir = root->path / "moba" / "terrain";
    const auto spec = terrain::read_spec(dir);
    if (!spec) return;
    // A Builders resource replaces the standard set as a whole; the two are not merged. The slots
    // are called without a check, and calling an empty std::function throws, so such a resource
    // has to fill those the build reaches.
    const Builders make = builders ? *builders : Builders::standard();
    const data::model::GameData& data = game->world->data();
    const view::ViewRotation& view = *rotation;
    const sim::map::MapGeometry& map = game->world->map();
    // 3.
    const auto start = std::chrono::steady_clock::now();
    // 4.
    land::Land field = land::build(data, view);
    const land::Sampler sampler(data, view);
    // 5 to 7.
    const std::vector<spring::Line> pools = spring::lines(*game, view);
    // Chosen before the jungle grows, so that clear can refuse props standing in a puddle. The
    // same list is drawn near the end, which keeps the two in agreement.
    const std::vector<water::Puddle> puddle_spots = make.puddle_spots(field, sampler);
    std::vector<sim::Vec2> gates;
    std::vector<verge::GateWonder> pairs;
    for (const sim::map::Base& base : map.bases) {
        gates.push_back(ground(view.to_world(base.gate)));
        // Reuses the gate just pushed, so the stakes and the clearing round the gate start from
        // the same point.
        pairs.emplace_back(gates.back(), ground(view.to_world(base.wonder)));
    }
    // 8, 9.
    std::vector<basekit::Piece> pieces = make.base(data, view);
    // Jars come from the base pieces alone, and before thinning: the ground round a jar stays
    // clear even when the budget drops the jar itself.
    std::vector<sim::Vec2> jars;
    for (const auto& p : pieces)
        if (p.model == "Jar1A") jars.push_back(ground(p.transform.translation));
    // 10, 11.
    const Clearance clearance{pools, gates, jars, puddle_spots};
    std::vector<jungle::Prop> props;
    for (jungle::Prop& p : make.jungle(field, sampler))
        if (clear(clearance, p.transform.translation.x, p.transform.translation.z)) props.push_back(std::move(p));
    // Stakes are not tested against the clearance, but they do count toward the part budget like
    // the other props.
    for (jungle::Prop& p : make.stakes(field, pairs)) props.push_back(std::move(p));
    // 12, 13.
    pieces = cleared(std::move(pieces), gates, jars);
    // Plaza and camp pieces join after the clearing, so their vegetation may stand close to a gate
    // or jar. The loop takes a copy because the elements of a braced list are const and could not
    // be moved from.
    for (auto extra : {plaza::pieces(data, view), make.camps(data, view)})
        pieces.insert(pieces.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    // Within the view's share of mesh parts, before anything is drawn from
    // them: the shade, the glows and the fires follow what stands.
    thin(pieces, props, root->path);
    // 14. The fires stand even when the ground cannot be made.
    commands.insert_resource(fires_of(pieces));
    // 15. The town walls as they stand at the start, for the shade alone.
    std::vector<basekit::Piece> walls;
    // These pieces feed the shadows below; they are neither spawned here nor counted in the
    // budget.
    for (std::size_t s = 0; s < map.bases.size(); ++s) {
        auto some = ramparts::pieces(*game, view, static_cast<std::uint8_t>(s), 0);
        walls.insert(walls.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    // 16.
    auto control = land::splat(data, view, field);
    const auto control_a = images->add(std::move(control[0]));
    const auto control_b = images->add(std::move(control[1]));
    // 17, 18.
    const shade::Footprints feet = shade::footprints(root->path);
    std::vector<shade::Disc> shadows, glows;
    // A model for which occluder gives no disc simply casts no shadow.
    auto cast = [&](std::string_view model, const engine::Transform& tf) {
        if (auto d = shade::occluder(model, tf, feet)) shadows.push_back(*d);
    };
    for (const auto& p : props) cast(p.model, p.transform);
    for (const auto& p : pieces) cast(p.model, p.transform);
    for (const auto& p : walls) cast(p.model, p.transform);
    // Towers, gates and wonders get fixed discs at their map positions, rather than discs derived
    // from a model's footprint.
    for (const sim::map::Base& base : map.bases) {
        for (const sim::Vec2 t : base.towers) {
            const auto v = view.to_world(t);
            shadows.push_back({v.x, v.z, 2.4f, 0.4f});
        }
        const auto g = view.to_world(base.gate), w = view.to_world(base.wonder);
        shadows.push_back({g.x, g.z, 3.2f, 0.35f});
        shadows.push_back({w.x, w.z, 5.0f, 0.35f});
    }
    // 19 to 21.
    for (const auto& p : pieces)
        if (auto d = glow_of(p)) glows.push_back(*d);
    const auto shade_image = images->add(shade::image(field, shadows, glows));
    // One flow image serves both the ground material and the water spawned after it.
    const auto flow_image = images->add(flow::image(field));
    // 22.
    const auto layers = terrain::read_land(dir);
    // Stays empty without readable layers or without an asset server. The ground builder is called
    // all the same and receives both as optionals, so a pack lacking land.json can still get its
    // ground.
    std::optional<terrain::StoneMaps> stones;
    if (!layers)
        logging::warn(log_target, fmt::format("no land.json with eight ground layers in {}; tools/varnholt-art writes one",
                                              dir.string()));
    else if (server)
        stones = terrain::stone_maps(root->path, *layers, *server);
    // 23. Without its material there is no asset-pack battlefield at all.
    const float extent = 0.5f * static_cast<float>(field.side == 0 ? 0 : field.side - 1);
    // Filled only when both the server and the terrain store are there, so after the return below
    // terrains is used without another check.
    std::optional<terrain::TerrainMaterial> ground_material;
    if (server && terrains)
        ground_material = make.layered(*spec, layers, {control_a, control_b, shade_image, flow_image}, stones,
                                       {field.origin_x, field.origin_z, extent}, *server);
    // No entity has been spawned by this point, but the fire list is already inserted. Setup sees
    // that it has just changed and keeps it instead of putting an empty one in its place.
    if (!ground_material) return;
    // 24. The ground in tiles of 45 m, each culled on its own: the whole
    //     field is a million triangles, which as one draw is drawn whole
    //     however little of it is in view. It receives the shadows of what
    //     stands on it but casts none: its gentle relief would hardly shade
    //     itself, and its triangles would be drawn again into every cascade.
    const auto ground = terrains->add(std::move(*ground_material));
    for (::render::Mesh& tile : land::tiles(field, ground_tile_cells))
        commands.spawn(::render::Mesh3d{meshes->add(std::move(tile))}, ::render::MeshMaterial<terrain::TerrainMaterial>{ground},
                       engine::Transform{}, engine::Visibility::inherited, ::render::NotShadowCaster{}, on_exit());
    // 25.
    const Stores stores{&meshes.get(), materials ? &materials.get() : nullptr, lives ? &lives.get() : nullptr,
                        &images.get(), server ? &server.get() : nullptr};
    // The water store travels beside Stores, which has no slot for it, and like the optional ones
    // in there it may be null.
    water::spawn(commands, stores, waters ? &waters.get() : nullptr, field, water::surface_m, flow_image);
    spring::spawn(commands, stores, field, pools);
    // 26.
    for (const jungle::Prop& p : props) {
        // A prop's transform is used as it was built, because its builder was given the land. The
        // pieces below were built without the land and get their height from placed.
        auto e = commands.spawn(kit::KitProp{p.model}, p.transform, engine::Visibility::inherited, ::render::Decoration{},
                                on_exit());
        if (p.fades) e.insert(fade::Fades{});
        if (p.tint) e.insert(kit::KitTint{*p.tint});
        if (p.shadeless) e.insert(kit::Shadeless{});
    }
    // 27.
    const engine::Vec3 centre = shrine::centre(*game, view);
    for (const basekit::Piece& p : pieces) {
        // Everything attached to the piece below is placed from tf, so lights and effects rise
        // with the land. The fires, shadows and glows worked out earlier used the unraised
        // transform, which serves for them because placed leaves x and z alone.
        const engine::Transform tf = placed(field, p);
        auto e = commands.spawn(tf, engine::Visibility::inherited, on_exit());
        if (details::art_backed(p.model)) e.insert(details::PendingArt{p.model});
        else e.insert(kit::KitProp{p.model});
        if (p.tint) e.insert(kit::KitTint{*p.tint});
        // The dais crystals answer to play; every other piece is dressing.
        if (auto crystal = shrine::dais_crystal(p.model, tf, centre)) e.insert(*crystal);
        else e.insert(::render::Decoration{});
        if (p.light) e.insert(kit::Caster{});
        if (p.team) e.insert(recolour::Dyed{seat_dye(*p.team, info->seat)});
        const bool column = p.model == "Column3A";
        // The effect and the light are entities of their own, not children of the piece, so each
        // carries the column's position itself, turned back into simulation coordinates.
        const overload::PillarGlow pillar{view.to_sim(tf.translation)};
        if (p.effect) {
            auto fx = commands.spawn(p.effect->first,
                                     engine::Transform{offset_place(tf, p.effect->second), tf.rotation, tf.scale},
                                     engine::Visibility::inherited, on_exit());
            if (column) fx.insert(pillar);
        }
        if (p.light) {
            ::render::PointLight light;
            light.color = p.light->colour;
            // The lamp burns at 2.5 times the piece's stated intensity, while glow_of works from
            // the stated one: a piece with 40000 gets a lamp of 100000 and a glow of 0.5.
            light.intensity = 2.5f * p.light->intensity;
            light.range = p.light->range;
            light.shadows = false;
            auto lit = commands.spawn(light, engine::Transform::from_translation(offset_place(tf, p.light->offset)),
                                      engine::Visibility::inherited, on_exit());
            if (column) lit.insert(pillar);
        }
    }
    // 28, 29.
    const std::size_t puddles = water::puddles(commands, stores, field, puddle_spots);
    logging::info(log_target, fmt::format("kit scenery: {} puddles", puddles));
    logging::info(log_target, fmt::format("kit scenery: {} pond dressings", ponds::spawn(commands, stores, *game, view, field)));
    // Without a material store no rainbow is made, and the line below reports 0.
    std::size_t bows = 0;
    if (materials) bows = rainbows::spawn(commands, meshes.get(), materials.get(), *game, view, field);
    logging::info(log_target, fmt::format("kit scenery: {} rainbows over the mist", bows));
    // 30.
    const std::vector<life::Spot> spots = make.life(field, sampler, centre);
    logging::info(log_target, fmt::format("kit scenery: {} life emitters", spots.size()));
    for (const life::Spot& s : spots) {
        logging::debug(log_target, fmt::format("critter {} at {}", effect_name(s.kind), point_text(s.at)));
        commands.spawn(s.kind, engine::Transform{s.at, emitter_rotation(s.kind, s.at, centre), {1, 1, 1}},
                       engine::Visibility::inherited, on_exit());
    }
    // 31.
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    // Reads the field's side, so it has to come before the land is moved into its resource.
    logging::info(log_target, fmt::format("kit scenery: {} props, {} base pieces, land {}x{} in {} s", props.size(),
                                          pieces.size(), field.side, field.side, core::numtext::fixed2_f32(seconds)));
    // 32. KitLand last: whoever sees it finds the land too.
    commands.insert_resource(std::move(field));
    commands.insert_resource(KitLand{});
}

}  // namespace client::battle::scenery
