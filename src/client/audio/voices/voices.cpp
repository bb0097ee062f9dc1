/*
 * Decides once per run whether a selected unit speaks, and which line. speak collects candidates
 * from the click streak, the selection and the newest order mark, chooses one, finds the unit kind
 * that speaks for the selection and spawns the sound. What must last between frames is in
 * `Spoken`, and it is updated even when no line is played, so a dropped line does not come back
 * later. The spawned player carries Voice, which is how the next run knows that a line is still
 * playing.
 */
#include "client/audio/voices/voices.h"

#include <fmt/format.h>

#include <array>
#include <map>

#include "audio/components.h"
#include "client/audio/kinds/kinds.h"
#include "client/states/app_state.h"
#include "logging/logging.h"

namespace client::audio::voices {

namespace {

using client::battle::orders::MarkKind;

// Voices are sung a little under the effects.
constexpr float voice_factor = 0.85f;

// What each source asks for in this run; an empty member means it asks for nothing.
struct Lines {
    std::optional<std::string_view> click;
    std::optional<std::string_view> selection;
    std::optional<std::string_view> order;
};

// Step 1: a new click on an own unit extends or restarts its streak.
void hear_click(const client::battle::orders::Pointer* pointer, Spoken& s, Lines& lines) {
    if (!pointer || !pointer->clicked.own) return;
    const float t = pointer->clicked.time;
    // A click is known by its time, so one that stays in the pointer for many frames is counted
    // once.
    if (s.click_seen && s.click_at == t) return;
    s.click_seen = true;
    s.click_at = t;
    const sim::ids::UnitId u{pointer->clicked.unit};
    // The gap is measured from the previous click, not the first: eight clicks 2 s apart span 14 s
    // and are still one streak. Another unit or a longer pause starts again at 1.
    const std::uint64_t n =
        s.streak_on && s.streak_unit == u && t - s.streak_at <= streak_gap_s ? s.streak + 1 : 1;
    // While the 90 s rest lasts the streak keeps growing past 8, so the first click of that streak
    // after the rest is annoyed at once.
    const bool annoyed = n >= annoyed_after && (!s.annoyed_once || t - s.annoyed_at >= annoyed_rest_s);
    s.streak_on = true;
    s.streak_unit = u;
    s.streak_at = t;
    if (annoyed) {
        // Back to zero, so the next click counts as 1 and a further annoyed line needs eight new
        // clicks.
        s.streak = 0;
        s.annoyed_once = true;
        s.annoyed_at = t;
        lines.click = "annoyed";
    } else {
        s.streak = n;
        lines.click = "select";
    }
}

std::optional<std::string_view> order_line(MarkKind kind) {
    switch (static_cast<std::uint8_t>(kind)) {
    case 0:
    case 5: return "move";
    case 1:
    case 2: return "attack";
    case 4: return "repair";
    // No order line for the remaining kinds; speak then falls back to a click or selection line.
    default: return std::nullopt;
    }
}

// Step 6: the kind with most own selected units in the scene, the name
// that sorts last on a tie.
const data::model::unit::UnitDef* speaker(const client::battle::scene::Scene& scene, const config::Game& game,
                                          std::uint8_t seat, const std::set<sim::ids::UnitId>& picked) {
    if (!game.world) return nullptr;
    const auto& names = game.kinds.names();
    // The keys are views into the kind names, which outlive this map.
    std::map<std::string_view, std::uint64_t> counts;
    for (sim::ids::UnitId id : picked) {
        const auto* u = scene.unit(id);
        // Passes over units no longer in the scene, those of another seat, and kind numbers beyond
        // the name table.
        if (!u || u->view.owner.seat != seat || u->view.kind >= names.size()) continue;
        ++counts[names[u->view.kind]];
    }
    std::optional<std::string_view> best;
    std::uint64_t most = 0;
    for (const auto& [name, count] : counts)
        if (count >= most) {  // ascending names: a later one wins a tie
            most = count;
            best = name;
        }
    // With no unit counted there is no speaker, and the caller stays silent.
    return best ? game.world->unit_def(std::string(*best)) : nullptr;
}

}  // namespace

float tone_of(data::model::unit::ModelClass model) {
    // Indexed by the number of the model class. The array has one slot per class, so a new class
    // needs a value here: a slot left out would be 0, not 1.
    static constexpr std::array<float, data::model::unit::model_class_count> tones{
        1.0f, 0.93f, 0.97f, 1.04f, 1.07f, 1.08f, 1.02f, 0.95f, 1.05f, 1.06f, 0.95f, 1.03f};
    const auto i = static_cast<std::size_t>(model);
    return i < tones.size() ? tones[i] : 1.0f;
}

void speak(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
           engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<config::Game> game,
           engine::OptRes<net::MatchInfo> match, engine::OptRes<client::battle::units::Selection> selection,
           engine::OptRes<client::battle::orders::Markers> markers,
           engine::OptRes<client::battle::orders::Pointer> pointer, engine::Res<engine::Time> time,
           engine::Query<engine::Entity, engine::With<Voice>> playing, engine::ResMut<Spoken> spoken) {
    Spoken& s = spoken.get();
    // Used when there is no selection resource. It has to be a named object because `picked` is a
    // reference to it.
    const std::set<sim::ids::UnitId> none;
    const auto& picked = selection ? selection->picked : none;
    Lines lines;

    hear_click(pointer ? pointer.get() : nullptr, s, lines);

    // Speaks when the selection becomes a single unit: going from two units to one of them does,
    // keeping the same one does not.
    if (picked.size() == 1 && !(s.previous.size() == 1 && *s.previous.begin() == *picked.begin()))
        lines.selection = "select";
    // Must follow the comparison above, which needs the selection of the previous run.
    if (s.previous != picked) s.previous = picked;

    bool stop = false;
    if (markers && !markers->marks.empty()) {
        // Only the newest mark is looked at, and its time tells whether it was already answered,
        // so an order speaks once however long its mark remains.
        const auto& mark = markers->marks.back();
        if (static_cast<std::uint8_t>(mark.kind) != 6 && !(s.mark_seen && s.mark_at == mark.time)) {
            s.mark_seen = true;
            s.mark_at = mark.time;
            if (picked.empty()) stop = true;
            else lines.order = order_line(mark.kind);
        }
    }

    std::optional<std::string_view> line = lines.order;
    // An order wins over a click and a click over a selection. The click line counts only with
    // exactly one unit selected; on the eighth quick click "annoyed" therefore replaces "select".
    if (!stop && !line && !picked.empty()) line = picked.size() == 1 && lines.click ? lines.click : lines.selection;

    const data::model::unit::UnitDef* def = nullptr;
    // A line that is still playing leaves def null, and the new one is dropped.
    if (!stop && line && playing.empty() && scene && game && match)
        def = speaker(*scene, *game, match->seat, picked);
    if (def) {
        const std::string_view set =
            kinds::voice_of(*def) == kinds::VoiceKind::Golem ? std::string_view("stone") : std::string_view(def->faction);
        const float tone = tone_of(def->model);
        // The count is kept per line, not per voice set, so all speakers share it. It rises before
        // the lookup, even if no file is found; the first request passes 1.
        auto it = s.counters.find(*line);
        if (it == s.counters.end()) it = s.counters.emplace(std::string(*line), 0).first;
        const std::uint64_t count = ++it->second;
        const std::string name = voice_name(set, *line);
        if (auto handle = pick(*sounds, name, count)) {
            logging::debug("client::audio", fmt::format("voice line {} of {} {} at tone {:.2f}", count, set, *line, tone));
            // The gains multiply: a profile volume of 0.5 and a voices volume of 0.8 give 0.5 *
            // 0.8 * 0.85 = 0.34.
            const float volume = profile->profile.volume * profile->profile.voices_volume * voice_factor;
            auto settings = ::audio::PlaybackSettings::despawn().with_volume(volume);
            settings.speed = tone;
            // Voice makes the `playing` query see this entity, and DespawnOnExit ends the line
            // when the battle is left.
            cmd.spawn(::audio::AudioPlayer{std::move(*handle)}, settings, Voice{},
                      engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
            // Recorded only when a sound was found, as the full name, such as "voice_stone_move".
            s.line = name;
            s.said_at = static_cast<float>(time->elapsed_secs());
        }
    }

}

}  // namespace client::audio::voices
