/*
 * Turns the laid-out nodes of the interface into a flat list of draw items, walking the stack in
 * its order. For each visible node it copies a shared base item and appends its parts from shadows
 * up to text, so the list order within a node is fixed by the order of the blocks. Gradients live
 * in a side list that items refer to by index. The result replaces the stored list only when its
 * contents differ, with a higher version.
 */
#include "ui/draw_list.h"

#include "ui/layout/system.h"
#include "ui/text/atlas.h"
#include "ui/text/text.h"

#include <cmath>

namespace ui {

using engine::Entity;

// The diagonals use 0.71, about one over the square root of two, so all eight copies lie at nearly
// the same distance.
const Vec2 outline_directions[8] = {{1, 0},       {-1, 0},     {0, 1},       {0, -1},
                                    {0.71f, 0.71f}, {-0.71f, 0.71f}, {0.71f, -0.71f}, {-0.71f, -0.71f}};

namespace {

// The window-space bounds of a rectangle under a transform.
Rect bounds(const Rect& r, const Affine2& t) {
    if (t.is_identity()) return r;
    // All four corners are needed, since a rotation can make any of them the outermost.
    Vec2 c[4] = {t.apply(r.min), t.apply({r.max.x, r.min.y}), t.apply(r.max), t.apply({r.min.x, r.max.y})};
    Rect out{c[0], c[0]};
    for (const Vec2& p : c) {
        out.min.x = std::min(out.min.x, p.x), out.min.y = std::min(out.min.y, p.y);
        out.max.x = std::max(out.max.x, p.x), out.max.y = std::max(out.max.y, p.y);
    }
    return out;
}

// Gives physical pixels. Percentages are taken of the reference, which is physical already and so
// not scaled; automatic and non-finite values count as 0.
float px(Val v, float scale, float ref = 0) {
    if (v.kind == Val::Kind::px) return std::isfinite(v.value) ? v.value * scale : 0;
    if (v.kind == Val::Kind::percent) return std::isfinite(v.value) ? v.value / 100.0f * ref : 0;
    return 0;
}

// Appends one item per glyph. The copied base carries the node, clip and transform, so shadow,
// outline and glyph passes differ only in kind, shift and colour.
void glyph_items(std::vector<DrawItem>& out, const DrawItem& base, DrawKind kind, const text::TextLayoutInfo& info,
                 Vec2 origin, Vec2 shift, Color color) {
    constexpr float page = float(text::GlyphAtlas::page_size);
    for (const auto& g : info.glyphs) {
        DrawItem it = base;
        it.kind = kind;
        it.rect = {origin + g.rect.min + shift, origin + g.rect.max + shift};
        // Atlas rectangles are divided by the page size to give texture coordinates as fractions
        // of the page.
        it.uv = {{g.atlas.min.x / page, g.atlas.min.y / page}, {g.atlas.max.x / page, g.atlas.max.y / page}};
        it.color = color;
        it.texture = g.page;
        out.push_back(it);
    }
}

}  // namespace

void build_draw_list(engine::World& w, DrawList& out) {
    // Cleared before the early return, so a world without a camera or stack yields an empty list
    // and not the previous one.
    out.items.clear();
    out.gradients.clear();
    bool camera = false;
    if (auto* cams = w.find_storage<UiCamera>()) camera = cams->size() > 0;
    if (!camera || !w.has<UiStack>()) return;
    const UiStack& stack = w.resource<UiStack>();
    const float scale = w.has<Viewport>() ? w.resource<Viewport>().ui_scale() : 1.0f;
    const MaterialKinds* kinds = w.get_resource<MaterialKinds>();
    const MaterialRecords* records = w.get_resource<MaterialRecords>();

    for (const UiStack::Entry& en : stack.entries) {
        if (!en.visible) continue;
        const Entity e = en.entity;
        const ComputedNode* cn = w.get<ComputedNode>(e);
        // The negated comparisons also drop nodes whose size is NaN.
        if (!cn || !(cn->size.x > 0) || !(cn->size.y > 0)) continue;
        const Rect rect = cn->rect();
        // The transformed bounds are used only for this test; the item keeps the plain rectangle
        // and carries the transform beside it.
        if (bounds(rect, en.transform).intersect(cn->clip).empty()) continue;

        DrawItem base;
        base.node = e;
        base.rect = rect;
        base.clip = cn->clip;
        base.transform = en.transform;
        if (const BorderRadius* br = w.get<BorderRadius>(e)) base.radii = resolve_radius(*br, cn->size, scale);

        if (const BoxShadow* bs = w.get<BoxShadow>(e)) {
            for (const ShadowStyle& s : bs->shadows) {
                if (!(s.color.a > 0)) continue;
                DrawItem it = base;
                it.kind = DrawKind::box_shadow;
                // Percentages of spread, blur and the horizontal offset refer to the width, those
                // of the vertical offset to the height.
                float spread = px(s.spread, scale, cn->size.x);
                Vec2 off{px(s.x_offset, scale, cn->size.x), px(s.y_offset, scale, cn->size.y)};
                it.rect = {rect.min + off - Vec2{spread, spread}, rect.max + off + Vec2{spread, spread}};
                // A negative spread can use up the whole box: a width of 100 grows to 120 with a
                // spread of 10, but nothing is left at -60.
                if (it.rect.empty()) continue;
                // Corners grow with the spread, so a square corner under a spread of 10 gets a
                // radius of 10; a negative spread stops at 0.
                for (float& r : it.radii) r = std::max(0.0f, r + spread);
                it.blur = std::max(0.0f, px(s.blur, scale, cn->size.x));
                it.color = s.color;
                out.items.push_back(it);
            }
        }
        if (const BackgroundColor* bg = w.get<BackgroundColor>(e); bg && bg->color.a > 0) {
            DrawItem it = base;
            it.kind = DrawKind::background;
            it.color = bg->color;
            out.items.push_back(it);
        }
        // The first lookup that finds a material wins, so the order of the registered kinds
        // matters. A node with a material skips its gradients even while that material cannot be
        // drawn yet.
        MaterialRef material;
        if (kinds)
            for (const auto& lookup : kinds->lookups)
                if ((material = lookup(w, e))) break;
        if (material) {
            // The default handle, and a material not yet in its store, draw nothing.
            if (records && records->get(material)) {
                DrawItem it = base;
                it.kind = DrawKind::material;
                it.material = material;
                out.items.push_back(it);
            }
        } else if (const BackgroundGradient* gr = w.get<BackgroundGradient>(e)) {
            for (const LinearGradient& g : gr->gradients) {
                GradientDraw gd;
                gd.angle = std::isfinite(g.angle) ? g.angle : 0;
                gd.length = gradient_line_length(gd.angle, cn->size);
                gd.space = g.space;
                gd.stops = resolve_stops(g.stops, gd.length, scale);
                // Skipped before anything is pushed, so an unusable gradient takes no index.
                if (gd.stops.empty()) continue;
                DrawItem it = base;
                it.kind = DrawKind::gradient;
                // The index is the size before the push. An index stays valid when the vector
                // grows, which a pointer would not.
                it.gradient = static_cast<std::uint32_t>(out.gradients.size());
                out.gradients.push_back(std::move(gd));
                out.items.push_back(it);
            }
        }
        if (const BorderColor* bc = w.get<BorderColor>(e); bc && bc->color.a > 0) {
            const Sides& b = cn->border;
            // One side with a width is enough; the item carries all four.
            if (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0) {
                DrawItem it = base;
                it.kind = DrawKind::border;
                it.color = bc->color;
                it.border = b;
                out.items.push_back(it);
            }
        }
        if (const ImageNode* img = w.get<ImageNode>(e); img && img->image != 0 && img->color.a > 0) {
            DrawItem it = base;
            it.kind = DrawKind::image;
            it.image = img->image;
            it.color = img->color;
            out.items.push_back(it);
        }
        if (const text::TextLayoutInfo* info = w.get<text::TextLayoutInfo>(e); info && !info->glyphs.empty()) {
            const text::TextColor* tc = w.get<text::TextColor>(e);
            const Color color = tc ? tc->color : Color::white();
            // Glyph rectangles are relative to the content box, so padding and border shift the
            // text with it.
            const Vec2 origin = cn->content_rect().min;
            DrawItem glyph_base = base;
            // The rounded corners belong to the node's box and must not be applied to every glyph.
            glyph_base.radii = {};
            if (const text::TextShadow* sh = w.get<text::TextShadow>(e); sh && sh->color.a > 0)
                glyph_items(out.items, glyph_base, DrawKind::text_shadow, *info, origin, sh->offset * scale, sh->color);
            // Below an alpha of 0.02 the eight extra copies of each glyph are left out. At a text
            // alpha of 0.5, an opaque outline is drawn at 0.25.
            if (const text::TextOutline* ol = w.get<text::TextOutline>(e); ol && color.a >= 0.02f) {
                // A fading text loses its outline faster than its glyphs.
                Color oc = ol->color.with_alpha(ol->color.a * color.a * color.a);
                if (oc.a > 0)
                    for (const Vec2& d : outline_directions)
                        glyph_items(out.items, glyph_base, DrawKind::outline, *info, origin, d * (ol->width * scale), oc);
            }
            // Appended last, so the glyphs follow their own shadow and outline in the list.
            if (color.a > 0) glyph_items(out.items, glyph_base, DrawKind::glyph, *info, origin, {0, 0}, color);
        }
    }
}

// Builds into a separate list first, so that the stored one can be compared and left alone when
// nothing changed.
void extract_draw_list(engine::World& w) {
    DrawList next;
    build_draw_list(w, next);
    auto list = w.resource_mut<DrawList>();
    if (list.read().same_contents(next)) return;
    // The old version must be read before the move below overwrites it.
    next.version = list.read().version + 1;
    list.get() = std::move(next);
}

}  // namespace ui
