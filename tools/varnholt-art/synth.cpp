/*
 * Generates and shapes sample buffers: osc, noise and loop_crossfade return new ones, while
 * envelopes, filters, mixing and levelling work in place. Nothing is kept between calls, so each
 * filter starts from silence and needs the whole sound in one call.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art::synth {

namespace {
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
}

std::size_t samples_of(float seconds) { return static_cast<std::size_t>(std::max(0.0f, seconds) * rate + 0.5f); }

// Phase is accumulated sample by sample, so a glide never jumps. The glide is even in pitch: 110
// to 330 Hz passes about 190 halfway, not 220. Dividing by n - 1 puts f1 on the last sample.
Buf osc(const Osc& o, float seconds) {
    std::size_t n = samples_of(seconds);
    Buf b(n);
    double phase = 0, mod_phase = 0;
    // The glide as a constant factor per sample: exponential in pitch.
    double ratio = o.f0 > 0 ? static_cast<double>(o.f1) / o.f0 : 1.0;
    double step = n > 1 && ratio != 1.0 ? std::pow(ratio, 1.0 / static_cast<double>(n - 1)) : 1.0;
    double freq = o.f0;
    for (std::size_t i = 0; i < n; ++i) {
        auto f = static_cast<float>(freq);
        freq *= step;
        float fm = 0;
        if (o.fm_index > 0) {
            float depth = o.fm_index * std::exp(-o.fm_decay * static_cast<float>(i) / rate);
            fm = depth * std::sin(static_cast<float>(mod_phase));
            mod_phase += two_pi * f * o.fm_ratio / rate;
            if (mod_phase > two_pi) mod_phase -= two_pi;
        }
        float p = static_cast<float>(phase) + fm;
        float v = 0;
        if (o.wave == Wave::Sine) {
            v = std::sin(p);
        } else if (o.wave == Wave::Triangle) {
            // floor keeps u in range even when the modulation pushes p below zero. The wave starts
            // at +1, so without an attack ramp it would begin with a click.
            float u = p / two_pi - std::floor(p / two_pi);  // 0..1
            v = 4.0f * std::fabs(u - 0.5f) - 1.0f;
        } else {
            // A few harmonics instead of hard edges: no aliasing whistle at
            // high pitch. sin(k p) by the Chebyshev recurrence, one sine and
            // one cosine a sample.
            float s1 = std::sin(p), c2 = 2 * std::cos(p), prev = 0, cur = s1;
            bool saw = o.wave == Wave::Saw;
            int top = saw ? 5 : 7;
            for (int k = 1; k <= top; ++k) {
                if (saw) v += cur / static_cast<float>(k);
                else if (k % 2 == 1) v += cur / static_cast<float>(k);
                float next = c2 * cur - prev;
                prev = cur;
                cur = next;
            }
            // Brings the sums under 1: five saw harmonics peak near 1.58, which 0.6 turns into
            // 0.95.
            v *= saw ? 0.6f : 0.8f;
        }
        b[i] = v;
        phase += two_pi * f / rate;
        if (phase > two_pi) phase -= two_pi;
    }
    return b;
}

Buf noise(Pcg32& rng, float seconds) {
    Buf b(samples_of(seconds));
    for (float& v : b) v = rng.unit() * 2.0f - 1.0f;
    return b;
}

// The gain falls to a thousandth (-60 dB) decay seconds after the attack ends; the floor of 1 ms
// keeps a zero decay from dividing by zero.
void env_perc(Buf& b, float attack, float decay) {
    std::size_t a = samples_of(attack);
    float k = std::log(1000.0f) / std::max(decay, 1e-3f) / rate;
    for (std::size_t i = 0; i < b.size(); ++i) {
        float g = i < a ? static_cast<float>(i) / static_cast<float>(a) : std::exp(-k * static_cast<float>(i - a));
        b[i] *= g;
    }
    // The last few milliseconds fade to zero: no click where the file ends.
    std::size_t tail = std::min<std::size_t>(b.size(), samples_of(0.004f));
    for (std::size_t i = 0; i < tail; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
}

void env_ahr(Buf& b, float attack, float release) {
    std::size_t a = samples_of(attack), r = samples_of(release), n = b.size();
    for (std::size_t i = 0; i < n; ++i) {
        float g = 1;
        if (i < a) g = static_cast<float>(i) / static_cast<float>(a);
        // Where attack and release overlap in a short buffer, the smaller gain wins, so there is
        // no jump. The last sample is exactly zero.
        if (n - i <= r) g = std::min(g, static_cast<float>(n - i - 1) / static_cast<float>(std::max<std::size_t>(r, 1)));
        b[i] *= g;
    }
}

void lowpass(Buf& b, float cutoff) {
    float a = 1.0f - std::exp(-two_pi * cutoff / rate);
    float y = 0;
    for (float& v : b) v = y += a * (v - y);
}

void highpass(Buf& b, float cutoff) {
    float a = 1.0f - std::exp(-two_pi * cutoff / rate);
    float y = 0;
    for (float& v : b) {
        y += a * (v - y);
        v -= y;
    }
}

void bandpass(Buf& b, float f0, float f1, float q) {
    float low = 0, band = 0;
    float damp = 1.0f / std::max(q, 0.5f);
    std::size_t n = b.size();
    double ratio = f0 > 0 ? static_cast<double>(f1) / f0 : 1.0;
    double step = n > 1 && ratio != 1.0 ? std::pow(ratio, 1.0 / static_cast<double>(n - 1)) : 1.0, freq = f0;
    // The coefficient changes slowly: recomputed every 32 samples.
    float k = 0;
    for (std::size_t i = 0; i < n; ++i, freq *= step) {
        if (i % 32 == 0) {
            // At rate / 6 the coefficient k is exactly 1; the cap keeps high sweeps from making
            // the filter unstable.
            float f = std::min(static_cast<float>(freq), rate / 6);
            k = 2.0f * std::sin(std::numbers::pi_v<float> * f / rate);
        }
        float high = b[i] - low - damp * band;
        band += k * high;
        low += k * band;
        b[i] = band;
    }
}

void add(Buf& dst, const Buf& src, float gain, std::size_t at) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

// Keeps the length of dst: what runs past the end lands at the start, so a loop's tails carry over
// the join. With 100 samples, 30 added at 90 fill 90 to 99 and then 0 to 19.
void add_wrapped(Buf& dst, const Buf& src, float gain, std::size_t at) {
    if (dst.empty()) return;
    for (std::size_t i = 0; i < src.size(); ++i) dst[(at + i) % dst.size()] += src[i] * gain;
}

// Blends what follows length into the start. The first output sample is b[length], the natural
// successor of the last one, b[length - 1], so the repeat is continuous. Without spare samples
// past length, nothing is faded.
Buf loop_crossfade(const Buf& b, std::size_t length, std::size_t fade) {
    fade = std::min(fade, b.size() > length ? b.size() - length : 0);
    Buf out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(length, b.size())));
    for (std::size_t i = 0; i < fade && i < out.size(); ++i) {
        // Equal-power weights: noise keeps its level through the join.
        float t = static_cast<float>(i) / static_cast<float>(fade);
        float w_in = std::sin(t * std::numbers::pi_v<float> / 2), w_out = std::cos(t * std::numbers::pi_v<float> / 2);
        out[i] = out[i] * w_in + b[length + i] * w_out;
    }
    return out;
}

float peak(const Buf& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

float rms(const Buf& b) {
    if (b.empty()) return 0;
    double s = 0;
    for (float v : b) s += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(s / static_cast<double>(b.size())));
}

// The smaller gain wins, so a spiky sound may stay below its target: RMS 0.1 and peak 0.8 with
// limits 0.141 and 0.79 give a gain of 0.99, not 1.41. Silence is left alone.
void level(Buf& b, float target_rms, float max_peak) {
    float r = rms(b), p = peak(b);
    if (r <= 0 || p <= 0) return;
    float g = std::min(target_rms / r, max_peak / p);
    for (float& v : b) v *= g;
}

// Dividing by norm keeps full scale at 1 while quieter samples rise: with amount 3, 0.5 becomes
// about 0.91. The amount must not be zero, as norm would be too.
void drive(Buf& b, float amount) {
    float norm = std::tanh(amount);
    for (float& v : b) v = std::tanh(v * amount) / norm;
}

float note_hz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

}  // namespace art::synth
