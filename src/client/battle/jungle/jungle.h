// The jungle between the lanes: asset-pack props placed over the land. The
// forest itself is not grown yet, so the jungle gives no props.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/battle/land/land.h"
#include "engine/transform.h"
#include "render/color.h"

namespace client::battle::jungle {

// One placed asset-pack model; its height is already set.
struct Prop {
    std::string model;
    engine::Transform transform;
    std::optional<::render::Color> tint;
    bool fades = false;     // fades when it hides what stands behind it
    bool shadeless = false;  // casts no shadow
    bool operator==(const Prop&) const = default;
};

std::vector<Prop> props(const land::Land& land, const land::Sampler& sampler);

}  // namespace client::battle::jungle
