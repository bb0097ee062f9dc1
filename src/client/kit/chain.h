#pragma once

#include "engine/world.h"

namespace client::kit { void unpack(engine::World&); void dress(engine::World&); }
