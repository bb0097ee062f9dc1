// Power sounds, voice lines, the battle loops and ambience beds, and the
// stage that writes every one-shot, loop and bed of the audio folder.
#include <algorithm>
#include <cmath>
#include <functional>

#include "audio_file.h"
#include "sound_parts.h"
#include "sounds.h"
#include "tasks.h"

namespace art {

using namespace synth;
using data::model::looks::SpellForm;

namespace {

// Hue in 0..1 and value of a colour.
std::pair<float, float> hue_value(const data::model::looks::Colour& c) {
    // The strongest channel picks the sector and the other two place the hue within it. Pure blue
    // gives 4 / 6 = 0.667. For (1, 0, 0.5) the red case gives -0.5, which adding 6 turns into 5.5
    // and so 0.917. Grey has no hue and gets 0.
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0;
    if (d > 0) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
        else h = (c.r - c.g) / d + 4.0f;
    }
    return {h / 6.0f, mx};
}

}  // namespace

Buf power_sound(const data::model::GameData& gd, const std::string& power, const std::string& path) {
    Pcg32 rng = Pcg32::for_path(path);
    // Without a look, the form and colour come from the generator.
    auto form = static_cast<SpellForm>(rng.below(10));
    // Form, hue and value are drawn even when a look replaces them, so the draws that follow stay
    // the same with or without one. A look whose colour doesn't parse sets the form only. The
    // range of the form draw has to match the ten cases of the switch.
    float hue = rng.unit(), value = rng.range(0.5f, 1.0f);
    if (auto it = gd.looks.powers.find(power); it != gd.looks.powers.end()) {
        form = it->second.form;
        if (auto c = data::model::looks::hex_colour(it->second.colour)) std::tie(hue, value) = hue_value(*c);
    }
    // Warm colours sound low, cool ones high; bright ones open the filter.
    float base = note_hz(52.0f + 24.0f * hue);
    float cutoff = 1200.0f + 5000.0f * value;
    Buf out;
    switch (form) {
        case SpellForm::Nova: {
            out = osc({Wave::Sine, base * 2, base * 4, 1.5f, 2.0f, 3.0f}, 0.9f);
            env_perc(out, 0.01f, 0.85f);
            add(out, parts::thump(rng, base, base / 3, 0.5f, 800, 0.8f), 0.8f);
            break;
        }
        case SpellForm::Pillar: {
            out = osc({Wave::Saw, base, base * 2, 0, 0}, 1.0f);
            env_ahr(out, 0.4f, 0.3f);
            // The blow lands at 0.6 s, while the rising saw is still sounding.
            add(out, parts::thump(rng, 80, 35, 0.6f, 500, 1.0f), 1.0f, samples_of(0.6f));
            break;
        }
        case SpellForm::Rain:
            for (int k = 0; k < 10; ++k) {
                // Each drop falls from six to two times the base. Starts are spread over one
                // second, so the last may end at up to 1.25 s.
                Buf drop = parts::whoosh(rng, base * 6, base * 2, 0.25f, 3);
                add(out, drop, 0.4f, samples_of(rng.range(0.0f, 1.0f)));
            }
            break;
        case SpellForm::Swirl: {
            out = osc({Wave::Sine, base * 2, base * 2.5f, 0.5f, 4.0f, 0.2f}, 1.2f);
            env_ahr(out, 0.3f, 0.5f);
            break;
        }
        case SpellForm::Shards:
            for (int k = 0; k < 6; ++k) add(out, parts::ring(rng, base * rng.range(3.0f, 6.0f), 0.4f, 0.7f), 0.4f, samples_of(rng.range(0.0f, 0.5f)));
            break;
        case SpellForm::Motes:
            for (int k = 0; k < 14; ++k) add(out, parts::chirp(base * rng.range(4.0f, 8.0f), base * rng.range(4.0f, 8.0f), 0.08f), 0.4f, samples_of(rng.range(0.0f, 0.9f)));
            break;
        case SpellForm::Mist: {
            out = parts::whoosh(rng, base, base * 3, 1.3f, 0.8f);
            Buf pad = osc({Wave::Triangle, base, base, 0, 0}, 1.3f);
            env_ahr(pad, 0.5f, 0.6f);
            add(out, pad, 0.4f);
            break;
        }
        // The frequencies here are fixed, so the hue has no effect on this form; the colour acts
        // only through the cutoff at the end. The same holds for Storm.
        case SpellForm::Flames: {
            out = parts::whoosh(rng, 300, 1500, 1.0f, 1.0f);
            add(out, parts::crackle(rng, 1.0f, 70, 1500), 0.7f);
            break;
        }
        case SpellForm::Portal: {
            out = osc({Wave::Sine, base, base * 4, 3.0f, 2.0f, 0.0f}, 1.1f);
            env_ahr(out, 0.4f, 0.4f);
            add(out, parts::whoosh(rng, 400, 3000, 1.1f, 2.0f), 0.4f);
            break;
        }
        case SpellForm::Storm: {
            out = parts::crackle(rng, 1.0f, 200, 1500);
            add(out, parts::thump(rng, 70, 30, 0.9f, 300, 1.0f), 1.0f, samples_of(0.2f));
            break;
        }
    }
    // Comes last, so the brightness of the colour shapes the mixed layers together.
    lowpass(out, cutoff);
    return out;
}

// Uses two generators: set_rng fixes the character of the set, and rng, seeded from the file's
// path, varies the single file. A new draw from set_rng placed before the existing ones would
// change the voice of the sets.
Buf voice_sound(const std::string& set, const std::string& line, const std::string& path) {
    Pcg32 rng = Pcg32::for_path(path);
    // The set's own pitch and vowel colour come from its name, the same for
    // every line and variant; the variant only moves them a little.
    Pcg32 set_rng = Pcg32::for_path("voice set " + set);
    float pitch = set == "stone" ? 80.0f : set_rng.range(105.0f, 190.0f);
    float f1 = set_rng.range(450.0f, 800.0f), f2 = set_rng.range(900.0f, 1800.0f);
    float breath = set == "stone" ? 0.6f : set_rng.range(0.05f, 0.25f);
    // Moves the pitch by up to 4 percent, so a stone voice lies between 76.8 and 83.2.
    pitch *= rng.range(0.96f, 1.04f);
    Buf out;
    if (line == "select") out = parts::vowel(rng, pitch, {1.0f, 1.05f, 1.2f}, 0.35f, f1, f2, breath);
    else if (line == "move") out = parts::vowel(rng, pitch, {1.15f, 1.0f, 0.85f}, 0.4f, f1 * 0.9f, f2 * 0.85f, breath);
    else if (line == "attack") {
        out = parts::vowel(rng, pitch * 1.2f, {1.0f, 1.3f, 1.25f, 1.0f}, 0.38f, f1 * 1.2f, f2, breath);
        // Applied to this line alone, on top of the raised pitch and first formant.
        drive(out, 2.0f);
    } else if (line == "annoyed") out = parts::vowel(rng, pitch, {1.0f, 0.85f, 1.1f, 0.8f, 0.95f, 0.75f}, 0.75f, f1, f2 * 0.9f, breath * 2);
    else {  // repair: two short efforts
        add(out, parts::vowel(rng, pitch, {1.1f, 0.95f}, 0.16f, f1, f2, breath));
        // The first effort lasts 0.16 s and the second starts at 0.26 s, which leaves a gap of a
        // tenth of a second. Any line name not matched above ends up here too.
        add(out, parts::vowel(rng, pitch * 1.05f, {1.1f, 0.95f}, 0.16f, f1, f2, breath), 1.0f, samples_of(0.26f));
    }
    if (set == "stone") {
        add(out, parts::crunch(rng, 0.3f, 900, 0.6f), 0.4f);
        lowpass(out, 2500);
    }
    return out;
}

namespace {

// A start for an event that ends before the loop does, so the join of the
// loop stays as quiet as the bed under it.
std::size_t inside(Pcg32& rng, const Buf& loop, const Buf& event) {
    // For a loop of 1000 samples and an event of 200 the start lies in 0..799, so the event ends
    // at sample 999 at the latest. An event as long as the loop or longer starts at 0.
    return rng.below(static_cast<std::uint32_t>(loop.size() > event.size() ? loop.size() - event.size() : 1));
}

// A noise bed made periodic: the crossfade leads the end into the start.
Buf noise_bed(Pcg32& rng, float seconds, float lo, float hi, float q) {
    // The extra second is the material for the crossfade: an 8 s bed is cut from 9 s of noise.
    Buf n = noise(rng, seconds + 1.0f);
    bandpass(n, lo, hi, q);
    return loop_crossfade(n, samples_of(seconds), samples_of(1.0f));
}

// Picks the recipe by name; a name that matches none of the tests gets the last one. Every recipe
// has to return a buffer whose end runs into its start.
Buf mono_loop(const std::string& name, Pcg32& rng) {
    if (name == "din") {
        const float len = 6.0f;
        Buf crowd = noise_bed(rng, len, 500, 500, 0.8f);
        for (float& v : crowd) v *= 0.6f;
        for (int k = 0; k < 40; ++k) {
            Buf blow = rng.unit() < 0.5f ? parts::ring(rng, rng.range(700, 1600), 0.3f, 0.8f)
                                         : parts::thump(rng, rng.range(100, 200), 60, 0.2f, 1200, 0.7f);
            // The blows are mixed into the crowd itself, whose length inside() reads, so the bed
            // has to be made first.
            add(crowd, blow, rng.range(0.1f, 0.4f), inside(rng, crowd, blow));
        }
        for (int k = 0; k < 10; ++k) {
            Buf shout = parts::vowel(rng, rng.range(110, 200), {1.0f, 1.2f, 0.9f}, 0.5f, 700, 1200, 0.3f);
            add(crowd, shout, 0.15f, inside(rng, crowd, shout));
        }
        return crowd;
    }
    if (name == "march") {
        // Two steps a second of a loose column: 4 s holds a whole number of steps.
        Buf out(samples_of(4.0f), 0.0f);
        for (int step = 0; step < 8; ++step)
            for (int feet = 0; feet < 6; ++feet) {
                Buf s = parts::thump(rng, rng.range(80, 110), 50, 0.09f, rng.range(800, 1400), 0.9f);
                // Six feet land within 60 ms of each half second. The last step starts at 3.56 s
                // at the latest and its thump lasts 0.09 s, so it is over well before the join at
                // 4 s.
                auto at = samples_of(0.5f * static_cast<float>(step) + rng.range(0.0f, 0.06f));
                add_wrapped(out, s, rng.range(0.3f, 0.6f), at);
            }
        Buf rustle = noise_bed(rng, 4.0f, 3000, 3000, 0.7f);
        add(out, rustle, 0.05f);
        return out;
    }
    if (name == "travel_crystal") {
        // Tones with a whole number of cycles in the loop: seamless as they are.
        const float len = 2.0f;
        Buf out(samples_of(len), 0.0f);
        for (float cycles : {440.0f, 662.0f, 881.0f, 3.0f}) {
            // The frequency is cycles divided by length, so 440 cycles in 2 s sound at 220 Hz.
            // Changing len alone shifts the pitch but keeps the seam; a fractional number of
            // cycles would break it.
            Buf t = osc({Wave::Sine, cycles / len, cycles / len}, len);
            add(out, t, cycles < 10 ? 0.0f : 0.3f);
        }
        // Three whole swings per loop between half and full gain. The angle is taken from the
        // buffer's size, so the swing joins up at the loop point as well.
        for (std::size_t i = 0; i < out.size(); ++i) out[i] *= 0.75f + 0.25f * std::sin(6.2831853f * 3.0f * static_cast<float>(i) / static_cast<float>(out.size()));
        return out;
    }
    // xp_grind: a soft pad with sparkles
    const float len = 4.0f;
    Buf out(samples_of(len), 0.0f);
    // Over 4 s these are tones of 660, 831 and 990 Hz, again with whole cycles so the pad needs no
    // crossfade.
    for (float cycles : {2640.0f, 3324.0f, 3960.0f}) add(out, osc({Wave::Sine, cycles / len, cycles / len}, len), 0.15f);
    for (int k = 0; k < 24; ++k) {
        Buf tw = parts::chirp(rng.range(2500, 5000), rng.range(2500, 5000), 0.06f);
        add(out, tw, rng.range(0.2f, 0.5f), inside(rng, out, tw));
    }
    return out;
}

// Makes one channel of a bed; bed_sound calls it once per side. All branches use the same length,
// which bed_sound relies on when it reads both channels with one index.
Buf bed_channel(const std::string& name, Pcg32& rng) {
    const float len = 8.0f;
    Buf out;
    // Takes a maker rather than a finished sound, so events can differ from one another. out must
    // already have its full length, since inside() places events by its size: on an empty buffer
    // they would all start at 0.
    auto sprinkle = [&](int count, auto make, float lo, float hi) {
        for (int k = 0; k < count; ++k) {
            Buf ev = make();
            add(out, ev, rng.range(lo, hi), inside(rng, out, ev));
        }
    };
    if (name == "amb_forest") {
        out = noise_bed(rng, len, 1800, 1800, 0.6f);
        // The frequency is drawn once and used for both ends, so each call rises by the same ratio
        // whatever its pitch.
        sprinkle(5, [&] { float f = rng.range(2500, 4000); return parts::chirp(f, f * 1.3f, 0.08f); }, 0.15f, 0.35f);
    } else if (name == "amb_water") {
        out = noise_bed(rng, len, 900, 900, 0.7f);
        sprinkle(60, [&] { float f = rng.range(400, 1200); return parts::chirp(f, f * 1.8f, 0.03f); }, 0.05f, 0.15f);
    } else if (name == "amb_fire") {
        out = noise_bed(rng, len, 250, 250, 0.8f);
        sprinkle(90, [&] { return parts::crackle(rng, 0.02f, 150, 1500); }, 0.5f, 1.0f);
    } else if (name == "amb_crystal") {
        out.assign(samples_of(len), 0.0f);
        // Whole cycles over 8 s: 220, 330, 440 and 523 Hz.
        for (float cycles : {1760.0f, 2640.0f, 3520.0f, 4184.0f}) add(out, osc({Wave::Sine, cycles / len, cycles / len}, len), 0.1f);
        sprinkle(8, [&] { return parts::ring(rng, rng.range(1500, 3000), 1.0f, 0.3f); }, 0.05f, 0.15f);
    } else if (name == "amb_night") {
        out = noise_bed(rng, len, 600, 600, 0.5f);
        for (float& v : out) v *= 0.3f;
        sprinkle(30, [&] {
            Buf c = osc({Wave::Sine, 4400, 4400}, 0.12f);
            // Only the positive half of a 30 Hz wave passes, which cuts the tone into pulses. In
            // 0.12 s the wave makes 3.6 turns, so there are four pulses and the sound ends inside
            // a silent half, without a click.
            for (std::size_t i = 0; i < c.size(); ++i) c[i] *= std::max(0.0f, std::sin(6.2831853f * 30.0f * static_cast<float>(i) / rate));
            return c;
        }, 0.05f, 0.15f);
    } else {  // wind: a slow swell through the band
        out = noise_bed(rng, len, 500, 500, 1.2f);
        // Two whole swells per loop between 0.4 and 1.0 of the gain, so the start and the end meet
        // at the same level.
        for (std::size_t i = 0; i < out.size(); ++i) out[i] *= 0.7f + 0.3f * std::sin(6.2831853f * 2.0f * static_cast<float>(i) / static_cast<float>(out.size()));
    }
    return out;
}

}  // namespace

Buf loop_sound(const std::string& name, const std::string& path) {
    Pcg32 rng = Pcg32::for_path(path);
    return mono_loop(name, rng);
}

std::vector<float> bed_sound(const std::string& name, const std::string& path) {
    // Separate seeds give each side its own noise and its own events; with one seed the two
    // channels would be identical and the bed mono.
    Pcg32 left_rng = Pcg32::for_path(path + "#left"), right_rng = Pcg32::for_path(path + "#right");
    Buf l = bed_channel(name, left_rng), r = bed_channel(name, right_rng);
    // Interleaved, left sample first. A sound only in the left channel comes out at 0.75 on the
    // left and 0.25 on the right.
    std::vector<float> out(l.size() * 2);
    for (std::size_t i = 0; i < l.size(); ++i) {
        // Mostly shared, a little apart: wide but not hollow.
        out[2 * i] = 0.75f * l[i] + 0.25f * r[i];
        out[2 * i + 1] = 0.25f * l[i] + 0.75f * r[i];
    }
    return out;
}

// Works in three steps: list the jobs, make the sounds in parallel, then put them in the pack one
// by one. The path of a job is both the file's name and the seed of its sound, so renaming a file
// changes how it sounds.
core::Result<std::monostate, std::string> add_sounds(Pack& pack, const data::model::GameData& gd) {
    struct Job {
        std::string path;
        std::function<audio::Bytes()> make;
    };
    std::vector<Job> jobs;
    auto mp3 = [](Buf b, const std::string& level_name) {
        // Levelling comes before encoding, with the target looked up by the sound's name or group,
        // so files of one group end up about equally loud.
        level(b, target_rms(level_name), max_peak);
        return audio::encode_mp3_under({1, std::move(b)}, 0.6, max_decoded_peak);
    };
    for (const std::string& name : builtin_sound_names()) {
        int count = has_variants(name) ? 3 : 1;
        for (int v = 0; v < count; ++v) {
            // A sound without variants has no number in its name; one with variants gets _0, _1
            // and _2, and the differing paths make them sound different.
            std::string path = count == 1 ? "audio/" + name + ".mp3" : "audio/" + name + "_" + std::to_string(v) + ".mp3";
            jobs.push_back({path, [=] { return mp3(builtin_sound(name, path), name); }});
        }
    }
    for (const auto& [key, power] : gd.powers) {
        // The key becomes part of a file name, so one that isn't plain is skipped with a warning.
        // This doesn't stop the stage, unlike an encoding error below.
        if (!safe_name(key)) {
            pack.warnings.push_back("skipping the sound of power " + key + ": not a plain file name");
            continue;
        }
        std::string path = "audio/power_" + key + ".mp3";
        // gd is captured by reference, which holds because the jobs run before this function
        // returns.
        jobs.push_back({path, [&gd, key, path, mp3] { return mp3(power_sound(gd, key, path), "power"); }});
    }
    for (const std::string& set : voice_sets(gd))
        for (const char* line : voice_lines)
            for (int v = 0; v < 2; ++v) {
                std::string path = "audio/voice_" + set + "_" + line + "_" + std::to_string(v) + ".mp3";
                jobs.push_back({path, [=] { return mp3(voice_sound(set, line, path), "voice_"); }});
            }
    for (const char* name : loop_files) {
        std::string path = std::string("audio/") + name + ".wav";
        jobs.push_back({path, [name, path] {
                            Buf b = loop_sound(name, path);
                            // -20 dB is an RMS of 0.1. Loops and beds are written as WAV, which
                            // keeps the exact number of samples their seams depend on; MP3
                            // encoding pads the ends.
                            level(b, std::pow(10.0f, -20.0f / 20.0f), max_peak);
                            return audio::encode_wav({1, std::move(b)});
                        }});
    }
    for (const char* name : bed_files) {
        std::string path = std::string("audio/") + name + ".wav";
        jobs.push_back({path, [name, path] {
                            std::vector<float> b = bed_sound(name, path);
                            // -22 dB is about 0.079, slightly quieter than the loops.
                            level(b, std::pow(10.0f, -22.0f / 20.0f), max_peak);
                            return audio::encode_wav({2, std::move(b)});
                        }});
    }
    // Each slot starts as an error, so one that was never filled would be reported and not written
    // as an empty file.
    std::vector<audio::Bytes> results(jobs.size(), core::unexpected(std::string("not made")));
    // A job writes only its own slot and seeds its own generators, so the threads need no lock
    // here and their order doesn't affect the result. The pack is not touched until they are done.
    parallel_for(jobs.size(), [&](std::size_t i) { results[i] = jobs[i].make(); });
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Reports the first failure in list order, whichever job failed first in time. The sounds
        // before it are already in the pack by then.
        if (!results[i]) return core::unexpected(jobs[i].path + ": " + results[i].error());
        pack.put(jobs[i].path, std::move(*results[i]));
    }
    return std::monostate{};
}

}  // namespace art
