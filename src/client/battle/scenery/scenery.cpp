#include "client/battle/scenery/scenery.h"

#include <system_error>

namespace client::battle::scenery {

bool available(const art::ArtRoot& root) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root.path / "moba" / "terrain" / "terrain.json", ec);
}

void spawn(engine::Commands) {}

}  // namespace client::battle::scenery
