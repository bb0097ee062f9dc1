#include "client/battle/fade/veil.h"

namespace client::battle::fade {

float veil_alpha(std::uint8_t level) {
    switch (level) {
        case 0:
        case 1: return 0.82f;
        case 2: return 0.62f;
        case 3: return 0.45f;
        default: return 0.32f;
    }
}

namespace detail {

engine::Entity spawn_shadow_copy(engine::Commands& commands, engine::Entity part, const render::Mesh3d& mesh,
                                 const engine::Handle<render::ShadowOnlyMaterial>& shadow) {
    // It stays on the camera's layer and receives shadows: Filament drops
    // from the shadow maps what the view does not show and what receives no
    // shadows, and the copy draws nothing in the colour pass anyway.
    return commands
        .spawn(ShadowProxy{}, shafts::Lengthened{}, mesh, render::MeshMaterial<render::ShadowOnlyMaterial>{shadow},
               engine::Transform{}, engine::GlobalTransform{})
        .set_parent(part)
        .id();
}

}  // namespace detail

}  // namespace client::battle::fade
