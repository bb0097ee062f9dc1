#include "render/components.h"
#include "render/overlay.h"

#include <algorithm>

#include <vector>

namespace render {

using engine::Entity;
using engine::World;

namespace {

void visit(World& w, Entity e, bool parent_visible, std::vector<std::pair<Entity, bool>>& out) {
    const Visibility* v = w.get<Visibility>(e);
    bool visible = parent_visible;
    if (v && *v == Visibility::visible) visible = true;
    if (v && *v == Visibility::hidden) visible = false;
    // Whatever can be drawn gets the answer, so that a hidden ancestor hides
    // it even when it carries no Visibility of its own.
    if (v || w.contains<InheritedVisibility>(e) || w.contains<Mesh3d>(e) || w.contains<OverlayQuad>(e) ||
        w.contains<PointLight>(e))
        out.emplace_back(e, visible);
    for (Entity c : w.children(e)) visit(w, c, visible, out);
}

}  // namespace

void propagate_visibility(World& w) {
    std::vector<std::pair<Entity, bool>> answers;
    std::vector<Entity> roots;
    for (auto [e, v] : w.query<Entity, const Visibility>().without<engine::Parent>()) roots.push_back(e);
    for (auto [e, c] : w.query<Entity, const engine::Children>().without<engine::Parent>().without<Visibility>())
        roots.push_back(e);
    for (auto [e, v] : w.query<Entity, const InheritedVisibility>().without<engine::Parent>().without<Visibility>()
                           .without<engine::Children>())
        roots.push_back(e);
    for (Entity r : roots) visit(w, r, true, answers);
    for (auto [e, visible] : answers) {
        if (auto m = w.get_mut<InheritedVisibility>(e)) m.set_if_changed({visible});
        else w.insert(e, InheritedVisibility{visible});
    }
}

void propagate_visibility_system(World& w) { propagate_visibility(w); }

}  // namespace render
