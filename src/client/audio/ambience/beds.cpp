/*
 * Turns the camera's focus and the surveyed sources into sound. Each frame `mix` computes a target
 * per bed, eases the stored level towards it and writes the sink's volume, while `calls` now and
 * then spawns a bird at a perch near the focus. Both work through the shared Soundscape and do
 * nothing unless exactly one battle camera exists. Away from the island they also wait for the
 * survey.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "client/audio/ambience/ambience.h"
#include "client/states/app_state.h"
#include "core/numtext.h"
#include "logging/logging.h"

namespace client::audio::ambience {

namespace {

// Time constant of the easing: after 1.2 s a level has covered about 63% of the way to a steady
// target.
constexpr float tau_s = 1.2f;
// A volume is written only when it moves more than this.
constexpr float volume_step = 0.003f;

// Smoothstep with the input clamped first, so callers may pass any distance ratio: 0.25 gives
// 0.156, 0.5 gives 0.5.
float smooth(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c * c * (3 - 2 * c);
}

// Compares squared distances and takes one root at the end. An empty list gives infinity, which
// `smooth` then turns into a level of 0.
float nearest(const std::vector<sim::Vec2>& points, sim::Vec2 f) {
    float best = std::numeric_limits<float>::infinity();
    for (const sim::Vec2 p : points) {
        const float dx = p.x - f.x, dz = p.y - f.y;
        best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
}

// The focus of the one battle camera, and whether it shows the island.
std::optional<const client::battle::camera::RtsCamera*> only(
    engine::Query<const client::battle::camera::RtsCamera>& cameras) {
    const client::battle::camera::RtsCamera* one = nullptr;
    std::size_t n = 0;
    for (auto [cam] : cameras) {
        one = &cam;
        ++n;
    }
    if (n != 1) return std::nullopt;
    return one;
}

}  // namespace

float gain_of(Bed b) {
    // Indexed by the enum's value, so the order must follow Bed.
    static constexpr std::array<float, bed_count> gains{0.32f, 0.40f, 0.35f, 0.30f, 0.28f, 0.22f};
    return gains[static_cast<std::size_t>(b)];
}

Targets targets(const Soundscape& s, sim::Vec2 f, bool on_island) {
    Targets t{};
    if (on_island) {
        t[static_cast<std::size_t>(Bed::Wind)] = 1;
        return t;
    }
    // The 12 m cell must match tree_cell_m in the survey, which builds the keys. Floor keeps
    // negative positions in their own cell: -0.5 falls in cell -1, not 0.
    const std::int32_t cx = static_cast<std::int32_t>(std::floor(f.x / 12.0f));
    const std::int32_t cz = static_cast<std::int32_t>(std::floor(f.y / 12.0f));
    float most = 0;
    // The fullest of the nine cells around the focus counts, so the forest does not drop out when
    // the focus crosses a cell border.
    for (std::int32_t dz = -1; dz <= 1; ++dz)
        for (std::int32_t dx = -1; dx <= 1; ++dx)
            if (auto it = s.trees.find({cx + dx, cz + dz}); it != s.trees.end()) most = std::max(most, it->second);
    const float d = std::hypot(f.x - s.centre.x, f.y - s.centre.y);
    // Full within 10 m of the centre, silent from 45 m. At full strength it holds the forest down
    // to 40%; a cell of 40 trees is enough for a full forest.
    const float crystal = smooth((45 - d) / 35);
    const float forest = (1 - 0.6f * crystal) * std::min(std::max(most / 40, 0.0f), 1.0f);
    t[static_cast<std::size_t>(Bed::Forest)] = forest;
    // Each ratio sets a fade band: water is full within 6 m and gone at 32 m, fire 2 to 14 m,
    // night 6 to 26 m.
    t[static_cast<std::size_t>(Bed::Water)] = smooth((32 - nearest(s.water, f)) / 26);
    t[static_cast<std::size_t>(Bed::Fire)] = smooth((14 - nearest(s.fires, f)) / 12);
    t[static_cast<std::size_t>(Bed::Crystal)] = crystal;
    t[static_cast<std::size_t>(Bed::Night)] = smooth((26 - nearest(s.dens, f)) / 20);
    t[static_cast<std::size_t>(Bed::Wind)] = 0.25f + 0.5f * (1 - forest);
    return t;
}

float draw(std::uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top 24 bits fit a float exactly, so the result never rounds up to 1.
    return static_cast<float>(state >> 40) * 5.9604645e-8f;  // 2^-24
}

void mix(engine::ResMut<Soundscape> scape, engine::Res<engine::Time> time, engine::Res<net::ProfileStore> profile,
         engine::Res<battle::Loudness> loudness, engine::Query<const client::battle::camera::RtsCamera> cameras,
         engine::Query<const BedPlayer, ::audio::Sink> beds) {
    const auto cam = only(cameras);
    if (!cam) return;
    const bool island = (*cam)->on_island;
    if (!island && !scape.read().surveyed) return;
    const Targets t = targets(scape.read(), {(*cam)->focus.x, (*cam)->focus.z}, island);
    // The share of the old level kept depends on the frame's length, so the fade takes the same
    // time at any frame rate.
    const float e = std::exp(-static_cast<float>(time->delta_secs()) / tau_s);
    // A full din lowers the ambience to 45%. The gains stay outside the smoothed level, so a
    // changed profile volume is not eased.
    const float gains = profile->profile.volume * profile->profile.ambience_volume * (1 - 0.55f * loudness->din);
    Soundscape& s = scape.get();
    for (auto [bed, sink] : beds) {
        // A bed without an entry starts at level 0 and fades in.
        float& level = s.levels[bed.bed];
        level = t[static_cast<std::size_t>(bed.bed)] * (1 - e) + level * e;
        const float volume = level * gains * gain_of(bed.bed);
        if (std::fabs(volume - sink.read().volume()) > volume_step) sink->set_volume(volume);
    }
}

void calls(engine::Commands cmd, engine::ResMut<Soundscape> scape, engine::Res<Sounds> sounds,
           engine::Res<net::ProfileStore> profile, engine::Res<engine::Time> time,
           engine::Query<const client::battle::camera::RtsCamera> cameras) {
    const auto cam = only(cameras);
    const float now = static_cast<float>(time->elapsed_secs());
    const Soundscape& seen = scape.read();
    if (!cam || !seen.surveyed || (*cam)->on_island || now < seen.next_call) return;
    Soundscape& s = scape.get();
    // The next call is due 5 to 16 s from now. It is set before the search for perches, so a focus
    // with none nearby waits as long. From the zero state left by `start`, the first draw is about
    // 0.078, a wait of about 5.86 s.
    s.next_call = now + 5 + 11 * draw(s.rng);
    const sim::Vec2 f{(*cam)->focus.x, (*cam)->focus.z};
    std::vector<sim::Vec2> near;
    for (const sim::Vec2 p : s.perches)
        if (std::hypot(p.x - f.x, p.y - f.y) <= call_reach_m) near.push_back(p);
    if (near.empty()) return;
    const auto count = static_cast<std::uint64_t>(near.size());
    const float r1 = draw(s.rng), r2 = draw(s.rng);
    // With 4 perches in reach, r1 = 0.6 picks index 2; the min holds the index to the last entry.
    const std::uint64_t index = std::min(count - 1, static_cast<std::uint64_t>(std::floor(static_cast<float>(count) * r1)));
    const auto number = static_cast<std::uint64_t>(std::floor(r2 * 1000));
    auto handle = pick(*sounds, "bird_call", number);
    if (!handle) return;
    const sim::Vec2 p = near[index];
    logging::trace("client::audio", "bird call at (" + core::numtext::debug_f32(p.x) + ", " + core::numtext::debug_f32(p.y) + ")");
    const float volume = profile->profile.volume * profile->profile.ambience_volume * call_factor;
    cmd.spawn(::audio::AudioPlayer{std::move(*handle)},
              ::audio::PlaybackSettings::despawn().with_volume(volume).with_spatial(call_spatial_scale),
              engine::Transform::from_translation({p.x, 5.0f, p.y}),
              engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

}  // namespace client::audio::ambience
