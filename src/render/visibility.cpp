// The visibility propagation visits only what may have changed since its
// last run: entities whose Visibility was set, added or removed, whose
// parent was set or removed, that became drawable, or whose answer someone
// else wrote; and below them only as far as an answer really changes.
// As for any system, a change counts when its tick is newer than the last
// run: a caller outside the app's schedules advances the tick between its
// changes and the next run.
#include "render/components.h"
#include "render/overlay.h"

#include <utility>
#include <vector>

namespace render {

using engine::Entity;
using engine::World;

namespace {

// What one run keeps for the next, so that a frame allocates nothing once
// these have grown.
struct VisibilityPropagation {
    // Marks by entity index, all clear between runs: the entity's answer is
    // out of date, or one below it is.
    static constexpr std::uint8_t dirty = 1, dirty_below = 2;
    struct Item {
        Entity e;
        bool parent_visible;
        bool parent_changed;
    };
    std::uint64_t last_run = 0;
    std::vector<Entity> changed;
    std::vector<Entity> tops;  // the root of each tree holding a mark
    std::vector<std::uint8_t> marks;
    std::vector<Item> stack;
    std::vector<std::uint32_t> removed;
};

struct Stores {
    engine::detail::Storage<Visibility>* own;
    engine::detail::Storage<InheritedVisibility>* answers;
    engine::detail::Storage<Mesh3d>* meshes;
    engine::detail::Storage<OverlayQuad>* quads;
    engine::detail::Storage<PointLight>* lights;

    explicit Stores(World& w)
        : own(w.find_storage<Visibility>()), answers(w.find_storage<InheritedVisibility>()),
          meshes(w.find_storage<Mesh3d>()), quads(w.find_storage<OverlayQuad>()),
          lights(w.find_storage<PointLight>()) {}

    // Whatever can be drawn gets the answer, so that a hidden ancestor hides
    // it even when it carries no Visibility of its own.
    bool drawable(std::uint32_t i) const {
        return (own && own->contains(i)) || (answers && answers->contains(i)) || (meshes && meshes->contains(i)) ||
               (quads && quads->contains(i)) || (lights && lights->contains(i));
    }
};

void note_if_alive(World& w, std::vector<Entity>& out, std::uint32_t index) {
    if (w.index_alive(index)) out.push_back(w.entity_at(index));
}

enum class Since { added, changed };

// Entities of a store whose component was added, or written (which an
// addition counts as), since `last`.
template <class T>
void note_newer(World& w, engine::detail::Storage<T>* s, Since what, std::uint64_t last, std::vector<Entity>& out) {
    if (!s) return;
    for (std::uint32_t slot = 0; slot < s->size(); ++slot)
        if ((what == Since::added ? s->added_tick(slot) : s->changed_tick(slot)) > last)
            out.push_back(w.entity_at(s->index_at(slot)));
}

// Marks e dirty and its ancestors dirty below, noting its root once.
void mark(World& w, VisibilityPropagation& p, Entity e) {
    std::uint8_t& own = p.marks[e.index];
    const bool chain_marked = own != 0;
    own |= VisibilityPropagation::dirty;
    if (chain_marked) return;
    for (Entity at = e;;) {
        const Entity up = w.parent(at);
        if (up.is_null()) {
            p.tops.push_back(at);
            return;
        }
        std::uint8_t& above = p.marks[up.index];
        const bool seen = above != 0;
        above |= VisibilityPropagation::dirty_below;
        if (seen) return;
        at = up;
    }
}

// Walks down from a root along the marks, answering the dirty entities and
// those whose parent's answer changed; an answer that stays the same stops
// the walk below it except for marked children.
void descend(World& w, const Stores& s, VisibilityPropagation& p, Entity root) {
    p.stack.push_back({root, true, false});
    while (!p.stack.empty()) {
        const VisibilityPropagation::Item it = p.stack.back();
        p.stack.pop_back();
        const std::uint32_t i = it.e.index;
        const std::uint8_t marks = std::exchange(p.marks[i], std::uint8_t{0});
        const Visibility* v = s.own ? s.own->get(i) : nullptr;
        bool visible = it.parent_visible;
        if (v && *v == Visibility::visible) visible = true;
        if (v && *v == Visibility::hidden) visible = false;
        bool changed = false;
        if (it.parent_changed || (marks & VisibilityPropagation::dirty)) {
            // Without an answer of its own that this propagation wrote, what
            // the children were given is unknown: they are all answered again.
            changed = true;
            const std::uint32_t slot = s.answers ? s.answers->slot(i) : engine::detail::absent;
            if (slot != engine::detail::absent) {
                InheritedVisibility& answer = s.answers->at_slot(slot);
                const bool known = s.answers->changed_tick(slot) <= p.last_run;
                changed = !known || answer.visible != visible;
                if (answer.visible != visible) {
                    answer.visible = visible;
                    s.answers->mark_changed(slot, w.tick());
                }
            } else if (s.drawable(i)) {
                w.insert(it.e, InheritedVisibility{visible});
            }
        }
        for (Entity c : w.children(it.e))
            if (changed || p.marks[c.index]) p.stack.push_back({c, visible, changed});
    }
}

}  // namespace

void propagate_visibility(World& w) {
    w.init_resource<VisibilityPropagation>();
    VisibilityPropagation& p = w.resource_slot<VisibilityPropagation>()->value;
    // Removals leave no change tick: the stores note them for this reader.
    // Before the first run there is nothing to catch up: it answers all.
    auto& own_store = w.storage<Visibility>();
    auto& parents = w.storage<engine::Parent>();
    own_store.note_removals();
    parents.note_removals();
    const std::uint64_t last = p.last_run;

    // The entities to answer again.
    own_store.take_removed(p.removed);
    for (std::uint32_t i : p.removed) note_if_alive(w, p.changed, i);
    parents.take_removed(p.removed);
    for (std::uint32_t i : p.removed) note_if_alive(w, p.changed, i);
    // Set or replaced parents are written through the store, so they count
    // as added or changed.
    note_newer(w, &parents, Since::changed, last, p.changed);
    note_newer(w, &own_store, Since::changed, last, p.changed);
    note_newer(w, w.find_storage<InheritedVisibility>(), Since::changed, last, p.changed);
    note_newer(w, w.find_storage<Mesh3d>(), Since::added, last, p.changed);
    note_newer(w, w.find_storage<OverlayQuad>(), Since::added, last, p.changed);
    note_newer(w, w.find_storage<PointLight>(), Since::added, last, p.changed);

    if (!p.changed.empty()) {
        if (p.marks.size() < w.index_bound()) p.marks.resize(w.index_bound(), 0);
        for (Entity e : p.changed) mark(w, p, e);
        // Inserting an answer may make its store: found after the marks.
        w.storage<InheritedVisibility>();
        const Stores stores(w);
        for (Entity root : p.tops) descend(w, stores, p, root);
        p.tops.clear();
        p.changed.clear();
    }
    p.last_run = w.tick();
}

void propagate_visibility_system(World& w) { propagate_visibility(w); }

}  // namespace render
