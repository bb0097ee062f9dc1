// Everything a client module needs from the engine.
#pragma once

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/diagnostics.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/messages.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/visibility.h"
#include "engine/world.h"
