/*
 * Keeps layout current step by step: update gathers the entities whose inputs were written since
 * the last step, climbs from each to its topmost node and hands those roots to lay_out_root. There
 * build_tree flattens the hierarchy into indices, compute sizes it and calls back into
 * TextMeasurer for texts, and a parent-first pass turns relative boxes into window positions,
 * clips and placed glyphs. State carries the tick, viewport, font generation and root members over
 * to the next step's comparisons. rebuild_stack has to come last, because transforms pivot on the
 * centres the layout has just written.
 */
#include "ui/layout/system.h"

#include "ui/decoration.h"
#include "ui/layout/flex.h"
#include "ui/text/pipeline.h"

#include <engine/assets.h>
#include <engine/query.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace ui::layout {

namespace {

using engine::Entity;
using engine::World;

// Calls fn with the entity index of every T written after `since`.
template <class T, class F>
void changed_since(World& w, std::uint64_t since, F&& fn) {
    auto* s = w.find_storage<T>();
    if (!s) return;
    for (std::uint32_t idx : s->ordered())
        if (s->changed_tick(s->slot(idx)) > since) fn(idx);
}

bool is_node(World& w, Entity e) { return w.contains<Node>(e); }

// Stops at the first parent that is no node, the same place where build_tree cuts. With node A
// above plain entity B above node C, C is a root of its own.
Entity root_of(World& w, Entity e) {
    for (;;) {
        Entity p = w.parent(e);
        if (p.is_null() || !is_node(w, p)) return e;
        e = p;
    }
}

// Translates compute's leaf indices back to entities. It holds a reference to the entity list,
// which must stay in tree order and unchanged while compute runs.
class TextMeasurer final : public Measurer {
public:
    TextMeasurer(World& w, text::TextPipeline& p, const std::vector<Entity>& entities, float scale)
        : w_(w), p_(p), entities_(entities), scale_(scale),
          assets_(w.get_resource<engine::Assets<text::Font>>()), server_(w.get_resource<engine::AssetServer>()) {}

    Measured measure(std::uint32_t leaf, float max_width, bool min_content) override {
        Entity e = entities_[leaf];
        const text::ShapedText* s = shaped(e);
        // Text that cannot be shaped takes no room, and its baseline stays NaN, meaning none.
        if (!s) return {0, 0};
        const text::TextLayout* tl = w_.get<text::TextLayout>(e);
        text::TextLayout layout = tl ? *tl : text::TextLayout{};
        // Text that never breaks ignores both limits, so its narrowest width is its full line.
        // Otherwise min_content wraps at the widest word and a plain request wraps at max_width.
        float width = layout.linebreak == text::LineBreak::none ? inf : min_content ? s->widest_word : max_width;
        const text::Lines& l = p_.lines(e, width, layout.justify, inf);
        return {l.size.x, l.size.y, l.first_baseline};
    }

    const text::ShapedText* shaped(Entity e) {
        const text::Text* t = w_.get<text::Text>(e);
        if (!t) return nullptr;
        const text::TextFont* f = w_.get<text::TextFont>(e);
        static const text::TextFont plain{};
        return p_.shaped(e, *t, f ? *f : plain, scale_, assets_, server_);
    }

private:
    World& w_;
    text::TextPipeline& p_;
    const std::vector<Entity>& entities_;
    float scale_;
    const engine::Assets<text::Font>* assets_;
    const engine::AssetServer* server_;
};

// The vectors run in parallel: index i is the same node in tree.nodes, entities and parent, and
// the root is index 0.
struct Built {
    Tree tree;
    std::vector<Entity> entities;
    std::vector<std::uint32_t> parent;  // tree index of the parent, UINT32_MAX for the root
};

// For root R with children A and B, and C under A, entities becomes R, A, B, C and child_list 1,
// 2, 3; R gets first_child 0 and count 2, A gets 2 and 1. A parent's index is thus lower than its
// children's. The nodes keep pointers to the styles, not copies, so Node components must stay put
// until lay_out_root is done.
void build_tree(World& w, Entity root, Built& b) {
    b.tree.nodes.clear();
    b.tree.child_list.clear();
    b.entities.clear();
    b.parent.clear();
    // Breadth first, so each node's children sit together in child_list.
    b.entities.push_back(root);
    b.parent.push_back(UINT32_MAX);
    b.tree.nodes.push_back({w.get<Node>(root), 0, 0, w.contains<text::Text>(root)});
    for (std::size_t i = 0; i < b.entities.size(); ++i) {
        TreeNode& tn = b.tree.nodes[i];
        tn.first_child = static_cast<std::uint32_t>(b.tree.child_list.size());
        std::uint32_t count = 0;
        for (Entity c : w.children(b.entities[i])) {
            const Node* n = w.get<Node>(c);
            if (!n) continue;  // a child that is no node cuts its subtree from the layout
            std::uint32_t idx = static_cast<std::uint32_t>(b.entities.size());
            b.entities.push_back(c);
            b.parent.push_back(static_cast<std::uint32_t>(i));
            b.tree.nodes.push_back({n, 0, 0, w.contains<text::Text>(c)});
            b.tree.child_list.push_back(idx);
            ++count;
        }
        // Indexed afresh because the push_back calls above may have moved the vector and left tn
        // dangling.
        b.tree.nodes[i].child_count = count;
    }
}

Sides round_sides(Sides s) { return {std::round(s.left), std::round(s.right), std::round(s.top), std::round(s.bottom)}; }

// Lays out one root and writes what changed; returns the nodes written.
std::size_t lay_out_root(World& w, Entity root, const Viewport& vp, text::TextPipeline& pipeline,
                         std::vector<Entity>& members) {
    // Kept between calls to reuse their memory; build_tree empties the first before filling it.
    static thread_local Built b;
    static thread_local std::vector<Box> boxes;
    build_tree(w, root, b);
    const float scale = vp.ui_scale();
    TextMeasurer measurer(w, pipeline, b.entities, scale);
    compute(b.tree, 0, vp.physical_size, scale, &measurer, boxes);

    std::size_t written = 0;
    std::vector<Vec2> origin(b.entities.size());
    std::vector<Rect> clip(b.entities.size());
    std::vector<std::uint8_t> shown(b.entities.size(), 1);
    members.assign(b.entities.begin(), b.entities.end());
    // Breadth-first order means origin, clip and shown of the parent are already final when a
    // child reads them.
    for (std::size_t i = 0; i < b.entities.size(); ++i) {
        Entity e = b.entities[i];
        const Box& box = boxes[i];
        const std::uint32_t p = b.parent[i];
        ComputedNode cn;
        cn.inverse_scale_factor = 1.0f / scale;
        // Being unshown passes down. Such a node still gets a ComputedNode, with zero size and
        // default values, so no stale box remains.
        if (p != UINT32_MAX && !shown[p]) shown[i] = 0;
        if (!box.laid_out) shown[i] = 0;
        if (shown[i]) {
            Vec2 base{0, 0};
            Rect parent_clip = Rect::everything();
            if (p != UINT32_MAX) {
                base = origin[p];
                parent_clip = clip[p];
                // The parent's scroll position shifts its children.
                const Node& ps = *b.tree.nodes[p].style;
                // Offsets are logical, so an offset of 30 at scale 2 moves the children up by 60
                // pixels. An offset that is not finite is ignored, as it would spoil every
                // position below.
                if (const ScrollPosition* sp = w.get<ScrollPosition>(b.entities[p])) {
                    if (ps.overflow.x == OverflowAxis::scroll && std::isfinite(sp->offset.x)) base.x -= sp->offset.x * scale;
                    if (ps.overflow.y == OverflowAxis::scroll && std::isfinite(sp->offset.y)) base.y -= sp->offset.y * scale;
                }
            }
            // Origins add up unrounded and only the final edges are rounded. Three nested offsets
            // of 0.4 give 1.2 and land on pixel 1; rounding at each level would give 0.
            origin[i] = base + Vec2{box.x, box.y};
            Rect r = round_rect(origin[i], box.width, box.height);
            cn.size = r.size();
            cn.centre = r.centre();
            cn.content_size = {std::round(box.content_size.x), std::round(box.content_size.y)};
            cn.border = round_sides(box.border);
            cn.padding = round_sides(box.padding);
            // A node is cut by its ancestors only; its own overflow goes into clip[i], which its
            // children read.
            cn.clip = parent_clip;
            // What this node clips its children to: its inner box, per axis.
            const Node& s = *b.tree.nodes[i].style;
            // Intersects with the inherited clip on the clipping axes: 0 to 100 from above and an
            // inner box of 40 to 160 leave 40 to 100. An axis left visible passes the parent's
            // range on.
            Rect own = parent_clip;
            Rect inner = cn.inner_rect();
            if (s.overflow.clips_x()) own.min.x = std::max(own.min.x, inner.min.x), own.max.x = std::min(own.max.x, inner.max.x);
            if (s.overflow.clips_y()) own.min.y = std::max(own.min.y, inner.min.y), own.max.y = std::min(own.max.y, inner.max.y);
            clip[i] = own;
        }
        if (auto m = w.get_mut<ComputedNode>(e)) {
            // The stack index belongs to rebuild_stack. Carrying it over keeps the comparison to
            // what layout computes; otherwise an unmoved node at index 5 would count as changed
            // and drop to 0.
            cn.stack_index = m.read().stack_index;
            if (m.set_if_changed(cn)) ++written;
        } else {
            w.insert(e, cn);
            ++written;
        }
        if (b.tree.nodes[i].measured) {
            // Stays empty for text that is not shown or cannot be shaped, which replaces glyphs
            // left from an earlier step.
            text::TextLayoutInfo info;
            if (shown[i] && measurer.shaped(e)) {
                const text::TextLayout* tl = w.get<text::TextLayout>(e);
                text::TextLayout layout = tl ? *tl : text::TextLayout{};
                float cw = std::max(0.0f, cn.content_rect().width());
                // Lines break at the width the layout measured them in, not
                // at the rounded box: a text sized to fit one line would
                // otherwise wrap when its box rounds down by a fraction.
                const float laid = box.width - box.padding.left - box.padding.right - box.border.left - box.border.right;
                // With a measured width of 80.4 and a rounded box of 80, lines still break at
                // 80.4. The lines are asked for again because compute may have last measured this
                // text at another width.
                float width = layout.linebreak == text::LineBreak::none ? inf : std::max({0.0f, cw, laid});
                info = pipeline.place(e, pipeline.lines(e, width, layout.justify, cw));
            }
            if (auto m = w.get_mut<text::TextLayoutInfo>(e)) m.set_if_changed(std::move(info));
            else w.insert(e, std::move(info));
        }
    }
    return written;
}

}  // namespace

void update(World& w, engine::Local<State> state_param) {
    State& st = *state_param;
    auto& stats = *w.resource_mut<LayoutStats>();
    stats.roots_laid_out = 0;
    stats.nodes_written = 0;
    const std::uint64_t since = st.last_tick;
    Viewport vp = w.has<Viewport>() ? w.resource<Viewport>() : Viewport{};
    auto& pipeline = *w.resource_mut<text::TextPipeline>();
    // The scale and the settled fonts come before the generation is compared below, so a font that
    // settles now triggers the full layout in this same step.
    pipeline.set_scale(vp.ui_scale());
    pipeline.fonts.poll_settled(w.get_resource<engine::Assets<text::Font>>(), w.get_resource<engine::AssetServer>());

    // These inputs reach every root, so the scans for single changes are skipped when one of them
    // differs.
    bool everything = st.first || !(vp == st.viewport) || pipeline.fonts.generation() != st.font_generation;
    std::set<std::uint32_t> dirty;  // root entity indices
    std::vector<std::uint32_t> touched;
    auto touch = [&](std::uint32_t idx) { touched.push_back(idx); };
    if (!everything) {
        changed_since<Node>(w, since, touch);
        changed_since<text::Text>(w, since, touch);
        changed_since<text::TextFont>(w, since, touch);
        changed_since<text::TextLayout>(w, since, touch);
        changed_since<ImageNode>(w, since, touch);
        changed_since<ScrollPosition>(w, since, touch);
        changed_since<engine::Parent>(w, since, touch);
        changed_since<engine::Children>(w, since, touch);
    }
    bool restack = everything;
    for (std::uint32_t idx : touched) {
        if (!w.index_alive(idx)) continue;
        Entity e = w.entity_at(idx);
        // Hierarchy components also sit on entities outside the interface.
        if (!is_node(w, e)) continue;
        // The set folds many changes under one root into a single layout.
        dirty.insert(root_of(w, e).index);
    }
    // A root whose node went, or that lost one of its nodes, or stopped
    // being a root. Nodes only go with a change to some hierarchy or a
    // smaller node store, so an idle frame skips the walk.
    auto* node_store = w.find_storage<Node>();
    const std::size_t node_count = node_store ? node_store->size() : 0;
    const bool shape_may_change = everything || !touched.empty() || node_count != st.node_count;
    // A removed node leaves no written component behind to find, but it makes the store smaller.
    st.node_count = node_count;
    for (auto it = st.roots.begin(); shape_may_change && it != st.roots.end();) {
        Entity root = it->second.first;
        bool gone = !is_node(w, root);
        // A root that was put under another node is dropped here and gets laid out as part of the
        // new root's tree.
        bool changed = gone || root_of(w, root) != root;
        if (!changed)
            for (Entity m : it->second.second)
                if (!is_node(w, m)) {
                    changed = true;
                    if (!w.alive(m)) pipeline.forget(m);
                    break;
                }
        if (changed) {
            restack = true;
            if (!gone && root_of(w, root) == root) dirty.insert(root.index);
            it = st.roots.erase(it);
        } else {
            ++it;
        }
    }

    // Roots: every node whose parent is no node.
    if (auto* nodes = shape_may_change ? node_store : nullptr) {
        // lay_out_root inserts ComputedNode and TextLayoutInfo but no Node, so the store walked
        // here does not change underneath the loop.
        for (std::uint32_t idx : nodes->ordered()) {
            Entity e = w.entity_at(idx);
            Entity p = w.parent(e);
            if (!p.is_null() && is_node(w, p)) continue;
            // The last test catches new roots, including a node whose parent has stopped being a
            // node.
            if (everything || dirty.count(idx) || !st.roots.count(idx)) {
                std::vector<Entity> members;
                stats.nodes_written += lay_out_root(w, e, vp, pipeline, members);
                st.roots[idx] = {e, std::move(members)};
                ++stats.roots_laid_out;
                restack = true;
            }
        }
    }
    if (stats.roots_laid_out) ++stats.steps_with_work;

    // These four components alter order, visibility or transform but no box, so they call for a
    // new stack without a new layout.
    if (!restack) {
        auto any = [&](auto tag) {
            using T = typename decltype(tag)::type;
            bool found = false;
            changed_since<T>(w, since, [&](std::uint32_t) { found = true; });
            return found;
        };
        restack = any(std::type_identity<ZIndex>{}) || any(std::type_identity<GlobalZIndex>{}) ||
                  any(std::type_identity<Visibility>{}) || any(std::type_identity<UiTransform>{});
    }
    if (restack) rebuild_stack(w);

    st.first = false;
    st.viewport = vp;
    st.font_generation = pipeline.fonts.generation();
    st.last_tick = w.tick();
}

// Works in two passes. The first goes down from each root to settle inherited visibility and
// transforms and to collect stacking contexts; the second walks the sorted contexts and emits
// entries. Both use explicit stacks instead of recursion, so depth costs no call stack.
void rebuild_stack(World& w) {
    auto stack_mut = w.resource_mut<UiStack>();
    UiStack& stack = stack_mut.get();
    stack.entries.clear();
    stack.slot.assign(w.index_bound(), 0);
    auto* nodes = w.find_storage<Node>();
    if (!nodes) return;
    const float scale = w.has<Viewport>() ? w.resource<Viewport>().ui_scale() : 1.0f;

    // Per node, in tree order: shown, transform, stacking context.
    struct Info {
        bool visible = true;
        Affine2 transform;
        std::uint32_t order = 0;
    };
    std::vector<Info> info(w.index_bound());
    struct Context {
        std::int32_t global, local;
        std::uint32_t order;
        Entity entity;
    };
    std::vector<Context> contexts;
    std::uint32_t order = 0;

    auto node_z = [&](Entity e) {
        const ZIndex* z = w.get<ZIndex>(e);
        return z ? z->value : 0;
    };
    std::vector<std::pair<Entity, Info>> todo;
    for (std::uint32_t idx : nodes->ordered()) {
        Entity e = w.entity_at(idx);
        Entity p = w.parent(e);
        if (!p.is_null() && is_node(w, p)) continue;
        todo.push_back({e, Info{}});
        while (!todo.empty()) {
            // Copied, not referenced, since pop_back destroys the element.
            auto [cur, parent_info] = todo.back();
            todo.pop_back();
            const Node* n = w.get<Node>(cur);
            // Nothing below is pushed, so the whole subtree is absent from the stack, even a
            // descendant with its own GlobalZIndex.
            if (!n || n->display == Display::none) continue;
            Info in;
            const Visibility* v = w.get<Visibility>(cur);
            // A hidden ancestor wins: no descendant can show itself again. Hidden nodes still get
            // an entry, marked not visible.
            in.visible = parent_info.visible && !(v && *v == Visibility::hidden);
            in.transform = parent_info.transform;
            if (const UiTransform* t = w.get<UiTransform>(cur); t && !(*t == UiTransform{})) {
                const ComputedNode* cn = w.get<ComputedNode>(cur);
                Vec2 c = cn ? cn->centre : Vec2{};
                // Applied from right to left: centre to the origin, scale, rotate, then back with
                // the translation. With centre (100, 50) and scale 2, point (110, 50) goes to (10,
                // 0), (20, 0) and finally (120, 50).
                Affine2 local = Affine2::translate(c + t->translation * scale) * Affine2::rotate(t->rotation) *
                                Affine2::scale(t->scale) * Affine2::translate(Vec2{} - c);
                in.transform = in.transform * local;
            }
            in.order = order++;
            info[cur.index] = in;
            const GlobalZIndex* gz = w.get<GlobalZIndex>(cur);
            // A root without GlobalZIndex counts as global 0. The node's ZIndex then ranks it
            // among contexts of equal global z, and tree order settles ties.
            if (cur == e || gz) contexts.push_back({gz ? gz->value : 0, node_z(cur), in.order, cur});
            auto kids = w.children(cur);
            // Pushed in reverse so that the first child is popped first and order follows the
            // tree.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back({*it, in});
        }
    }
    // Compared as integers, never by subtraction: the extremes occur.
    std::stable_sort(contexts.begin(), contexts.end(), [](const Context& a, const Context& b) {
        if (a.global != b.global) return a.global < b.global;
        if (a.local != b.local) return a.local < b.local;
        return a.order < b.order;
    });
    std::vector<Entity> kids;
    for (const Context& ctx : contexts) {
        std::vector<Entity> walk{ctx.entity};
        while (!walk.empty()) {
            Entity cur = walk.back();
            walk.pop_back();
            const Info& in = info[cur.index];
            // A parent is emitted before its children, so even a negative ZIndex cannot put a
            // child beneath its parent.
            stack.entries.push_back({cur, in.visible, in.transform});
            stack.slot[cur.index] = static_cast<std::uint32_t>(stack.entries.size());
            kids.clear();
            for (Entity c : w.children(cur)) {
                const Node* n = w.get<Node>(c);
                // A child with GlobalZIndex has its own context and would otherwise be listed
                // twice.
                if (!n || n->display == Display::none || w.contains<GlobalZIndex>(c)) continue;
                kids.push_back(c);
            }
            // Stable, so equal siblings keep tree order: A, B, C with z 1, 0, 0 come out as B, C,
            // A, each followed by its own subtree before the next.
            std::stable_sort(kids.begin(), kids.end(), [&](Entity a, Entity b) { return node_z(a) < node_z(b); });
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) walk.push_back(*it);
        }
    }
    for (std::size_t i = 0; i < stack.entries.size(); ++i) {
        if (auto m = w.get_mut<ComputedNode>(stack.entries[i].entity)) {
            // Read first, so that an unchanged index asks for no write access. Nodes without an
            // entry keep their old index.
            if (m.read().stack_index != i) m.get().stack_index = static_cast<std::uint32_t>(i);
        }
    }
}

}  // namespace ui::layout
