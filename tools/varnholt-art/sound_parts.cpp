/*
 * Makes short sounds by generating tones or noise, shaping them with filters and envelopes, and
 * mixing the layers into one buffer. Functions that take a generator advance the caller's stream,
 * so adding, removing or reordering a draw changes the sounds made after it from the same stream.
 * The returned buffers are not levelled here; several recipes sum layers whose peaks can add up.
 */
#include "sound_parts.h"

#include <algorithm>
#include <cmath>

namespace art::parts {

using namespace synth;

// The noise lasts at most a quarter of a second however long the body is: for 0.5 s the body's
// envelope gets 0.4 s and the noise's 0.15 s. Two low passes in a row cut more steeply than one
// and leave little of the noise, so its gain is tripled in the mix.
Buf thump(Pcg32& rng, float f0, float f1, float seconds, float noise_cutoff, float noise_gain) {
    Buf body = osc({Wave::Sine, f0, f1}, seconds);
    env_perc(body, 0.002f, seconds * 0.8f);
    Buf n = noise(rng, std::min(seconds, 0.25f));
    lowpass(n, noise_cutoff);
    lowpass(n, noise_cutoff);
    env_perc(n, 0.001f, std::min(seconds, 0.25f) * 0.6f);
    add(body, n, noise_gain * 3.0f);
    return body;
}

Buf ring(Pcg32& rng, float f, float seconds, float brightness) {
    Buf out;
    // Bar-like partial ratios: clearly metal, clearly not a musical note.
    const float ratios[4] = {1.0f, 2.76f, 5.40f, 8.93f};
    for (int k = 0; k < 4; ++k) {
        float fk = f * ratios[k] * rng.range(0.985f, 1.015f);
        // The ratios rise, so once one partial is too high the rest would be too. At f = 2000 the
        // fourth would lie near 17860 Hz and is dropped; at 1600 it lies near 14288 Hz and stays.
        if (fk > 15000) break;
        Buf p = osc({Wave::Sine, fk, fk, 1.41f, 1.2f * brightness, 30.0f}, seconds);
        // Higher partials die sooner: for 1 s the four get about 1, 0.63, 0.45 and 0.36 s.
        env_perc(p, 0.0005f, seconds / (1.0f + 0.6f * static_cast<float>(k)));
        add(out, p, 0.5f / (1.0f + static_cast<float>(k)));
    }
    Buf strike = noise(rng, 0.03f);
    highpass(strike, 2500);
    env_perc(strike, 0.0005f, 0.02f);
    add(out, strike, 0.6f * brightness);
    return out;
}

Buf whoosh(Pcg32& rng, float f0, float f1, float seconds, float q) {
    Buf n = noise(rng, seconds);
    bandpass(n, f0, f1, q);
    std::size_t len = n.size();
    for (std::size_t i = 0; i < len; ++i) {
        // The max keeps a one-sample buffer from dividing by zero. The rising and falling curves
        // below meet at 1 where t is 0.3, and both ends are 0.
        float t = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(len - 1, 1));
        // Swells quickly, tails off slowly: something passing by.
        float g = t < 0.3f ? t / 0.3f : std::pow((1 - t) / 0.7f, 1.5f);
        n[i] *= g * 3.0f;
    }
    return n;
}

Buf crunch(Pcg32& rng, float seconds, float cutoff, float density) {
    Buf n = noise(rng, seconds);
    // Grains of 4 ms are each loud or nearly silent, with density as the chance of a loud one. The
    // low pass comes afterwards and so also softens the steps between grains.
    std::size_t grain = samples_of(0.004f);
    for (std::size_t at = 0; at < n.size(); at += grain) {
        float g = rng.unit() < density ? rng.range(0.4f, 1.0f) : 0.05f;
        for (std::size_t i = at; i < std::min(n.size(), at + grain); ++i) n[i] *= g;
    }
    lowpass(n, cutoff);
    env_perc(n, 0.002f, seconds);
    return n;
}

Buf crackle(Pcg32& rng, float seconds, float per_second, float cutoff) {
    Buf out(samples_of(seconds), 0.0f);
    // Rounds down, so 10 pops a second over 0.05 s gives none and the result is silence.
    auto count = static_cast<int>(per_second * seconds);
    for (int k = 0; k < count; ++k) {
        Buf pop = noise(rng, rng.range(0.002f, 0.008f));
        highpass(pop, cutoff);
        env_perc(pop, 0.0002f, 0.004f);
        std::size_t at = rng.below(static_cast<std::uint32_t>(std::max<std::size_t>(out.size(), 1)));
        add(out, pop, rng.range(0.3f, 1.0f), at);
    }
    // A pop may start close to the end and run past it; the resize holds the length to what was
    // asked for.
    out.resize(samples_of(seconds));
    return out;
}

Buf chirp(float f0, float f1, float seconds, Wave wave) {
    Buf b = osc({wave, f0, f1}, seconds);
    std::size_t n = b.size();
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(n - 1, 1));
        // Half a sine wave as envelope: zero at both ends, full in the middle, so the sound starts
        // and stops without a click.
        b[i] *= std::sin(3.14159265f * t);
    }
    return b;
}

Buf vowel(Pcg32& rng, float pitch, const std::vector<float>& contour, float seconds, float f1, float f2, float breath) {
    std::size_t n = samples_of(seconds);
    Buf src(n);
    double phase = 0;
    float vib = rng.range(4.5f, 6.5f);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(n - 1, 1));
        // The contour must not be empty. Its points are spread evenly over the sound: for {1.0,
        // 1.05, 1.2} at t = 0.75, pos is 1.5, which lies halfway between the last two and gives a
        // factor of 1.125. At t = 1 the clamped index keeps the read inside the list.
        float pos = t * static_cast<float>(contour.size() - 1);
        auto k = std::min(static_cast<std::size_t>(pos), contour.size() - 1);
        float frac = pos - static_cast<float>(k);
        float c = contour[k] + (contour[std::min(k + 1, contour.size() - 1)] - contour[k]) * frac;
        float f = pitch * c * (1.0f + 0.012f * std::sin(6.2831853f * vib * static_cast<float>(i) / rate));
        // The phase is summed step by step, so the wave stays continuous while the pitch moves;
        // computing it from time and the current pitch would make it jump.
        phase += f / rate;
        phase -= std::floor(phase);
        // A glottal-like pulse: a saw with its edge rounded.
        float p = static_cast<float>(phase);
        src[i] = (p < 0.6f ? p / 0.6f : (1 - p) / 0.4f) * 2 - 1 + breath * (rng.unit() * 2 - 1);
    }
    // Both filters work on the same source side by side, not one after the other, so each formant
    // keeps its own peak.
    Buf a = src, b = src;
    bandpass(a, f1, f1 * 0.92f, 5);
    bandpass(b, f2, f2 * 1.05f, 7);
    Buf out = a;
    add(out, b, 0.6f);
    env_ahr(out, 0.025f, seconds * 0.35f);
    return out;
}

Buf motif(const std::vector<Note>& notes, float bpm, Wave wave, float fm_index, float decay) {
    float beat = 60.0f / bpm;
    Buf out;
    for (const Note& nt : notes) {
        float f = note_hz(nt.midi);
        // At 120 bpm a beat is 0.5 s: a note at beat 3, two beats long, with a decay of 0.3 starts
        // at 1.5 s and lasts 1.3 s. Notes may overlap and are summed.
        float len = nt.beats * beat + decay;
        Buf v = osc({wave, f, f, 2.0f, fm_index, 3.0f}, len);
        env_perc(v, 0.004f, len);
        add(out, v, 0.5f, samples_of(nt.beat * beat));
    }
    return out;
}

Buf chorus(const Buf& dry, float delay) {
    // Both echoes are taken from dry, not from out, so the second doesn't repeat the first.
    Buf out = dry;
    add(out, dry, 0.5f, samples_of(delay));
    add(out, dry, 0.3f, samples_of(delay * 2.3f));
    return out;
}

}  // namespace art::parts
