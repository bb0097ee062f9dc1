// The replay file's text: the recorded match as one JSON object, written
// as it goes (see write_replay).
#pragma once

#include <ostream>

#include "sim/play/replay.h"

void write_replay(std::ostream& out, const sim::play::replay::Replay& r);
