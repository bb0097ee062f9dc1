/*
 * Renders each track of a fixed table into a pair of left and right loop buffers, encodes it, and
 * puts it in the pack with a JSON index. The table gives tempo, key and chords; the renderer walks
 * bar by bar, mixing pad, bass, melody and drums at frame offsets counted from the bar's start.
 * All chance comes from one generator seeded with the output path, so the order of draws is part
 * of the result. Rendering and encoding run in parallel into separate slots, and the pack is
 * touched only afterwards, on one thread and in table order.
 */
#include "music.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "rng.h"
#include "sound_parts.h"
#include "synth.h"
#include "tasks.h"

namespace art {

using namespace synth;

// The row order matters: add_music picks its fallbacks by index, 0 for the theme and 7 for the
// clash, so a row inserted before them changes what those files hold. Each bar count is a whole
// number of rounds of the progression, which keeps the harmony right at the loop point: 16 bars at
// 72 bpm hold 8 chords, two rounds of four.
const std::vector<TrackSpec>& track_specs() {
    // Calm moods slow and sparse, fights and sieges fast with drums.
    static const std::vector<TrackSpec> specs = {
        {"theme", 84, 16, 50, true, 1, 0.55f, {0, 5, 3, 4}},
        {"prelude", 76, 16, 57, true, 0, 0.45f, {0, 3, 5, 4}},
        {"adventure", 100, 24, 55, false, 1, 0.6f, {0, 4, 5, 3}},
        {"flow", 72, 16, 53, false, 0, 0.4f, {0, 3, 0, 4}},
        {"groves", 68, 16, 52, true, 0, 0.35f, {0, 6, 5, 6}},
        {"darkness", 64, 16, 48, true, 0, 0.3f, {0, 5, 0, 4}},
        {"obscurium", 90, 16, 47, true, 2, 0.45f, {0, 1, 0, 6}},
        {"clash", 132, 24, 50, true, 2, 0.65f, {0, 5, 6, 4}},
        {"storm", 140, 24, 52, true, 2, 0.7f, {0, 6, 5, 6}},
        {"departure", 120, 24, 57, true, 2, 0.6f, {0, 3, 6, 2}},
        {"hurry", 150, 32, 48, true, 2, 0.75f, {0, 0, 5, 6}},
        {"triumph", 108, 16, 48, false, 1, 0.6f, {0, 3, 4, 0}},
        {"throne", 80, 16, 46, false, 1, 0.5f, {0, 5, 3, 4}},
        {"lament", 60, 16, 50, true, 0, 0.35f, {0, 3, 5, 4}},
    };
    return specs;
}

// Four beats of 60 / bpm seconds, rounded once to whole frames; at 132 bpm that is 80181.8, so
// 80182. The tempo must be above zero.
std::size_t bar_frames(float bpm) { return static_cast<std::size_t>(std::lround(4.0 * 60.0 / bpm * rate)); }

namespace {

constexpr int major_scale[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int minor_scale[7] = {0, 2, 3, 5, 7, 8, 10};

// Splits a degree into octave and scale step, rounding the octave down so that the step stays
// within 0..6 for negative degrees too. In a minor key on root 50, degree 9 is octave 1, step 2,
// so 50 + 12 + 3 = 65; degree -1 is octave -1, step 6, so 50 - 12 + 10 = 48.
float degree_note(const TrackSpec& s, int degree) {
    int oct = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int d = degree - oct * 7;
    return static_cast<float>(s.root + 12 * oct + (s.minor ? minor_scale : major_scale)[d]);
}

struct Stereo {
    Buf l, r;
    // Equal-power panning: the squares of the two gains add up to gain squared, so a sound keeps
    // its loudness wherever it sits. In the centre each side gets about 0.707 of the gain. A pan
    // outside -1..1 would take the root of a negative number.
    void put(const Buf& b, float gain, float pan, std::size_t at) {  // pan -1 left .. 1 right
        add_wrapped(l, b, gain * std::sqrt(0.5f * (1 - pan)), at);
        add_wrapped(r, b, gain * std::sqrt(0.5f * (1 + pan)), at);
    }
};

Buf pad_note(float midi, float seconds, float detune, float cutoff) {
    // The detune is a factor on the frequency, not an offset: 0.997 and 1.003 put a 440 Hz note at
    // 438.7 and 441.3 Hz, and the pair beats slowly.
    float f = note_hz(midi) * detune;
    Buf b = osc({Wave::Triangle, f, f}, seconds);
    Buf o = osc({Wave::Sine, f * 2, f * 2}, seconds);
    add(b, o, 0.25f);
    lowpass(b, cutoff);
    env_ahr(b, seconds * 0.25f, seconds * 0.35f);
    return b;
}

Buf pluck(float midi, float seconds, Wave wave, float fm, float cutoff) {
    float f = note_hz(midi);
    Buf b = osc({wave, f, f, 2.0f, fm, 6.0f}, seconds);
    env_perc(b, 0.004f, seconds);
    lowpass(b, cutoff);
    return b;
}

}  // namespace

audio::Sound render_track(const TrackSpec& s, const std::string& path, int bars_override) {
    // Melody and drums draw from this one generator, so one more or one fewer draw anywhere
    // changes everything after it in the track. A fallback passes its own path and so gets its own
    // melody over the same chords.
    Pcg32 rng = Pcg32::for_path(path);
    const int bars = bars_override > 0 ? bars_override : s.bars;
    const std::size_t bar = bar_frames(s.bpm), total = bar * static_cast<std::size_t>(bars);
    const float bar_s = static_cast<float>(bar) / rate, beat_s = bar_s / 4;
    // Rounds only the offset within the bar and multiplies whole bars, so rounding errors never
    // add up along the track.
    auto beat_at = [&](int b, float beat) { return static_cast<std::size_t>(b) * bar + static_cast<std::size_t>(std::lround(beat * beat_s * rate)); };
    Stereo mix{Buf(total, 0.0f), Buf(total, 0.0f)};
    const bool calm = s.drums == 0;
    const float pad_cut = calm ? 1400.0f : 2200.0f;

    // Slow tracks hold each chord two bars.
    const int chord_bars = s.bpm < 80 ? 2 : 1;
    int melody_degree = 7 + static_cast<int>(rng.below(5));
    for (int b = 0; b < bars; ++b) {
        std::size_t step_count = s.progression.size();
        // The division holds a chord for chord_bars bars and the remainder starts the progression
        // again: with two bars a chord, bars 0 and 1 take entry 0, bars 2 and 3 entry 1.
        int chord = s.progression[static_cast<std::size_t>(b / chord_bars) % step_count];
        // The pad: a triad, each note twice and detuned apart, held over the
        // chord's bars; its tail wraps into the next chord (and past the end
        // into the start).
        if (b % chord_bars == 0) {
            float len = bar_s * static_cast<float>(chord_bars) + 0.6f;
            for (int k = 0; k < 3; ++k) {
                float midi = degree_note(s, chord + 2 * k);
                mix.put(pad_note(midi, len, 0.997f, pad_cut), 0.22f, -0.6f, beat_at(b, 0));
                mix.put(pad_note(midi, len, 1.003f, pad_cut), 0.22f, 0.6f, beat_at(b, 0));
            }
        }
        // Bass: the root on beats one and three, a fifth between on busy tracks.
        float root = degree_note(s, chord) - 12;
        // Calm tracks step by four and so play one long note a bar; the others play the root on
        // beats 0 and 2 and the note seven semitones above it on 1 and 3.
        for (int beat = 0; beat < 4; beat += calm ? 4 : 2) {
            mix.put(pluck(root, beat_s * (calm ? 3.5f : 1.8f), Wave::Triangle, 0.0f, 900), 0.55f, 0.0f, beat_at(b, static_cast<float>(beat)));
            if (!calm) mix.put(pluck(root + 7, beat_s * 0.9f, Wave::Triangle, 0.0f, 900), 0.35f, 0.0f, beat_at(b, static_cast<float>(beat) + 1));
        }
        // Melody: a seeded walk over the scale, eighths on fast tracks,
        // quarters on slow ones, landing on chord tones at bar starts.
        int steps = s.bpm >= 110 ? 8 : 4;
        for (int st = 0; st < steps; ++st) {
            float beat = static_cast<float>(st) * 4.0f / static_cast<float>(steps);
            // Moves by -2 to 2 degrees. The draw is made on the first step as well, where the next
            // lines replace its result, and silent steps still move the walk.
            int move = static_cast<int>(rng.below(5)) - 2;
            melody_degree = std::clamp(melody_degree + move, 5, 16);
            // Root, third or fifth of the chord, an octave up: chord 5 gives 12, 14 or 16. Chord 6
            // can give 17, above the clamp, and the next step brings it back to 16 at most.
            if (st == 0) melody_degree = chord + 7 + 2 * static_cast<int>(rng.below(3));
            bool sounds = st == 0 || rng.unit() < s.density;
            if (!sounds) continue;
            float len = beat_s * 4.0f / static_cast<float>(steps) * (calm ? 2.5f : 1.2f);
            Wave w = calm ? Wave::Sine : Wave::Square;
            Buf note = pluck(degree_note(s, melody_degree), len, w, calm ? 1.2f : 0.0f, calm ? 4000.0f : 2600.0f);
            mix.put(note, calm ? 0.35f : 0.22f, 0.25f, beat_at(b, beat));
        }
        // Drums.
        if (s.drums > 0) {
            for (int beat = 0; beat < 4; ++beat) {
                // Driving tracks from 145 bpm up get a kick on every beat, which in this table is
                // only the one at 150.
                bool kick = beat % 2 == 0 || (s.drums == 2 && s.bpm >= 145);
                if (kick) mix.put(parts::thump(rng, 120, 45, 0.3f, 300, 0.3f), s.drums == 2 ? 0.8f : 0.5f, 0.0f, beat_at(b, static_cast<float>(beat)));
                if (beat % 2 == 1 && s.drums == 2) {
                    Buf sn = noise(rng, 0.18f);
                    bandpass(sn, 1800, 1500, 1.2f);
                    env_perc(sn, 0.001f, 0.15f);
                    add(sn, pluck(55, 0.1f, Wave::Sine, 0.0f, 3000), 0.5f);
                    mix.put(sn, 0.7f, 0.1f, beat_at(b, static_cast<float>(beat)));
                }
                for (int half = 0; half < (s.drums == 2 ? 2 : 1); ++half) {
                    Buf hat = noise(rng, 0.05f);
                    highpass(hat, 7000);
                    env_perc(hat, 0.0005f, 0.04f);
                    mix.put(hat, 0.25f, -0.4f, beat_at(b, static_cast<float>(beat) + 0.5f * static_cast<float>(half)));
                }
            }
        }
    }
    audio::Sound out{2, std::vector<float>(total * 2)};
    for (std::size_t i = 0; i < total; ++i) {
        out.samples[2 * i] = mix.l[i];
        out.samples[2 * i + 1] = mix.r[i];
    }
    level(out.samples, std::pow(10.0f, -18.0f / 20.0f), 0.79f);
    return out;
}

namespace {

// A length in seconds for the index: the value to the microsecond, so the
// file reads as a short decimal and stays within 1 ms of what was measured.
double index_seconds(double s) { return std::round(s * 1e6) / 1e6; }

}  // namespace

core::Result<std::monostate, std::string> add_music(Pack& pack) {
    struct Made {
        // Starts as an error, so a slot that no worker fills is reported instead of being packed
        // empty.
        audio::Bytes bytes = core::unexpected(std::string("not made"));
        double length_s = 0;
    };
    const auto& specs = track_specs();
    std::vector<Made> made(specs.size() + 2);
    // The fallbacks: shorter takes of the theme and of the clash. A fixed
    // serial each: "VHMU" and the file's place.
    const std::pair<const char*, std::size_t> fallbacks[2] = {{"audio/music_menu.ogg", 0}, {"audio/music_battle.ogg", 7}};
    // Each call writes only its own slot, so the workers need no lock; the pack itself is left for
    // the loop below.
    parallel_for(made.size(), [&](std::size_t i) {
        if (i >= specs.size()) {
            auto [file, track] = fallbacks[i - specs.size()];
            made[i].bytes = audio::encode_ogg(render_track(specs[track], file, 8), 0.2f, 0x56484d55 + static_cast<int>(i - specs.size()));
            return;
        }
        std::string path = "audio/music/" + specs[i].name + ".mp3";
        made[i].bytes = audio::encode_mp3_under(render_track(specs[i], path), 0.65, 0.87f);
        if (!made[i].bytes) return;
        // The length the client's decoder will see, not the one we asked for.
        auto decoded = audio::decode(*made[i].bytes);
        // The rate is checked because it divides the frame count below.
        if (!decoded || decoded->rate <= 0) {
            made[i].bytes = core::unexpected(decoded ? std::string("decodes at no rate") : decoded.error());
            return;
        }
        made[i].length_s = static_cast<double>(decoded->frames()) / decoded->rate;
    });
    nlohmann::json tracks = nlohmann::json::object();
    for (std::size_t i = 0; i < made.size(); ++i) {
        std::string path = i < specs.size() ? "audio/music/" + specs[i].name + ".mp3" : fallbacks[i - specs.size()].first;
        // Reports the first failure in table order, whichever worker failed first. Tracks before
        // it are already in the pack by then, but the index is not.
        if (!made[i].bytes) return core::unexpected(path + ": " + made[i].bytes.error());
        if (i < specs.size()) {
            double bar_s = static_cast<double>(bar_frames(specs[i].bpm)) / rate;
            // The file is given relative to audio/, unlike the pack path. The fallbacks get no
            // entry here.
            tracks[specs[i].name] = {{"file", "music/" + specs[i].name + ".mp3"},
                                     {"length_s", index_seconds(made[i].length_s)},
                                     {"bar_s", index_seconds(bar_s)},
                                     {"looped", true}};
        }
        pack.put(path, std::move(*made[i].bytes));
    }
    pack.put("audio/music/tracks.json", nlohmann::json{{"tracks", tracks}}.dump(2) + "\n");
    return std::monostate{};
}

}  // namespace art
