#pragma once

// The three ways a gate building is put together below its entity, tried
// in order: the asset pack's gate (on an asset-pack battlefield, up to
// tier 2), the gate of the art library's tower and leaf props, and the
// gate of two posts and a bar. When none applies the caller draws the
// plain shape.

#include "client/battle/structures/sync.h"

namespace client::battle::structures {

// Builds the gate; false when no assembly applies.
bool spawn_gate(Builder& b, const Building& record, const protocol::frame::StructureView& v, engine::Vec3 place,
                engine::Quat turn);

}  // namespace client::battle::structures
