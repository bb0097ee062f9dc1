// The cue player: the frame's cues from the tables, the other seats' power
// sounds, the order cue and the repair taps; then distance, budgets and
// variation, nearest first, so what the budgets cut is the farthest sound.
#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "client/audio/battle/battle.h"
#include "client/states/app_state.h"
#include "logging/logging.h"

namespace client::audio::battle {

namespace {

// Smallest divisor in `att` and `spend`, so a cue at the focus itself, or one with no loudness,
// never divides by zero.
constexpr float epsilon = std::numeric_limits<float>::epsilon();  // 2^-23

float length(engine::Vec3 v) { return std::sqrt(engine::dot(v, v)); }

}  // namespace

// Inverse square of the scaled distance, held at full volume while the scaled distance is 1 or
// less. A scaled distance of 2 gives 0.25, one of 4 gives 0.0625.
float att(float d) {
    const float s = spatial_scale * d;
    return std::min(1.0f / std::max(s * s, epsilon), 1.0f);
}

// The rows stand in the order of `Group::Value`, because the enum's number is the index. A new
// family needs its row at the same place and a larger `group_count`.
const GroupRule& rule_of(catalog::Group group) {
    static constexpr std::array<GroupRule, catalog::group_count> rules{{
        {0.05f, 6, 0.08f, 0.8f},  // melee
        {0.06f, 4, 0.06f, 0.8f},  // launch
        {0.05f, 6, 0.08f, 0.8f},  // impact
        {0.08f, 4, 0.05f, 0.9f},  // death
        {0.12f, 3, 0.08f, 0.8f},  // struct
        {0.6f, 2, 0.12f, 0.9f},   // collapse
        {0.15f, 3, 0.03f, 0.9f},  // cast
        {4.0f, 1, 0.06f, 0.9f},   // dragon
        {0.0f, 8, 0.0f, 1.0f},    // other
    }};
    return rules[catalog::Group::index(group)];
}

// A name's own gap goes before that of its family. None of the six names listed here carries a
// family prefix, so without this table they would all share the gap of `Other`.
float gap_of(std::string_view name, catalog::Group group) {
    static constexpr std::array<std::pair<std::string_view, float>, 6> own{{
        {"sword", 0.06f}, {"hit", 0.06f}, {"arrow", 0.08f}, {"bolt", 0.10f}, {"siege", 0.20f}, {"order_move", 0.05f}}};
    for (const auto& [n, gap] : own)
        if (n == name) return gap;
    return rule_of(group).gap_s;
}

// A pure hash of `x` into [0, 1): the same number gives the same draw, so `spend` has to pass a
// new one each time. The top 24 bits fit a float exactly, so the result never rounds up to 1.
float draw(std::uint64_t x) {
    std::uint64_t z = x + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

// Compacts the cues in place and then fills `order` with indices into the compacted list. Nothing
// may add, drop or move cues between this call and `spend`, or the indices point at the wrong
// ones.
void arrange(CueScratch& scratch, engine::Vec3 focus, cues::Heard& heard) {
    auto& cues = scratch.cues;
    // Far combat is dropped before anything else; the rest of it is weighed
    // by nearness into the din's count.
    std::size_t kept = 0;
    float weight = 0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const float d = length(cues[i].position - focus);
        if (cues[i].combat) {
            if (d > combat_reach_m) continue;
            // Falls in a straight line from 1 at the focus to 0 at the reach, so a cue halfway out
            // adds 0.5.
            weight += 1 - d / combat_reach_m;
        }
        // `kept` never runs ahead of `i`, so no cue is overwritten before it has been read.
        cues[kept++] = cues[i];
    }
    cues.resize(kept);
    heard.pending += weight;
    // (squared distance, index) pairs sort as a stable sort by distance
    // would, without the stable sort's buffer.
    scratch.order.clear();
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const engine::Vec3 v = cues[i].position - focus;
        scratch.order.emplace_back(engine::dot(v, v), static_cast<std::uint32_t>(i));
    }
    std::sort(scratch.order.begin(), scratch.order.end());
}

// Takes the cues in the order `arrange` left and decides on them one by one, each seeing the
// tallies of those accepted before it. A refused cue only raises `skipped`: it uses up no variant,
// no draw and no gap.
void spend(CueScratch& scratch, const Budget& budget, cues::Heard& heard, Loudness& loudness) {
    scratch.accepted.clear();
    float gain = loudness.gain;
    std::uint64_t alive = loudness.combat;
    auto groups = loudness.groups;
    std::uint64_t frame_combat = 0;
    for (const auto& [d2, index] : scratch.order) {
        const Cue& cue = scratch.cues[index];
        const catalog::Group g = catalog::Group::of(cue.name);
        const GroupRule& rule = rule_of(g);
        const std::size_t gi = catalog::Group::index(g);
        // Both counts grow within the loop, so the limits hold inside a single frame too. `full`
        // stops combat cues alone.
        const bool full = frame_combat >= combat_per_frame || alive >= combat_alive;
        // Full volume while at most two combat sounds are alive, then falling with the root of the
        // crowd: with 11 alive it is sqrt(3 / 12) = 0.5.
        const float crowd = std::min(std::sqrt(3.0f / static_cast<float>(alive + 1)), 1.0f);

        bool refused = false;
        auto last = heard.last_played.find(cue.name);
        // An accepted cue stores `now` below, so a second cue of that name in the same frame finds
        // an elapsed time of 0 and is refused wherever the gap is above zero. The nearest one is
        // the one heard.
        if (last != heard.last_played.end() && budget.now - last->second < gap_of(cue.name, g)) refused = true;
        if (groups[gi] >= rule.limit) refused = true;

        float v = cue.volume * budget.gains * (cue.combat ? crowd : 1.0f) * (cue.combat && budget.voice ? voice_duck : 1.0f);
        // `v` is the volume handed on to `play_at`; `h` is what is left of it at this distance and
        // serves the loudness sum only.
        float h = v * att(std::sqrt(d2));
        if (!refused) {
            if (cue.combat) {
                // Combat is refused outright when it would pass its ceiling. Other cues are turned
                // down to the room that is left, as an order or a portal should still be heard.
                refused = gain + h > combat_ceiling || full;
            } else if (gain + h > ceiling) {
                // With 0.1 of room and an `h` of 0.4 the share is 0.25, unless `floor_share` is
                // higher. Once the sum is past the ceiling the room is negative and `floor_share`
                // decides, so these cues can push the sum further up.
                const float f = std::min(std::max((ceiling - gain) / std::max(h, epsilon), floor_share), 1.0f);
                v *= f;
                h *= f;
            }
        }
        if (refused) {
            ++loudness.skipped;
            continue;
        }

        auto plays = heard.plays.find(cue.name);
        if (plays == heard.plays.end()) plays = heard.plays.emplace(std::string(cue.name), 0).first;
        // The count starts at 1 for a name's first play and becomes the counter by which its
        // variant is picked.
        const std::uint64_t n = ++plays->second;
        // Two numbers per sound, `s` and `s + 1`: the first sound uses 2 and 3, the next 4 and 5,
        // so no draw is used twice.
        heard.draws += 2;
        const std::uint64_t s = heard.draws;
        if (last == heard.last_played.end()) heard.last_played.emplace(std::string(cue.name), budget.now);
        else last->second = budget.now;
        ++groups[gi];

        const float a = draw(s + 1), b = draw(s);
        // Volume varies downwards only, between the floor and 1: a floor of 0.8 and a draw of 0.5
        // give 0.9. Speed varies to both sides of 1 by up to `spread`.
        const float j = rule.floor + (1 - rule.floor) * a;
        v *= j;
        const float speed = 1 + (2 * b - 1) * rule.spread;
        scratch.accepted.push_back({cue.name, n, cue.position, v, speed, g, cue.combat});

        // `j` is at most 1, so the sum never grows by more than the `h` that was checked above.
        gain += h * j;
        if (cue.combat) {
            ++frame_combat;
            ++alive;
        }
    }
    loudness.gain = gain;
    loudness.combat = alive;
    loudness.groups = groups;
}

void play_at(engine::Commands& cmd, SoundHandle sound, const Shot& shot) {
    // The level is tested first so that no text is formatted for each sound while tracing is off.
    if (logging::level() <= logging::Level::trace)
        logging::trace("client::audio", fmt::format("sound {} variant {} volume {:.2f} speed {:.2f}", shot.name,
                                                    shot.variant, shot.volume, shot.speed));
    auto settings = ::audio::PlaybackSettings::despawn().with_volume(shot.volume).with_spatial(spatial_scale);
    settings.speed = shot.speed;
    auto e = cmd.spawn(::audio::AudioPlayer{std::move(sound)}, settings, engine::Transform::from_translation(shot.position),
                       shot.group, engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    if (shot.combat) e.insert(Combat{});
}

void battle(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
            engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<config::Game> game,
            engine::OptRes<view::ViewRotation> rotation, engine::OptRes<art::Art> art,
            engine::OptRes<art::GltfStore> gltfs, engine::OptRes<net::MatchInfo> match,
            engine::OptRes<client::battle::orders::Markers> markers, engine::Res<engine::Time> time,
            engine::Query<const client::battle::camera::RtsCamera> cameras,
            engine::Query<engine::Entity, engine::With<voices::Voice>> voices,
            engine::MessageReader<net::GameEvent> events,
            engine::MessageReader<client::battle::hammers::Tap> taps, engine::ResMut<cues::Heard> heard_res,
            engine::ResMut<Loudness> loudness_res, engine::Local<CueScratch> scratch_local) {
    CueScratch& scratch = *scratch_local;
    cues::Heard& heard = heard_res.get();
    Loudness& loudness = loudness_res.get();
    const float now = static_cast<float>(time->elapsed_secs());
    engine::Vec3 focus{0, 0, 0};
    std::size_t count = 0;
    for (auto [c] : cameras) {
        focus = c.focus;
        ++count;
    }
    // With no camera, or with several, there is no single focus, so distances are measured from
    // the origin.
    if (count != 1) focus = {0, 0, 0};

    scratch.cues.clear();
    auto& out = scratch.cues;
    // Empty defaults, so the tables can run while the art or the model store is absent.
    static const art::Art no_art;
    static const art::GltfStore no_gltfs;
    const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
    const bool tables = scene && game && game->world && match;
    std::optional<Battlefield> field;
    if (tables)
        field.emplace(Battlefield{*scene, *game, turn, art ? *art : no_art, gltfs ? *gltfs : no_gltfs, *match});
    if (field) {
        // The order of these calls settles ties: `arrange` sorts equal distances by index, so the
        // cue appended first reaches the budgets first.
        cues::wounds(*field, heard, out);
        cues::batterings(*field, heard, out);
        cues::flights(*field, heard, out);
    }
    while (const net::GameEvent* ev = events.next()) {
        // The reader is still drained without a battlefield; those events are dropped.
        if (!field) continue;
        cues::happenings(*field, ev->event, heard, now, out);
        // A power with a sound of its own in `sounds->powers` gets this cue on top of the one
        // `happenings` appends for the same cast.
        if (const auto* cast = std::get_if<sim::event::Event::PowerCast>(&ev->event.value);
            cast && cast->seat != match->seat)
            if (auto own = sounds->powers.find(cast->power); own != sounds->powers.end())
                out.push_back({own->second, turn.to_world_at(cast->at, 1.0f), 0.7f, false});
    }
    if (field) {
        cues::fury(*field, heard, now, out);
        cues::roars(*field, heard, now, out);
    }
    // Marks and taps need no battlefield, so they sound even when the tables cannot run.
    if (markers) cues::orders(*markers, heard.last_mark, out);
    scratch.taps.clear();
    while (const client::battle::hammers::Tap* t = taps.next())
        scratch.taps.push_back({t->position[0], t->position[1], t->position[2]});
    cues::taps(scratch.taps, focus, out);

    arrange(scratch, focus, heard);
    const Budget budget{now, focus, profile->profile.volume * profile->profile.effects_volume, !voices.empty()};
    spend(scratch, budget, heard, loudness);
    for (const Shot& shot : scratch.accepted)
        if (auto handle = pick(*sounds, shot.name, shot.variant)) play_at(cmd, std::move(*handle), shot);
}

}  // namespace client::audio::battle
