/*
 * Replaces the whole `Spoken` at once, so the streak, the line counters and the last line are
 * cleared together.
 */
#include "client/audio/voices/spoken.h"

namespace client::audio::voices {

void reset(engine::ResMut<Spoken> spoken) { spoken.get() = Spoken{}; }

}  // namespace client::audio::voices
