// Hearing eliminations, felling the fallen seat's banners and planting its
// standard before its conqueror's wonder.
#include <algorithm>
#include <cmath>
#include <numbers>

// The dye marks and the structure looks first: a header below opens the
// client's render namespace.
#include "client/battle/recolour/marks.h"
#include "client/battle/structures/look.h"

#include "client/battle/conquest/conquest.h"
#include "client/battle/dissect/breaking.h"
#include "client/states/app_state.h"
#include "engine/state.h"

namespace client::battle::conquest {

namespace {

constexpr float reach_beyond_gate_m = 10.0f;
constexpr float standard_ahead_m = 9.0f;
constexpr float standard_lean = 0.42f;

bool banner_model(const std::string& name) { return name == "Banner" || name == "Banner_pole"; }

float length(sim::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

bool fallen(const scene::Scene& scene, std::uint8_t seat) {
    if (!scene.frame) return false;
    const protocol::frame::PlayerView* p = scene.player(seat);
    return p != nullptr && !p->alive;
}

void hear(engine::MessageReader<net::GameEvent> events, engine::ResMut<Conquests> conquests) {
    while (const net::GameEvent* e = events.next()) {
        if (const auto* out = std::get_if<sim::event::Event::PlayerEliminated>(&e->event.value)) {
            // Does nothing when the seat is already known, so a victor recorded by an earlier
            // spoils event survives the elimination.
            conquests->victors.try_emplace(out->seat, std::nullopt);
        } else if (const auto* spoils = std::get_if<sim::event::Event::Spoils>(&e->event.value)) {
            // Creates the entry if the elimination has not been heard yet; a later spoils event
            // for the same seat replaces the victor.
            conquests->victors[spoils->from] = spoils->seat;
        }
    }
}

void fell(engine::Commands commands, engine::Res<config::Game> game, engine::Res<view::ViewRotation> rotation,
          engine::Res<engine::Time> time, engine::ResMut<Conquests> conquests,
          engine::Query<engine::Entity, const kit::KitProp, const engine::GlobalTransform, const engine::Transform,
                        engine::Without<Felling>>
              banners) {
    const Conquests& seen = conquests.read();
    std::vector<std::uint8_t> fresh;
    for (const auto& [seat, victor] : seen.victors)
        if (std::find(seen.felled.begin(), seen.felled.end(), seat) == seen.felled.end()) fresh.push_back(seat);
    if (fresh.empty()) return;
    const float now = static_cast<float>(time->elapsed_secs());
    std::vector<engine::Entity> felled;  // this frame, when two seats fall at once
    for (std::uint8_t seat : fresh) {
        // Recorded before the checks below, so a seat gets one attempt only: without a world or a
        // base it is not tried again until `reset`.
        conquests->felled.push_back(seat);
        if (!game->world) continue;
        const auto& bases = game->world->map().bases;
        if (seat >= bases.size()) continue;
        const sim::Vec2 w = bases[seat].wonder;
        // The circle reaches 10 m past the gate: with the gate 30 m from the wonder, banners
        // within 40 m fall.
        const float reach = length(w - bases[seat].gate) + reach_beyond_gate_m;
        for (auto [entity, prop, placed, transform] : banners) {
            if (!banner_model(prop.name)) continue;
            const engine::Vec3 p = placed.translation;
            // Measured in map coordinates, as the wonder is. The negated test also skips a banner
            // whose distance is NaN.
            if (!(length(rotation->to_sim(p) - w) <= reach)) continue;
            if (std::find(felled.begin(), felled.end(), entity) != felled.end()) continue;
            felled.push_back(entity);
            commands.entity(entity).insert(felling_of(p, transform.rotation, now));
        }
    }
}

void topple(engine::Res<engine::Time> time, engine::Query<const Felling, engine::Transform> falling) {
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [felling, transform] : falling) {
        const engine::Quat q = fall_rotation(felling, now);
        // Before its start and after its end the fall is clamped to a constant rotation, so a
        // waiting or fallen banner is not written again.
        if (transform.read().rotation == q) continue;
        transform->rotation = q;
    }
}

void standard(engine::Commands commands, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
              engine::Res<view::ViewRotation> rotation, engine::OptRes<land::Land> land,
              engine::ResMut<Conquests> conquests) {
    if (!land) return;  // waits for the height field
    std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs;
    // Seats without a known victor stay out and are looked at again on later frames. The map is
    // sorted, so seats won in the same frame are planted in ascending order.
    for (const auto& [seat, victor] : conquests.read().victors)
        if (victor && !conquests.read().planted.contains(seat)) pairs.emplace_back(seat, *victor);
    for (const auto& [seat, victor] : pairs) {
        // Counted before this seat is recorded: the first standard gets k = 0 and stands at -2.6
        // m, the second at 0, the third at 2.6 m.
        std::size_t k = 0;
        for (const auto& [s, c] : conquests.read().planted) k += c == victor ? 1 : 0;
        const float h = standard_offset(k);
        // Takes its place in the count even when no standard can be spawned below, and keeps the
        // seat from being handled again.
        conquests->planted[seat] = victor;
        if (!game->world) continue;
        const auto& map = game->world->map();
        if (victor >= map.bases.size()) continue;
        const sim::Vec2 w = map.bases[victor].wonder;
        sim::Vec2 d = map.centre - w;
        const float len = length(d);
        // A wonder on the map's centre has no direction to it; d is then zero and both offsets in
        // the next step vanish.
        d = len > 0.0f && std::isfinite(1.0f / len) ? sim::Vec2{d.x / len, d.y / len} : sim::Vec2{0, 0};
        // Ahead along d, then sideways along d turned a quarter: with d = (1, 0) and h = -2.6, the
        // standard stands at w + (9, -2.6).
        const sim::Vec2 p{w.x + standard_ahead_m * d.x + h * -d.y, w.y + standard_ahead_m * d.y + h * d.x};
        engine::Vec3 at = rotation->to_world(p);
        at.y = std::max(land->height_at(at.x, at.z), land::Land::lowest);
        const engine::Vec3 wonder = rotation->to_world(w);
        // Points the standard's local +z at the wonder.
        const float yaw = std::atan2(wonder.x - at.x, wonder.z - at.z);
        // The roll is taken at height 0, so the ground's height has no say in which side the
        // standard leans to.
        const float lean = dissect::spot_roll({at.x, 0.0f, at.z}) < 0.5f ? -standard_lean : standard_lean;
        // The lean applies first, in the banner's own frame, and the yaw then turns the tilted
        // banner; swapped, the lean would follow a world axis instead.
        const engine::Quat turn =
            engine::Quat::from_axis_angle({0, 1, 0}, yaw) * engine::Quat::from_axis_angle({0, 0, 1}, lean);
        // The dye is the fallen seat's colour, not the victor's.
        const ::render::Color c = structures::owner_colour(seat, info->seat);
        commands.spawn(kit::KitProp{"Banner"}, kit::KitTint{::render::Color::srgb(0.86f, 0.8f, 0.76f, 1.0f)},
                       recolour::Dyed{::render::Color::srgb(c.r, c.g, c.b, c.a)},
                       engine::Transform{at, turn, {0.95f, 0.8075f, 0.95f}}, engine::Visibility::inherited,
                       engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    }
}

void flicker(engine::Res<engine::Time> time, engine::Query<const Blaze, ::render::PointLight> lights) {
    const float now = static_cast<float>(time->elapsed_secs());
    // Computed afresh from the clock, so nothing drifts with the frame rate. The waves add up to
    // between 0.5 and 1.0 of `fire_lumens`, or 210000 to 420000.
    for (auto [blaze, light] : lights) light->intensity = flicker_intensity(blaze.phase, now);
}

// Clears the three records together; a seat number left from the last match would otherwise count
// as already felled or planted.
void reset(engine::ResMut<Conquests> conquests) { *conquests = Conquests{}; }

}  // namespace client::battle::conquest
