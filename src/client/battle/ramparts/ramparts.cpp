/*
 * Turns each base's wall line and gate into placed pieces and keeps the spawned walls in step with
 * the gate grades. The path runs from pieces, which looks up the seat's base, through wall, which
 * cuts the line at the gate, to fill, which lays segments and posts over each part. raise compares
 * each seat's grade with Raised and replaces that seat's entities when they differ. It relies on
 * that record without checking which entities exist, so reset has to empty it between matches.
 */
#include "client/battle/ramparts/ramparts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/battle/fade/marks.h"
#include "client/battle/grades/grade.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"

namespace client::battle::ramparts {

namespace {

// Indexed by tier, and filled by position: the three numbers are span, post, girth, in that order.
const std::array<Style, 4> styles{{
    {"Wall_wood_el2", "Wall_wood_el1", 2.45f, 1.35f, 1.3f, false},
    {"Wall_Stone_el2", "Wall_Stone_el1", 2.48f, 1.3f, 1.3f, false},
    {"Stone_wall1", "Stone_wall1_pillar", 3.44f, 1.35f, 1.3f, false},
    {town_wall, town_tower, 9.484f, 0.62f, 0.72f, true},
}};

// The town wall's gap: the bastion's 2.88 m, less 0.2 m, plus 0.3 m.
constexpr float town_half_gap = 2.88f - 0.2f + 0.3f;
constexpr float whole_slack = 1e-4f;  // of one wall length

sim::Vec2 along(sim::Vec2 a, sim::Vec2 dir, float t) { return {a.x + dir.x * t, a.y + dir.y * t}; }

}  // namespace

const Style& style(std::uint64_t tier) { return styles[std::min<std::uint64_t>(tier, styles.size() - 1)]; }

float half_gap(std::uint64_t tier, float passage_m, float bastion_m) {
    return passage_m * 0.5f + (tier <= 2 ? bastion_m + 2.1f : town_half_gap);
}

void fill(std::vector<basekit::Piece>& out, const basekit::Frame& frame, const Style& s, sim::Vec2 a, sim::Vec2 dir,
          float start, float length) {
    // wall passes a negative length when the gap reaches past an end of the line; the negated test
    // drops that, and NaN as well.
    if (!(length >= 1)) return;
    // A stretch that is a whole number of wall lengths up to float rounding
    // gets that many full pieces, not one more sliver-thin split.
    const float count = std::fmax(std::ceil(length / (s.span * s.girth) - whole_slack), 1.0f);
    const auto k = static_cast<std::size_t>(count);
    // The count is rounded up, so pieces are shortened to fit and not lengthened, apart from the
    // slack. For wood a full piece is 2.45 × 1.3 = 3.185 m; a 10 m stretch needs 3.14 of them, so
    // it gets four of 2.5 m, with centres at 1.25, 3.75, 6.25 and 8.75.
    const float step = length / count;
    for (std::size_t i = 0; i < k; ++i) {
        const float t = start + (static_cast<float>(i) + 0.5f) * step;
        const sim::Vec2 p = along(a, dir, t);
        basekit::Piece piece = frame.piece(s.wall, p, along(p, dir, 1), s.girth);
        // k pieces stretched to cover the stretch exactly.
        piece.transform.scale.x = step / s.span;
        out.push_back(std::move(piece));
    }
    // One post more than there are segments, since both ends of the stretch get one: at 0, 2.5, 5,
    // 7.5 and 10 m in the same example.
    for (std::size_t j = 0; j <= k; ++j) {
        const sim::Vec2 p = along(a, dir, start + static_cast<float>(j) * step);
        out.push_back(frame.piece(s.post_model, p, along(p, dir, 1), s.post));
    }
}

std::vector<basekit::Piece> wall(const basekit::Frame& frame, const Line& line, std::uint64_t tier, float passage_m,
                                 float bastion_m) {
    const float d = half_gap(tier, passage_m, bastion_m);
    const sim::Vec2 ab{line.b.x - line.a.x, line.b.y - line.a.y};
    const float length = std::hypot(ab.x, ab.y);
    // The floor avoids a division by zero when both ends coincide; dir is then zero and no stretch
    // is long enough to be filled.
    const float inv = 1.0f / std::fmax(length, 0.01f);
    const sim::Vec2 dir{ab.x * inv, ab.y * inv};
    const sim::Vec2 n = length > 0 ? sim::Vec2{ab.x / length, ab.y / length} : sim::Vec2{0, 0};
    // The gate is projected onto the line and held between its ends, so a gate standing off the
    // line still opens the gap at the nearest station.
    const float g = std::clamp((line.gate.x - line.a.x) * n.x + (line.gate.y - line.a.y) * n.y, 0.0f, length);
    const Style& s = style(tier);
    std::vector<basekit::Piece> out;
    fill(out, frame, s, line.a, dir, 0, g - d);
    // With a 40 m line, the gate at 20 and a 4 m passage, tier 3 gives d = 4.98: the stretches run
    // from 0 to 15.02 and from 24.98 to 40.
    fill(out, frame, s, line.a, dir, g + d, length - (g + d));
    return out;
}

std::vector<basekit::Piece> pieces(const config::Game& game, const view::ViewRotation& rotation, std::uint8_t seat,
                                   std::uint64_t tier) {
    if (!game.world) return {};
    const auto& bases = game.world->map().bases;
    if (seat >= bases.size()) return {};
    const auto& base = bases[seat];
    const auto& map = game.world->data().map;
    return wall(basekit::Frame{rotation}, {base.wall[0], base.wall[1], base.gate}, tier, map.gate_passage_m,
                map.layout.gate_bastion_m);
}

std::vector<basekit::Piece> every(const config::Game& game, const view::ViewRotation& rotation, std::uint64_t tier) {
    std::vector<basekit::Piece> out;
    if (!game.world) return out;
    const std::size_t seats = game.world->map().bases.size();
    for (std::size_t s = 0; s < seats; ++s) {
        auto some = pieces(game, rotation, static_cast<std::uint8_t>(s), tier);
        out.insert(out.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return out;
}

std::optional<::render::gltf::SceneRef> loaded_prop(const art::Art& art, const art::GltfStore& gltfs,
                                                    std::string_view name) {
    const auto it = art.props.find(std::string(name));
    if (it == art.props.end()) return std::nullopt;
    const auto* g = gltfs.get(it->second.gltf);
    if (!g || g->scenes.empty()) return std::nullopt;
    return ::render::gltf::SceneRef{it->second.gltf, 0};
}

void raise(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<view::ViewRotation> rotation, engine::OptRes<art::Art> art,
           engine::OptRes<art::GltfStore> gltfs, engine::OptRes<land::Land> land, engine::ResMut<Raised> raised,
           engine::Query<engine::Entity, const Rampart> walls) {
    // Without land there are no ground heights to stand the pieces on, so nothing is built or
    // recorded and a later run tries again.
    if (!land || !game->world) return;
    const std::size_t seats = game->world->map().bases.size();
    auto prop = [&](std::string_view name) -> std::optional<::render::gltf::SceneRef> {
        if (!art || !gltfs) return std::nullopt;
        return loaded_prop(*art, *gltfs, name);
    };
    for (std::size_t s = 0; s < seats; ++s) {
        const auto seat = static_cast<std::uint8_t>(s);
        const auto found = grades::gate_tier(scene->structures.entries(), seat);
        if (!found) continue;  // a seat whose gate is not in the picture keeps its wall
        const std::uint64_t tier = *found;
        const auto& shown = raised.read().tiers;
        if (auto it = shown.find(seat); it != shown.end() && it->second == tier) continue;
        // The town wall waits for both of its models; the old wall stays.
        if (tier >= 3 && (!prop(town_wall) || !prop(town_tower))) continue;

        for (auto [e, r] : walls)
            if (r.seat == seat) commands.entity(e).despawn();
        for (const basekit::Piece& p : pieces(*game, *rotation, seat, tier)) {
            engine::Transform tf = p.transform;
            // Each piece is lifted by the ground height at its own centre, with Land::lowest as
            // the least height used.
            tf.translation.y += std::fmax(land->bilinear(land->height, tf.translation.x, tf.translation.z),
                                          land::Land::lowest);
            auto e = commands.spawn(Rampart{seat}, fade::Fades{}, tf, engine::Visibility::inherited,
                                    engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
            const auto scene_ref = tier >= 3 ? prop(p.model) : std::nullopt;
            if (scene_ref) e.insert(::render::gltf::SceneRoot{*scene_ref});
            else e.insert(kit::KitProp{p.model});
            if (p.tint) e.insert(kit::KitTint{*p.tint});
        }
        raised->tiers[seat] = tier;
    }
}

// The wall entities leave by their DespawnOnExit. If their tiers stayed recorded, a seat with the
// same tier in the next match would be skipped by raise and have no wall.
void reset(engine::ResMut<Raised> raised) { raised->tiers.clear(); }

}  // namespace client::battle::ramparts
