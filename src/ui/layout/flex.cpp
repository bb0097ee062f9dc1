/*
 * Lays out a tree of flex nodes into boxes whose x and y count from the parent's corner. The free
 * compute measures the root without writing, then runs it again with place set. Engine::compute is
 * the cached entry of the recursion and Engine::flex does the work, calling back into compute for
 * each child it has to size. A run without place leaves the boxes alone, so a node can be measured
 * under several constraints; the placing run goes from parent to child, and the parent sets the
 * child's position. NaN means a size that is not given, infinity means unlimited room.
 */
#include "ui/layout/flex.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace ui::layout {

namespace {

// Arithmetic on NaN stays NaN, so a size derived from an unknown one remains unknown until content
// settles it.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Infinity counts as undefined too: an unlimited maximum clamps nothing, and unlimited room is
// never taken for a size.
bool defined(float v) { return std::isfinite(v); }
// Cache keys hold NaN, which is not equal to itself; without the second test a key with an unknown
// size would never match.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// max wins over min when they cross, as min does in CSS: clamp to max first.
float clamp_size(float v, float lo, float hi) {
    // An unknown size stays unknown, so a minimum alone does not make it definite. For a known
    // one, v 100 with lo 80 and hi 60 drops to 60, then rises to 80.
    if (!defined(v)) return v;
    if (defined(hi)) v = std::min(v, hi);
    if (defined(lo)) v = std::max(v, lo);
    return v;
}

// Border-box sizes the caller has fixed. flex takes them as they are, without applying the node's
// own minimum and maximum, so the caller clamps first where that matters.
struct Known {
    float w = nan, h = nan;
};
// The room offered to a node: margins are already taken off, padding and border are not.
struct Space {
    float w = inf, h = inf;
    bool min_w = false;     // measuring the narrowest width
    bool baseline = false;  // the caller aligns by the baseline
};
// Width and height include padding and border; the baseline counts from the top of the border box
// and is NaN when nothing supplies one.
struct Result {
    float w = 0, h = 0, baseline = nan;
};

// One remembered measurement. The key must hold every input that can change the result, including
// pw and ph, the references for percentages; an input added to compute but not here would return
// stale sizes.
struct CacheEntry {
    Known known;
    Space space;
    float pw = nan, ph = nan;
    Result result;
    bool used = false;
};

// Working state of one in-flow child during a flex call. Sizes are border-box with margins kept
// apart. On the main axis basis is the starting size, hyp is basis after clamping, and target is
// the size after growing or shrinking.
struct Item {
    std::uint32_t id = 0;
    const Node* s = nullptr;
    float ml = 0, mr = 0, mt = 0, mb = 0;
    float basis = 0, min_main = 0, max_main = inf, hyp = 0, target = 0;
    float cross = 0, min_cross = 0, max_cross = inf;
    float cross_style = nan;
    // known_cross is the cross size the content was measured with; the cross step compares against
    // it to decide whether that measurement still holds. mm and mc are the margin sums on the main
    // and cross axes.
    float known_cross = nan, main_style = nan, mm = 0, mc = 0;
    bool min_pending = false;  // the automatic minimum, measured only when it can matter
    bool want_baseline = false;
    bool content_measured = false;  // content is the base size measured from the content
    Result content;
    bool frozen = false;
    bool stretch = false;
    AlignSelf align = AlignSelf::start;
    float baseline = nan;
    float main_pos = 0, cross_pos = 0;
    float margin_main() const { return 0; }
};

// A half-open range of indices into the items of the same flex call; begin equals end when a
// container has no in-flow children.
struct Line {
    std::size_t begin = 0, end = 0;
    float cross = 0, cross_pos = 0;
    float max_above = 0;  // baseline alignment: the tallest part above the baseline
};

// Lives for one layout. The cache key names neither tree, scale nor measurer, so an engine must
// not be kept once one of them changes.
class Engine {
public:
    Engine(const Tree& t, float scale, Measurer* m, std::vector<Box>& boxes)
        : tree_(t), scale_(scale), measurer_(m), boxes_(boxes) {
        // The cache is one flat array: node i owns eight entries from i * 8, so node 3 has 24 to
        // 31.
        cache_.assign(t.nodes.size() * cache_ways, {});
        next_.assign(t.nodes.size(), 0);
    }

    Result compute(std::uint32_t i, Known known, Space space, float pw, float ph, bool place);

private:
    // A percentage is not multiplied by the scale, because its reference is already scaled: 10 px
    // at scale 2 gives 20, 50 percent of 300 gives 150. Auto, or a percentage of an unknown size,
    // gives NaN.
    float res(Val v, float ref) const {
        switch (v.kind) {
            case Val::Kind::px: return v.value * scale_;
            case Val::Kind::percent: return defined(ref) ? ref * v.value / 100.0f : nan;
            default: return nan;
        }
    }
    // For margins, padding, borders and gaps, where unknown counts as nothing. An auto margin is
    // therefore 0 and takes up no free space.
    float res0(Val v, float ref) const {
        float r = res(v, ref);
        return defined(r) ? r : 0;
    }
    // One reference serves all four sides; the callers pass a width, so vertical percentages
    // follow the width as well.
    Sides sides(const UiRectVal& r, float ref) const {
        return {res0(r.left, ref), res0(r.right, ref), res0(r.top, ref), res0(r.bottom, ref)};
    }
    Result flex(std::uint32_t i, Known known, Space space, float pw, float ph, bool place);
    void place_absolute(std::uint32_t c, const Node& parent, float W, float H, Sides b, Sides p, bool row, bool reverse);
    // Resets the whole subtree, since a skipped node's children get no placing call of their own.
    void hide(std::uint32_t i) {
        boxes_[i] = Box{};
        const TreeNode& n = tree_.nodes[i];
        for (std::uint32_t k = 0; k < n.child_count; ++k) hide(tree_.child_list[n.first_child + k]);
    }

    const Tree& tree_;
    float scale_;
    Measurer* measurer_;
    std::vector<Box>& boxes_;
    // A node is measured under a few different constraints per layout
    // (base size, automatic minimum, cross size, final): keeping them all
    // keeps the work linear in the depth of the tree.
    static constexpr std::size_t cache_ways = 8;
    // Each recursion depth has its own lists, because a parent is still walking its items while
    // its children run flex. The deque matters: a vector would move the elements on growth and
    // leave the outer calls with dangling references.
    struct Scratch {
        std::vector<Item> items;
        std::vector<std::uint32_t> absolutes;
        std::vector<Line> lines;
    };
    std::deque<Scratch> scratch_;  // references stay valid as it grows
    std::size_t depth_ = 0;
    std::vector<CacheEntry> cache_;
    // Per node, the cache slot to write next; it wraps from 7 to 0, so a ninth result replaces the
    // oldest.
    std::vector<std::uint8_t> next_;
};

// Normalises the constraints, answers from a shortcut or the cache where it can, and otherwise
// runs flex and stores the result. The normalising comes first because the key is compared and
// stored in that form.
Result Engine::compute(std::uint32_t i, Known known, Space space, float pw, float ph, bool place) {
    // A known size makes the space on that axis irrelevant: one cache key.
    if (defined(known.w)) space.w = known.w, space.min_w = false;
    if (defined(known.h)) space.h = known.h;
    // With both sizes fixed the measurement is its own answer. A caller that wants the baseline
    // still has to go through the content.
    if (!place && defined(known.w) && defined(known.h) && !space.baseline) return {known.w, known.h, nan};
    const TreeNode& tn = tree_.nodes[i];
    if (tn.child_count == 0 && !tn.measured) return flex(i, known, space, pw, ph, place);  // cheaper than the cache
    CacheEntry* ways = &cache_[i * cache_ways];
    // Placing never answers from the cache, since flex has to run to write the boxes of the
    // subtree.
    if (!place) {
        for (std::size_t k = 0; k < cache_ways; ++k) {
            const CacheEntry& e = ways[k];
            // Slots fill from 0 upwards, so the first unused one ends the search.
            if (!e.used) break;
            if (same(e.known.w, known.w) && same(e.known.h, known.h) && same(e.space.w, space.w) &&
                same(e.space.h, space.h) && e.space.min_w == space.min_w && e.space.baseline == space.baseline &&
                same(e.pw, pw) && same(e.ph, ph))
                return e.result;
        }
    }
    Result r = flex(i, known, space, pw, ph, place);
    ways = &cache_[i * cache_ways];
    ways[next_[i]] = {known, space, pw, ph, r, true};
    next_[i] = static_cast<std::uint8_t>((next_[i] + 1) % cache_ways);
    return r;
}

// Sizes one node and, with place, writes its subtree. The steps depend on each other in order: own
// sizes, base sizes of the children, lines, the main size, growing and shrinking, cross sizes,
// then positions. Measured nodes and nodes without children return early.
Result Engine::flex(std::uint32_t i, Known known, Space space, float pw, float ph, bool place) {
    const TreeNode& tn = tree_.nodes[i];
    const Node& s = *tn.style;
    const Sides pad = sides(s.padding, pw);
    const Sides bor = sides(s.border, pw);
    const float pbx = pad.left + pad.right + bor.left + bor.right;
    const float pby = pad.top + pad.bottom + bor.top + bor.bottom;
    const float minw = std::max(res(s.min_width, pw), pbx), maxw = res(s.max_width, pw);
    const float minh = std::max(res(s.min_height, ph), pby), maxh = res(s.max_height, ph);

    float w = defined(known.w) ? known.w : clamp_size(res(s.width, pw), minw, maxw);
    float h = defined(known.h) ? known.h : clamp_size(res(s.height, ph), minh, maxh);

    if (tn.measured) {
        Result out;
        // The placing run measures even when both sizes are known, so that the measurer is called
        // with the final width and the box receives its baseline.
        if (!defined(w) || !defined(h) || place) {
            bool min_content = space.min_w && !defined(w);
            // The measurer gets the content width: a known width of 120 with 20 of padding and
            // border offers 100. For the narrowest width it is offered 0 along with the flag.
            float avail = defined(w) ? w - pbx : (min_content ? 0 : space.w - pbx);
            Measured m = measurer_ ? measurer_->measure(i, std::max(0.0f, avail), min_content) : Measured{};
            if (!defined(w)) w = clamp_size(m.width + pbx, minw, maxw);
            if (!defined(h)) h = clamp_size(m.height + pby, minh, maxh);
            // The measurer's baseline is shifted by the top padding and border, to count from the
            // border box as Result requires.
            out.baseline = m.baseline + pad.top + bor.top;
        }
        out.w = w, out.h = h;
        if (place) {
            Box& b = boxes_[i];
            b.width = w, b.height = h, b.border = bor, b.padding = pad, b.baseline = out.baseline;
            b.content_size = {0, 0};
            b.laid_out = true;
            // A measured node gets its size from the measurer alone; its children take no part and
            // are reset.
            for (std::uint32_t k = 0; k < tn.child_count; ++k) hide(tree_.child_list[tn.first_child + k]);
        }
        return out;
    }

    if (tn.child_count == 0) {
        // An empty box: its content is nothing.
        Result out{defined(w) ? w : clamp_size(pbx, minw, maxw), defined(h) ? h : clamp_size(pby, minh, maxh), nan};
        if (place) {
            Box& b = boxes_[i];
            b.width = out.w, b.height = out.h, b.border = bor, b.padding = pad;
            b.content_size = {0, 0};
            b.laid_out = true;
        }
        return out;
    }

    const bool row = s.flex_direction != FlexDirection::column;
    // Sizes and positions are worked out as for a plain row; the mirroring happens only when boxes
    // are placed.
    const bool reverse = s.flex_direction == FlexDirection::row_reverse;
    float inner_w = defined(w) ? std::max(0.0f, w - pbx) : nan;
    float inner_h = defined(h) ? std::max(0.0f, h - pby) : nan;
    // These are references: when the main or cross size is found from content further down,
    // writing it here also fills inner_w or inner_h, which later calls pass on as the children's
    // percentage references.
    float& inner_main = row ? inner_w : inner_h;
    float& inner_cross = row ? inner_h : inner_w;
    // Taken now because inner_cross is filled in later; from then on its being defined no longer
    // tells whether the size was given or came from content.
    const bool cross_definite = defined(inner_cross);
    // A percentage gap of a size still unknown is 0, and it stays 0 after the size has been found
    // from content.
    const float gap_main = res0(row ? s.column_gap : s.row_gap, row ? inner_w : inner_h);
    const float gap_cross = res0(row ? s.row_gap : s.column_gap, row ? inner_h : inner_w);
    // The narrowest width of a row offers no room, so a wrapping row puts each item on its own
    // line and the widest item decides.
    const bool measuring_min = space.min_w && row && !defined(w);
    float avail_main = defined(inner_main) ? inner_main
                       : row ? (measuring_min ? 0 : space.w - pbx)
                             : space.h - pby;
    float avail_cross = defined(inner_cross) ? inner_cross : row ? space.h - pby : space.w - pbx;
    const bool single_line = s.flex_wrap == FlexWrap::no_wrap;

    // Measures an item's content on the main axis. The percentage references it passes may still
    // be NaN, in which case the child's percentages count as not given.
    auto measure_main = [&](const Item& it, bool min_content) {
        Known kn;
        Space sp;
        if (row) {
            kn.h = it.known_cross;
            sp.w = min_content ? 0 : avail_main - it.mm;
            sp.min_w = min_content;
            // Heights rarely limit a width: measure against the container's
            // own cross size only, so the measures of one item stay few.
            sp.h = cross_definite ? inner_cross - it.mc : inf;
        } else {
            kn.w = it.known_cross;
            sp.w = defined(avail_cross) ? avail_cross - it.mc : inf;
            sp.min_w = space.min_w && !defined(it.known_cross);
            sp.h = defined(inner_main) ? avail_main - it.mm : inf;
        }
        // Asking for the baseline already here lets the cross step reuse this result instead of
        // measuring again.
        sp.baseline = it.want_baseline;
        return compute(it.id, kn, sp, inner_w, inner_h, false);
    };
    // The narrowest width in a row, the content height in a column, capped by the item's own main
    // size: content of 120 in an item with width 80 gives 80.
    auto auto_min = [&](const Item& it) {
        Result r = measure_main(it, row);
        float m = row ? r.w : r.h;
        return defined(it.main_style) ? std::min(m, it.main_style) : m;
    };

    // Scratch lists per depth of the recursion: no allocation per call once warm.
    if (scratch_.size() <= depth_) scratch_.resize(depth_ + 1);
    Scratch& scratch = scratch_[depth_];
    ++depth_;
    // Restores the depth on each way out, since both the measuring and the placing return lie
    // below. A missed decrement would hand later calls a deeper set of lists each time.
    struct Leave {
        std::size_t& d;
        ~Leave() { --d; }
    } leave{depth_};
    std::vector<Item>& items = scratch.items;
    std::vector<std::uint32_t>& absolutes = scratch.absolutes;
    std::vector<Line>& lines = scratch.lines;
    items.clear();
    absolutes.clear();
    lines.clear();
    for (std::uint32_t k = 0; k < tn.child_count; ++k) {
        std::uint32_t c = tree_.child_list[tn.first_child + k];
        const Node& cs = *tree_.nodes[c].style;
        if (cs.display == Display::none) {
            if (place) hide(c);
            continue;
        }
        // Absolute children do not influence the container's size; they wait until it is final.
        if (cs.position_type == PositionType::absolute) {
            absolutes.push_back(c);
            continue;
        }
        Item it;
        it.id = c;
        it.s = &cs;
        Sides m = sides(cs.margin, inner_w);
        it.ml = m.left, it.mr = m.right, it.mt = m.top, it.mb = m.bottom;
        const float mm = row ? it.ml + it.mr : it.mt + it.mb;
        const float mc = row ? it.mt + it.mb : it.ml + it.mr;
        // The cast needs each AlignItems value to sit one below its AlignSelf counterpart, with
        // auto_ in front. Changing the order of one enum means changing the other.
        it.align = cs.align_self != AlignSelf::auto_ ? cs.align_self : static_cast<AlignSelf>(int(s.align_items) + 1);
        // Items in a column share no horizontal baseline, so the request falls back to start.
        if (!row && it.align == AlignSelf::baseline) it.align = AlignSelf::start;
        it.cross_style = res(row ? cs.height : cs.width, row ? inner_h : inner_w);
        it.min_cross = res(row ? cs.min_height : cs.min_width, row ? inner_h : inner_w);
        it.max_cross = res(row ? cs.max_height : cs.max_width, row ? inner_h : inner_w);
        it.stretch = it.align == AlignSelf::stretch && !defined(it.cross_style);
        float known_cross = it.cross_style;
        // On a single line with a given cross size a stretched item's size is known ahead: 200
        // inside with margins of 20 gives 180. With wrapping it has to wait for the height or
        // width of its line.
        if (it.stretch && cross_definite && single_line)
            known_cross = clamp_size(std::max(0.0f, inner_cross - mc), it.min_cross, it.max_cross);
        float main_style = res(row ? cs.width : cs.height, inner_main);

        it.known_cross = known_cross, it.main_style = main_style, it.mm = mm, it.mc = mc;

        // The base size.
        float basis = nan;
        // The base size comes from flex_basis, then the item's own main size, then its content. A
        // percentage of an unknown size falls through to the next source.
        if (cs.flex_basis.kind == Val::Kind::px) basis = cs.flex_basis.value * scale_;
        else if (cs.flex_basis.kind == Val::Kind::percent) basis = res(cs.flex_basis, inner_main);
        const bool explicit_basis = defined(basis);
        if (!defined(basis)) basis = main_style;
        // items is empty only for the first in-flow child, the one whose baseline the container
        // hands up.
        it.want_baseline = (row && it.align == AlignSelf::baseline) || (space.baseline && items.empty());
        if (!defined(basis)) {
            it.content = measure_main(it, measuring_min);
            // A size measured with no room cannot stand in for the final one, so it is not marked
            // for reuse.
            it.content_measured = !measuring_min;
            basis = row ? it.content.w : it.content.h;
        }
        it.basis = std::max(0.0f, basis);

        // The automatic minimum is the content's, unless the item scrolls or
        // clips on the main axis. It never exceeds a base size taken from the
        // content or the item's own size, so it is measured only when the
        // basis is given or the line has to shrink.
        float min_main = res(row ? cs.min_width : cs.min_height, inner_main);
        // A minimum that cannot be resolved counts as 0 unless it is auto on a visible axis; there
        // it is measured now for an explicit basis and otherwise left pending.
        if (!defined(min_main)) {
            OverflowAxis ov = row ? cs.overflow.x : cs.overflow.y;
            min_main = 0;
            if (ov == OverflowAxis::visible && (row ? cs.min_width : cs.min_height).is_auto()) {
                if (explicit_basis) min_main = auto_min(it);
                else it.min_pending = true;
            }
        }
        it.min_main = min_main;
        it.max_main = res(row ? cs.max_width : cs.max_height, inner_main);
        it.hyp = clamp_size(it.basis, it.min_main, it.max_main);
        items.push_back(it);
    }

    // Lines.
    {
        Line cur;
        float used = 0;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Item& it = items[k];
            float outer = it.hyp + (row ? it.ml + it.mr : it.mt + it.mb);
            // The first item of a line is accepted whatever its size, so an oversized one gets a
            // line to itself. With 100 available and a gap of 10, items of 40 and 50 fill the line
            // exactly; the small tolerance keeps rounding errors from wrapping the second.
            if (!single_line && k > cur.begin && used + gap_main + outer > avail_main + 0.001f) {
                cur.end = k;
                lines.push_back(cur);
                cur = Line{};
                cur.begin = k;
                used = 0;
            }
            used += (k > cur.begin ? gap_main : 0) + outer;
        }
        // A line is added even without items, so lines[0] exists and the division by the number of
        // lines below is sound.
        cur.end = items.size();
        lines.push_back(cur);
    }

    // The container's main size from its content when not given.
    if (!defined(inner_main)) {
        float content = 0;
        for (const Line& l : lines) {
            float sum = 0;
            for (std::size_t k = l.begin; k < l.end; ++k) {
                const Item& it = items[k];
                sum += it.hyp + (row ? it.ml + it.mr : it.mt + it.mb) + (k > l.begin ? gap_main : 0);
            }
            content = std::max(content, sum);
        }
        // The clamp applies to the outer size, and the inner one is recovered from it. Content of
        // 300 with 20 of padding and border and a maximum of 200 leaves 180, and the items then
        // shrink to fit.
        float outer = row ? clamp_size(content + pbx, minw, maxw) : clamp_size(content + pby, minh, maxh);
        inner_main = std::max(0.0f, outer - (row ? pbx : pby));
    }

    // Flexible lengths.
    for (const Line& l : lines) {
        float margins = 0, hyps = 0;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            margins += row ? items[k].ml + items[k].mr : items[k].mt + items[k].mb;
            hyps += items[k].hyp;
        }
        float gaps = l.end > l.begin ? gap_main * float(l.end - l.begin - 1) : 0;
        // The clamped sizes decide once per line whether it grows or shrinks; the rounds below do
        // not change direction.
        bool growing = inner_main - gaps - margins - hyps > 0;
        if (!growing)
            for (std::size_t k = l.begin; k < l.end; ++k)
                if (items[k].min_pending && items[k].s->flex_shrink > 0) {
                    items[k].min_pending = false;
                    items[k].min_main = auto_min(items[k]);
                }
        for (std::size_t k = l.begin; k < l.end; ++k) {
            Item& it = items[k];
            float factor = growing ? it.s->flex_grow : it.s->flex_shrink;
            // Items without a factor stay at their clamped size, as do those whose limit already
            // moved them against the line's direction, such as an item cut by its maximum in a
            // growing line.
            it.frozen = !(factor > 0) || (growing && it.basis > it.hyp) || (!growing && it.basis < it.hyp);
            it.target = it.frozen ? it.hyp : it.basis;
        }
        // Each round freezes at least one item, so n items need at most n rounds; the extra one
        // finds none left and stops.
        for (std::size_t round = 0; round <= l.end - l.begin; ++round) {
            float remaining = inner_main - gaps - margins;
            float sum = 0;
            bool any = false;
            for (std::size_t k = l.begin; k < l.end; ++k) {
                const Item& it = items[k];
                remaining -= it.frozen ? it.target : it.basis;
                if (!it.frozen) {
                    any = true;
                    // Shrinking is weighted by base size. Items of 100 and 300 with equal factors
                    // in 300 of room are 100 over, give up 25 and 75, and end at 75 and 225.
                    sum += growing ? it.s->flex_grow : it.s->flex_shrink * it.basis;
                }
            }
            if (!any) break;
            float violation = 0;
            for (std::size_t k = l.begin; k < l.end; ++k) {
                Item& it = items[k];
                if (it.frozen) continue;
                float share = 0;
                // The sum is 0 when the items left to shrink all have a base size of 0; they get
                // no share, and the division is avoided.
                if (sum > 0) share = growing ? it.s->flex_grow / sum : it.s->flex_shrink * it.basis / sum;
                float t = it.basis + remaining * share;
                float c = clamp_size(t, it.min_main, it.max_main);
                c = std::max(c, 0.0f);
                violation += c - t;
                it.target = c;
                it.baseline = t;  // the unclamped size, for freezing below
            }
            for (std::size_t k = l.begin; k < l.end; ++k) {
                Item& it = items[k];
                if (it.frozen) continue;
                float unclamped = it.baseline;
                // Only items clamped in the dominant direction freeze, and the rest share again.
                // Three items with basis 0 and equal growth in 300 get 100 each; if one is limited
                // to 50, the violation is -50, that one freezes, and the others take 125 each next
                // round.
                if (violation == 0 || (violation > 0 && it.target > unclamped) || (violation < 0 && it.target < unclamped))
                    it.frozen = true;
            }
        }
        for (std::size_t k = l.begin; k < l.end; ++k) items[k].baseline = nan;
    }

    // Cross sizes and baselines.
    for (Item& it : items) {
        const float mc = row ? it.mt + it.mb : it.ml + it.mr;
        Known kn;
        (row ? kn.w : kn.h) = it.target;
        float cross_known = it.cross_style;
        if (it.stretch && cross_definite && single_line)
            cross_known = clamp_size(std::max(0.0f, inner_cross - mc), it.min_cross, it.max_cross);
        (row ? kn.h : kn.w) = cross_known;
        // Content laid out at the size it chose keeps the cross size it
        // had when measured: no need to measure it again.
        if (it.content_measured && it.target == (row ? it.content.w : it.content.h) && same(cross_known, it.known_cross)) {
            it.cross = row ? it.content.h : it.content.w;
            it.baseline = it.content.baseline;
            continue;
        }
        Space sp;
        sp.w = row ? it.target : (defined(avail_cross) ? avail_cross - mc : inf);
        sp.h = row ? (cross_definite ? inner_cross - mc : inf) : it.target;
        // A container asked for its baseline takes its first item's.
        sp.baseline = it.want_baseline;
        Result r = compute(it.id, kn, sp, inner_w, inner_h, false);
        it.cross = row ? r.h : r.w;
        it.baseline = r.baseline;
    }
    for (Line& l : lines) {
        float below = 0;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Item& it = items[k];
            float outer = it.cross + (row ? it.mt + it.mb : it.ml + it.mr);
            if (it.align == AlignSelf::baseline && row) {
                // An item without a baseline of its own sits on the line with its bottom edge.
                float b = defined(it.baseline) ? it.baseline : it.cross;
                l.max_above = std::max(l.max_above, it.mt + b);
                below = std::max(below, it.cross - b + it.mb);
            } else {
                l.cross = std::max(l.cross, outer);
            }
        }
        // Aligned items can need more room than the tallest of them. Baselines at 20 of 30 and at
        // 10 of 40 give 20 above and 30 below, so the line is 50.
        l.cross = std::max(l.cross, l.max_above + below);
    }
    // A single line takes the container's whole cross size, even when its items are smaller or
    // stick out.
    if (single_line && cross_definite) lines[0].cross = inner_cross;

    float lines_cross = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) lines_cross += lines[k].cross + (k ? gap_cross : 0);
    // Without a given cross size the lines decide it, within the limits. A single line then takes
    // the clamped result, so that a minimum height also gives stretched and centred items that
    // room.
    if (!defined(inner_cross)) {
        float outer = row ? clamp_size(lines_cross + pby, minh, maxh) : clamp_size(lines_cross + pbx, minw, maxw);
        inner_cross = std::max(0.0f, outer - (row ? pby : pbx));
        if (single_line) lines[0].cross = inner_cross;
    }
    // Spare cross space between lines.
    float offset = 0, extra = 0;
    // Two lines of 50 and 70 with a gap of 20 in 200 leave 60: stretch makes them 80 and 100,
    // centre starts them at 30. If the lines overflow, centre gives a negative offset and they
    // stick out on both sides.
    if (!single_line) {
        float free = inner_cross - lines_cross;
        if (s.align_content == AlignContent::centre) offset = free / 2;
        else if (s.align_content == AlignContent::stretch && free > 0) extra = free / float(lines.size());
    }
    for (Line& l : lines) {
        l.cross += extra;
        l.cross_pos = offset;
        offset += l.cross + gap_cross;
    }

    // Rebuilt from the inner sizes, so a known width below the padding and border comes back as
    // their sum.
    w = row ? inner_main + pbx : inner_cross + pbx;
    h = row ? inner_cross + pby : inner_main + pby;
    w = std::max(w, pbx), h = std::max(h, pby);

    Result out;
    out.w = w, out.h = h;

    // Positions: main axis from the justification, cross axis from the
    // alignment within the line.
    for (Line& l : lines) {
        float used = 0;
        std::size_t n = l.end - l.begin;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            Item& it = items[k];
            const float mc = row ? it.mt + it.mb : it.ml + it.mr;
            // Only now is the cross size of a wrapped line settled, so stretched items take their
            // final size here.
            if (it.stretch) it.cross = clamp_size(std::max(0.0f, l.cross - mc), it.min_cross, it.max_cross);
            used += it.target + (row ? it.ml + it.mr : it.mt + it.mb);
        }
        used += n > 1 ? gap_main * float(n - 1) : 0;
        // Free space can be negative: centre then overflows at both ends, while space_between
        // keeps the plain gap. Three items of 20 with a gap of 5 in 100 leave 30, so the distance
        // between them becomes 20.
        float free = inner_main - used;
        float pos = 0, between = gap_main;
        switch (s.justify_content) {
            case JustifyContent::start: break;
            case JustifyContent::centre: pos = free / 2; break;
            case JustifyContent::end: pos = free; break;
            case JustifyContent::space_between:
                if (n > 1 && free > 0) between += free / float(n - 1);
                break;
        }
        for (std::size_t k = l.begin; k < l.end; ++k) {
            Item& it = items[k];
            float m_start = row ? it.ml : it.mt, m_end = row ? it.mr : it.mb;
            float c_start = row ? it.mt : it.ml, c_end = row ? it.mb : it.mr;
            it.main_pos = pos + m_start;
            pos += m_start + it.target + m_end + between;
            float space_left = l.cross - it.cross - c_start - c_end;
            float cp = c_start;
            switch (it.align) {
                case AlignSelf::centre: cp = c_start + space_left / 2; break;
                case AlignSelf::end: cp = c_start + space_left; break;
                case AlignSelf::baseline:
                    // max_above already includes the top margins, so subtracting the item's
                    // baseline puts all baselines at the same height.
                    cp = l.max_above - (defined(it.baseline) ? it.baseline : it.cross);
                    break;
                default: break;
            }
            it.cross_pos = l.cross_pos + cp;
        }
    }

    // The baseline: the first item's of the first line.
    if (!items.empty()) {
        const Item& first = items[0];
        float b = first.baseline;
        if (defined(b)) out.baseline = (row ? first.cross_pos : first.main_pos) + b + pad.top + bor.top;
    }

    // A measuring call ends here; everything below writes boxes.
    if (!place) return out;

    Box& box = boxes_[i];
    box.width = w, box.height = h, box.border = bor, box.padding = pad, box.baseline = out.baseline;
    box.laid_out = true;
    const float ox = bor.left + pad.left, oy = bor.top + pad.top;
    Vec2 extent{0, 0};
    for (Item& it : items) {
        float cw = row ? it.target : it.cross;
        float ch = row ? it.cross : it.target;
        float x = row ? it.main_pos : it.cross_pos;
        float y = row ? it.cross_pos : it.main_pos;
        // Mirrors the item within the content box: 100 wide at 0 in 300 goes to 200.
        if (reverse) x = inner_main - x - cw;
        // Both sizes are fixed, so the child keeps what was worked out above and lays out its own
        // children within it.
        compute(it.id, Known{cw, ch}, Space{cw, ch}, inner_w, inner_h, true);
        Box& cb = boxes_[it.id];
        cb.x = ox + x, cb.y = oy + y;
        extent.x = std::max(extent.x, x + cw + (reverse ? it.ml : it.mr));
        extent.y = std::max(extent.y, y + ch + it.mb);
    }
    for (std::uint32_t c : absolutes) {
        place_absolute(c, s, w, h, bor, pad, row, reverse);
        const Box& cb = boxes_[c];
        // Box positions count from the border box and extent from the content box, hence the
        // subtraction. Since extent starts at 0, a child lying wholly to the left or above adds
        // nothing.
        extent.x = std::max(extent.x, cb.x + cb.width - ox);
        extent.y = std::max(extent.y, cb.y + cb.height - oy);
    }
    // Measured as the box itself is, padding and border included, so that a
    // scroll offset runs from 0 to content_size - size and the last child
    // comes wholly into view.
    box.content_size = {ox + extent.x + pad.right + bor.right, oy + extent.y + pad.bottom + bor.bottom};
    return out;
}

// Sizes and places a child outside the flow. W and H are the parent's final border-box size;
// insets and percentages refer to that box without its border. A missing size comes from two
// opposite insets, and failing that from the content.
void Engine::place_absolute(std::uint32_t c, const Node& parent, float W, float H, Sides b, Sides p, bool row,
                            bool reverse) {
    const Node& cs = *tree_.nodes[c].style;
    const float pbw = std::max(0.0f, W - b.left - b.right), pbh = std::max(0.0f, H - b.top - b.bottom);
    auto inset = [&](const std::optional<Val>& v, float ref) { return v ? res(*v, ref) : nan; };
    float left = inset(cs.left, pbw), right = inset(cs.right, pbw);
    float top = inset(cs.top, pbh), bottom = inset(cs.bottom, pbh);
    Sides m = sides(cs.margin, pbw);
    float w = res(cs.width, pbw), h = res(cs.height, pbh);
    // With 400 between the borders, left 10, right 30 and no margins, the width is 360.
    if (!defined(w) && defined(left) && defined(right)) w = std::max(0.0f, pbw - left - right - m.left - m.right);
    if (!defined(h) && defined(top) && defined(bottom)) h = std::max(0.0f, pbh - top - bottom - m.top - m.bottom);
    Sides cb_pad = sides(cs.padding, pbw), cb_bor = sides(cs.border, pbw);
    w = clamp_size(w, std::max(res(cs.min_width, pbw), cb_pad.left + cb_pad.right + cb_bor.left + cb_bor.right),
                   res(cs.max_width, pbw));
    h = clamp_size(h, std::max(res(cs.min_height, pbh), cb_pad.top + cb_pad.bottom + cb_bor.top + cb_bor.bottom),
                   res(cs.max_height, pbh));
    // An axis that is already known is passed on as fixed, so only the other is taken from the
    // content.
    if (!defined(w) || !defined(h)) {
        float sw = pbw - (defined(left) ? left : 0) - (defined(right) ? right : 0) - m.left - m.right;
        float sh = pbh - (defined(top) ? top : 0) - (defined(bottom) ? bottom : 0) - m.top - m.bottom;
        Result r = compute(c, Known{w, h}, Space{std::max(0.0f, sw), std::max(0.0f, sh)}, pbw, pbh, false);
        w = r.w, h = r.h;
    }
    // With no inset on an axis the node sits where the parent's alignment
    // would put it in the content box.
    const float cx0 = b.left + p.left, cy0 = b.top + p.top;
    const float cw = W - b.left - b.right - p.left - p.right, ch = H - b.top - b.bottom - p.top - p.bottom;
    // how is 0 for start, 1 for centre and 2 for end. Centring a size of 50 in 200 without margins
    // gives origin + 75.
    auto aligned = [](int how, float origin, float room, float size, float m0, float m1) {
        if (how == 1) return origin + m0 + (room - size - m0 - m1) / 2;
        if (how == 2) return origin + room - size - m1;
        return origin + m0;
    };
    int justify = parent.justify_content == JustifyContent::centre ? 1 : parent.justify_content == JustifyContent::end ? 2 : 0;
    // A reversed row swaps start and end and leaves centre alone. space_between counts as start,
    // so it turns into end.
    if (reverse && justify != 1) justify = 2 - justify;
    AlignSelf a = cs.align_self != AlignSelf::auto_ ? cs.align_self : static_cast<AlignSelf>(int(parent.align_items) + 1);
    // Stretch and baseline act as start here, because an absolute child belongs to no line.
    int align = a == AlignSelf::centre ? 1 : a == AlignSelf::end ? 2 : 0;
    float x, y;
    // When left and right are both given along with a width, left decides and right is ignored;
    // top and bottom work the same way.
    if (defined(left)) x = b.left + left + m.left;
    else if (defined(right)) x = W - b.right - right - m.right - w;
    else x = aligned(row ? justify : align, cx0, cw, w, m.left, m.right);
    if (defined(top)) y = b.top + top + m.top;
    else if (defined(bottom)) y = H - b.bottom - bottom - m.bottom - h;
    else y = aligned(row ? align : justify, cy0, ch, h, m.top, m.bottom);
    compute(c, Known{w, h}, Space{w, h}, pbw, pbh, true);
    boxes_[c].x = x, boxes_[c].y = y;
}

}  // namespace

// Fills boxes with one entry per tree node, at the same index, and discards what was there. A root
// that is not displayed leaves them all at their defaults.
void compute(const Tree& tree, std::uint32_t root, Vec2 viewport, float scale, Measurer* measurer,
             std::vector<Box>& boxes) {
    boxes.assign(tree.nodes.size(), Box{});
    const Node& s = *tree.nodes[root].style;
    if (s.display == Display::none) return;
    Engine engine(tree, scale, measurer, boxes);
    // A root is placed in the viewport as if the viewport were a plain
    // parent holding it alone, at its start.
    Node viewport_parent;
    viewport_parent.align_items = AlignItems::start;
    if (s.position_type == PositionType::absolute) {
        Tree one;  // unused: place_absolute needs the engine's tree, so lay it out directly below
    }
    auto res = [&](Val v, float ref) {
        if (v.kind == Val::Kind::px) return v.value * scale;
        if (v.kind == Val::Kind::percent) return ref * v.value / 100.0f;
        return nan;
    };
    auto inset = [&](const std::optional<Val>& v, float ref) { return v ? res(*v, ref) : nan; };
    float ml = defined(res(s.margin.left, viewport.x)) ? res(s.margin.left, viewport.x) : 0;
    float mr = defined(res(s.margin.right, viewport.x)) ? res(s.margin.right, viewport.x) : 0;
    float mt = defined(res(s.margin.top, viewport.x)) ? res(s.margin.top, viewport.x) : 0;
    float mb = defined(res(s.margin.bottom, viewport.x)) ? res(s.margin.bottom, viewport.x) : 0;
    float left = nan, right = nan, top = nan, bottom = nan;
    // Insets count only for an absolute root; otherwise they stay NaN and the root sits at its
    // margins.
    if (s.position_type == PositionType::absolute) {
        left = inset(s.left, viewport.x), right = inset(s.right, viewport.x);
        top = inset(s.top, viewport.y), bottom = inset(s.bottom, viewport.y);
    }
    Known known;
    if (s.width.is_auto() && defined(left) && defined(right)) known.w = std::max(0.0f, viewport.x - left - right - ml - mr);
    if (s.height.is_auto() && defined(top) && defined(bottom)) known.h = std::max(0.0f, viewport.y - top - bottom - mt - mb);
    Space space{viewport.x - ml - mr, viewport.y - mt - mb};
    // The first run finds the root's size, the second fixes that size and writes the boxes. The
    // size is also needed to place a root by its right or bottom inset.
    Result r = engine.compute(root, known, space, viewport.x, viewport.y, false);
    engine.compute(root, Known{r.w, r.h}, space, viewport.x, viewport.y, true);
    Box& b = boxes[root];
    // With a viewport 1280 wide, right 10, no margins and a root 200 wide, x is 1070.
    b.x = defined(left) ? left + ml : defined(right) ? viewport.x - right - mr - r.w : ml;
    b.y = defined(top) ? top + mt : defined(bottom) ? viewport.y - bottom - mb - r.h : mt;
}

// Rounds the edges, not the size, so that touching boxes still touch. A box at 10.4 with width
// 20.3 covers 10 to 31, and its neighbour at 30.7 starts at 31; rounding the width to 20 would end
// the box at 30 and leave a gap.
Rect round_rect(Vec2 o, float width, float height) {
    return {{std::round(o.x), std::round(o.y)}, {std::round(o.x + width), std::round(o.y + height)}};
}

}  // namespace ui::layout
