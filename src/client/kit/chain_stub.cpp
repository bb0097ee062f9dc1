#include "client/kit/chain.h"

// Until models are unpacked and props dressed, the chain stops after the
// request: models load, props stay undressed.

namespace client::kit {

void unpack(engine::World&) {}

void dress(engine::World&) {}

}  // namespace client::kit
