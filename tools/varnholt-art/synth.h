// A small synthesiser for the pack's sounds and music: oscillators with
// pitch sweeps, FM, noise, envelopes and filters over plain mono buffers at
// 44.1 kHz. Every random choice comes from the caller's generator.
#pragma once

#include <cstddef>
#include <vector>

#include "rng.h"

namespace art::synth {

inline constexpr float rate = 44100.0f;

using Buf = std::vector<float>;

std::size_t samples_of(float seconds);

enum class Wave { Sine, Triangle, Saw, Square };

// One oscillator whose pitch glides exponentially from f0 to f1 over the
// buffer; `fm_ratio` and `fm_index` add a sine modulator at f × ratio
// (index 0: none). Saw and square are softened by a little band limiting.
struct Osc {
    Wave wave = Wave::Sine;
    float f0 = 440.0f;
    float f1 = 440.0f;
    float fm_ratio = 0.0f;
    float fm_index = 0.0f;
    float fm_decay = 0.0f;  // per second: the modulation dies away (a bell's bright strike)
};
Buf osc(const Osc& o, float seconds);
// White noise.
Buf noise(Pcg32& rng, float seconds);

// Envelopes, multiplied in place. `attack` linear rise in seconds, then an
// exponential decay that falls by 60 dB over `decay` seconds.
void env_perc(Buf& b, float attack, float decay);
// Linear attack, hold at 1, linear release at the end.
void env_ahr(Buf& b, float attack, float release);

// Filters in place. One-pole low and high pass; a resonant band pass (a
// state-variable filter) whose centre glides from f0 to f1.
void lowpass(Buf& b, float cutoff);
void highpass(Buf& b, float cutoff);
void bandpass(Buf& b, float f0, float f1, float q);

// Adds `src` times `gain` into `dst` from sample `at`, growing `dst` as needed.
void add(Buf& dst, const Buf& src, float gain = 1.0f, std::size_t at = 0);
// Adds into a circular buffer: what passes the end wraps to the start, so a
// loop made of such parts is seamless by construction.
void add_wrapped(Buf& dst, const Buf& src, float gain, std::size_t at);
// Makes a loop of `length` samples from a longer buffer by crossfading its
// tail past `length` over its head, so the last sample leads into the first.
Buf loop_crossfade(const Buf& b, std::size_t length, std::size_t fade);

float peak(const Buf& b);
float rms(const Buf& b);
// Scales to an RMS level, then down again if the peak would pass `max_peak`.
void level(Buf& b, float target_rms, float max_peak);
// A soft saturation (tanh) for grit, keeping level near 1 for small signals.
void drive(Buf& b, float amount);

// Frequency of a MIDI note number.
float note_hz(float midi);

}  // namespace art::synth
