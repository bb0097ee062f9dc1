#include "client/battle/streaks/streaks.h"

namespace client::battle::streaks {

// The streaks are not drawn yet: nothing prepares a StreakLook, so no
// missile reaches this.
void follow(engine::Commands&, const StreakLook&, engine::Assets<::render::Mesh>&, engine::Entity, const Shape&) {}

}  // namespace client::battle::streaks
