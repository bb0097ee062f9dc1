#include "client/battle/scenery/scenery.h"

#include <system_error>

namespace client::battle::scenery {

bool available(const art::ArtRoot& root) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root.path / "moba" / "terrain" / "terrain.json", ec);
}

void spawn(engine::Commands) {}

Fires fires_of(std::span<const basekit::Piece> pieces) {
    Fires f;
    for (const auto& p : pieces)
        if (p.effect && kit::effects::is_fire(p.effect->first))
            f.points.push_back({p.transform.translation.x, p.transform.translation.z});
    return f;
}

}  // namespace client::battle::scenery
