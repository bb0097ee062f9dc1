#include "ui/gpu/plugin.h"

#include "render/overlay.h"
#include "render/stage/stage.h"
#include "ui/decoration.h"
#include "ui/node.h"

#include <limits>

namespace ui {

// The stage's backdrop becomes an image node beneath every other node, so
// that the interface is the one thing that reaches the window over the 3D
// views and the backdrop keeps its place in the interface's stacking.
void adopt_backdrop(engine::World& w) {
    std::vector<std::pair<engine::Entity, render::OverlayQuad>> found;
    for (auto [e, q] : w.query<engine::Entity, const render::OverlayQuad, engine::With<render::stage::Backdrop>>())
        found.push_back({e, q});
    for (auto& [e, q] : found) {
        Node n;
        n.position_type = PositionType::absolute;
        n.left = Val::Px(0);
        n.top = Val::Px(0);
        n.width = Val::Percent(100);
        n.height = Val::Percent(100);
        w.insert(e, n);
        w.insert(e, ImageNode{q.image.id(), Color::linear(q.color.r, q.color.g, q.color.b, q.color.a)});
        w.insert(e, GlobalZIndex{std::numeric_limits<std::int32_t>::min()});
        w.insert(e, Pickable::ignore);
        w.remove<render::OverlayQuad>(e);
    }
}

}  // namespace ui
