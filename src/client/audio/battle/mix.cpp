// The measurement of the mix around the listener, the swell of the din
// with the rate of heard combat, and the din loop itself.
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "client/audio/battle/battle.h"
#include "client/states/app_state.h"
#include "logging/logging.h"

namespace client::audio::battle {

// Starts the loop at zero volume; `swell` raises it as combat is heard. Without a din sound
// nothing is spawned, and `swell` finds no sink to set.
void din_start(engine::Commands cmd, engine::Res<Sounds> sounds) {
    if (!sounds->din) return;
    cmd.spawn(::audio::AudioPlayer{*sounds->din}, ::audio::PlaybackSettings::looping().with_volume(0.0f), Din{},
              engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

void measure(engine::Query<const engine::GlobalTransform, engine::With<Ears>> listeners,
             engine::Query<const ::audio::Sink, engine::Opt<const engine::GlobalTransform>,
                           engine::Opt<const xp::Shimmer>>
                 sinks,
             engine::Query<engine::Entity, engine::With<Combat>> combat, engine::Query<const catalog::Group> groups,
             engine::ResMut<Loudness> loudness) {
    engine::Vec3 ears{0, 0, 0};
    std::size_t count = 0;
    for (auto [g] : listeners) {
        ears = g.translation;
        ++count;
    }
    // Without exactly one listener, distances are measured from the origin.
    if (count != 1) ears = {0, 0, 0};

    float spatial = 0, flat = 0;
    std::uint64_t playing = 0;
    for (auto [sink, place, shimmer] : sinks) {
        if (sink.spatial()) {
            // A spatial sink with no transform is taken to stand at the origin.
            const engine::Vec3 at = place ? place->translation : engine::Vec3{0, 0, 0};
            const engine::Vec3 d = at - ears;
            spatial += sink.volume() * att(std::sqrt(engine::dot(d, d)));
            ++playing;
        } else if (!shimmer) {
            // Flat sounds count at full volume, with no distance applied. Shimmer sinks are left
            // out here, but a spatial one is still counted above.
            flat += sink.volume();
            ++playing;
        }
    }
    std::uint64_t fighting = 0;
    for (auto item : combat) {
        (void)item;
        ++fighting;
    }
    std::array<std::uint64_t, catalog::group_count> counts{};
    for (auto [g] : groups) ++counts[catalog::Group::index(g)];

    // Writes only the measured fields; din, peak and skipped keep their values for the later steps
    // of the frame.
    Loudness& l = loudness.get();
    l.playing = playing;
    l.combat = fighting;
    l.gain = spatial + flat;
    l.flat = flat;
    l.groups = counts;
}

// Turns the weighted cues waiting in `pending` into a smoothed rate per second, and that rate into
// the din. It must follow `measure`, since the peak is taken from this frame's gain.
void swell(engine::Res<engine::Time> time, engine::Res<net::ProfileStore> profile, engine::ResMut<cues::Heard> heard,
           engine::ResMut<Loudness> loudness, engine::Query<::audio::Sink, engine::With<Din>> dins) {
    const double dt = time->delta_secs();
    const double now = time->elapsed_secs();
    cues::Heard& h = heard.get();
    const float k = std::exp(-static_cast<float>(dt) / swell_tau_s);
    // A leaky sum: a cue of weight 1 adds 0.83 and fades with the 1.2 s time constant. A steady 15
    // per second settles near a rate of 15, which is a din of 0.5.
    h.rate = h.rate * k + h.pending / swell_tau_s;
    // Emptied once taken in, or the same cues would count again next frame.
    h.pending = 0;
    Loudness& l = loudness.get();
    l.din = std::min(h.rate / full_din_rate, 1.0f);
    // Only ever rises here, so it holds the loudest gain since the value was last reset.
    l.peak = std::max(l.peak, l.gain);
    // The first frame of each whole second, however long the frames are.
    if (std::floor(now) != std::floor(now - dt) && logging::level() <= logging::Level::debug)
        logging::debug("client::audio",
                       fmt::format("mix: {} playing, {} combat, gain {:.2f}, peak {:.2f}, din {:.2f}, skipped {}, "
                                   "groups [{}]",
                                   l.playing, l.combat, l.gain, l.peak, l.din, l.skipped, fmt::join(l.groups, ", ")));
    // With both profile volumes at 1, a full din plays at 0.3.
    const float volume = profile->profile.volume * profile->profile.effects_volume * din_gain * l.din;
    for (auto [sink] : dins)
        if (sink.read().volume() != volume) sink->set_volume(volume);
}

}  // namespace client::audio::battle
