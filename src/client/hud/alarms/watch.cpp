/*
 * Compares this frame's hit points of the local seat with the remembered ones, gathers losses
 * outside the view, and then thins them into alarms. The work on the Watch has a fixed order: read
 * the old hit points, replace them, drop expired memories, and only then judge the candidates. The
 * system around it hands each surviving alarm to the log and the minimap, and passes on a message
 * only for those that may sound.
 */
#include "client/hud/alarms/watch.h"

#include <cmath>

#include "core/numtext.h"
#include "logging/logging.h"

namespace client::hud::alarms {

namespace {

// A loss out of view that has not been thinned yet; structure stays 0 for units, whose alarms are
// thinned by place instead of id.
struct Candidate {
    engine::Vec3 at;
    std::uint32_t structure = 0;
};

bool near_spot(const std::vector<Spot>& spots, engine::Vec3 at) {
    for (const Spot& s : spots) {
        // Measured on the ground plane and squared to spare the root. A spot exactly 30 m away no
        // longer counts as near.
        const float dx = s.x - at.x, dz = s.z - at.z;
        if (dx * dx + dz * dz < spot_radius_m * spot_radius_m) return true;
    }
    return false;
}

}  // namespace

std::string_view name(Alarm alarm) { return alarm == Alarm::Army ? "Army" : "Building"; }

bool in_view(const battle::camera::RtsCamera& camera, float x, float z) {
    if (camera.on_island) return false;
    const auto [across, depth] = camera.ground_half_extent();
    return std::fabs(x - camera.focus.x) <= across && std::fabs(z - camera.focus.z) <= depth;
}

std::vector<Raised> compare(Watch& w, const Frame& in) {
    std::vector<Candidate> army, buildings;
    std::unordered_map<std::uint32_t, std::uint16_t> units, structures;
    units.reserve(w.units.size());
    // A unit new this frame, or any unit on the first frame, was not hit.
    const bool seen_units = !w.units.empty();
    for (const auto& u : in.scene.units) {
        if (u.view.owner.seat != in.seat) continue;
        units.emplace(u.id.value, u.view.hp);
        if (!seen_units) continue;
        const auto before = w.units.find(u.id.value);
        // Equal or higher hit points are no hit, so healing raises nothing.
        if (before == w.units.end() || before->second <= u.view.hp) continue;
        const engine::Vec3 at = in.rotation.to_world(u.pos);
        if (!in_view(in.camera, at.x, at.z)) army.push_back({at, 0});
    }
    const bool seen_structures = !w.structures.empty();
    for (const auto& [id, s] : in.scene.structures) {
        if (s.owner != in.seat || !s.standing) continue;
        structures.emplace(id.value, s.hp);
        if (!seen_structures) continue;
        const auto before = w.structures.find(id.value);
        if (before == w.structures.end() || before->second <= s.hp) continue;
        const engine::Vec3 at = in.rotation.to_world(battle::scene::metres(s.pos));
        if (!in_view(in.camera, at.x, at.z)) buildings.push_back({at, id.value});
    }
    // Replaced as a whole, so units and structures that are gone leave the maps. This must follow
    // the loops above, which still read the old values.
    w.units = std::move(units);
    w.structures = std::move(structures);

    const float now = in.now;
    // Runs before the candidates are judged, so a place or structure whose memory is exactly 30 s
    // old may alarm again this frame.
    std::erase_if(w.spots, [&](const Spot& s) { return now - s.time >= memory_s; });
    std::erase_if(w.building_alarms, [&](const auto& e) { return now - e.second >= memory_s; });

    std::vector<Raised> out;
    for (const Candidate& c : army) {
        if (near_spot(w.spots, c.at)) continue;
        // Recorded at once, so two units hit 10 m apart in the same frame give one alarm.
        w.spots.push_back({c.at.x, 0.0f, c.at.z, now});
        // Only an alarm that sounds moves the clock: with alarms at 0, 10 and 16 s, the first and
        // the last sound.
        const bool sounds = now - w.army_sound_at >= army_sound_gap_s;
        if (sounds) w.army_sound_at = now;
        out.push_back({c.at, Alarm::Army, sounds});
    }
    for (const Candidate& c : buildings) {
        // The emplace fails while the structure is remembered and leaves the old time alone, so a
        // building under steady fire alarms again after 30 s.
        if (!w.building_alarms.emplace(c.structure, now).second) continue;
        const bool sounds = now - w.building_sound_at >= building_sound_gap_s;
        if (sounds) w.building_sound_at = now;
        out.push_back({c.at, Alarm::Building, sounds});
    }
    return out;
}

std::string line(const Raised& a) {
    std::string s = "alarm ";
    s += name(a.kind);
    s += " at [";
    s += core::numtext::debug_f32(a.at.x);
    s += ", ";
    s += core::numtext::debug_f32(a.at.y);
    s += ", ";
    s += core::numtext::debug_f32(a.at.z);
    s += "] with sound ";
    s += a.sounds ? "true" : "false";
    return s;
}

void watch(engine::ResMut<Watch> watch, engine::Res<battle::scene::Scene> scene, engine::Res<net::MatchInfo> info,
           engine::Res<view::ViewRotation> rotation, engine::Query<const battle::camera::RtsCamera> cameras,
           engine::Res<engine::Time> time, engine::OptResMut<minimap::Minimap> minimap,
           engine::MessageWriter<Alarm> alarms) {
    const battle::camera::RtsCamera* camera = minimap::only_camera(cameras);
    if (!camera) return;
    const float now = static_cast<float>(time->elapsed_secs());
    const auto raised = compare(watch.get(), {*scene, info->seat, *rotation, *camera, now});
    for (const Raised& a : raised) {
        if (logging::level() <= logging::Level::debug) logging::debug("client::hud::alarms", line(a));
        if (minimap) minimap->ping(a.at, now, a.kind == Alarm::Army ? army_colour : building_colour);
        if (a.sounds) alarms.write(a.kind);
    }
}

void reset(engine::ResMut<Watch> watch) { *watch = Watch{}; }

}  // namespace client::hud::alarms
