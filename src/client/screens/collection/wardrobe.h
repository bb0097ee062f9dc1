// The collection shelf shown.
#pragma once

#include <cstdint>

namespace client::screens::collection {

enum class Wardrobe : std::uint8_t { Emblems, Heroes, Banners, HeroSkins };

}  // namespace client::screens::collection
