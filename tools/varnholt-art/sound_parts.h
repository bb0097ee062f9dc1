// Building blocks of the sound recipes: thumps, rings, whooshes, crunches,
// crackles, chirps, vowel-like calls and little motifs, each a short mono
// buffer from the synthesiser.
#pragma once

#include <vector>

#include "rng.h"
#include "synth.h"

namespace art::parts {

using synth::Buf;

// A low body blow: a sine falling from f0 to f1 under a burst of dark noise.
Buf thump(Pcg32& rng, float f0, float f1, float seconds, float noise_cutoff, float noise_gain = 0.5f);
// Struck metal: inharmonic FM partials around f, ringing for `seconds`.
Buf ring(Pcg32& rng, float f, float seconds, float brightness = 1.0f);
// Air moving past: band-passed noise gliding from f0 to f1, swelling and fading.
Buf whoosh(Pcg32& rng, float f0, float f1, float seconds, float q = 2.0f);
// Grains of breaking matter under a low pass.
Buf crunch(Pcg32& rng, float seconds, float cutoff, float density);
// Sparse sharp spikes (fire, sparks, electricity).
Buf crackle(Pcg32& rng, float seconds, float per_second, float cutoff);
// A quick glide with a soft envelope (birds, interface ticks).
Buf chirp(float f0, float f1, float seconds, synth::Wave wave = synth::Wave::Sine);
// A vowel-like voice: a buzzing source whose pitch moves along `contour`
// (pitch factors over time) through two formant filters.
Buf vowel(Pcg32& rng, float pitch, const std::vector<float>& contour, float seconds, float formant1, float formant2, float breath);
// Notes as (MIDI note, start beat, length in beats), plucked or held.
struct Note {
    float midi;
    float beat;
    float beats;
};
Buf motif(const std::vector<Note>& notes, float bpm, synth::Wave wave, float fm_index, float decay);
// Several voices of a motif slightly detuned: a warmer chord.
Buf chorus(const Buf& dry, float seconds_delay);

}  // namespace art::parts
