// A rebuilt frame, shared read-only between the game client's baselines,
// the items it returns and the timeline: a frame of thousands of units is
// made once and never copied.
#pragma once

#include <memory>

#include "protocol/frame.h"

namespace netclient::game {

using SharedFrame = std::shared_ptr<const protocol::frame::Frame>;

}  // namespace netclient::game
