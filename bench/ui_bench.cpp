// The interface core's speed: layout of a menu- and HUD-shaped forest of
// about 2,000 nodes, the same forest unchanged, one label retexted, text
// layout of 200 changing labels, and the draw list.
#include "ui/ui.h"

#include <engine/engine.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

using engine::Entity;
using namespace ui;

// Binary mode keeps the font's bytes unchanged. A file that can't be opened gives an empty string
// and no error here.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A forest of 2020 nodes in ten roots, 300 of them labels. Each panel has 6 nodes outside its
// tiles (root, header, two labels, spacer, grid) and 28 tiles of 7 nodes each, so 202.
struct Scene {
    engine::App app;
    // Refers into app, so it must be declared after it: members are initialised in the order they
    // are declared.
    engine::World& w = app.world();
    std::vector<Entity> labels;
    std::vector<Entity> roots;
    std::size_t nodes = 0;
    engine::Handle<text::Font> bold;
    // What the layout system remembers between calls. It lives here because layout() calls the
    // system directly and has to supply its local state.
    layout::State state;

    Scene() {
        app.add_plugin(UiPlugin{});
        w.insert_resource(Viewport{{1920, 1080}, 1, std::nullopt});
        w.spawn(UiCamera{}, IsDefaultUiCamera{});
        auto f = text::font_from_bytes(read_file(std::string(VARNHOLT_FONT_DIR) + "/NotoSans-Bold.ttf"), "NotoSans-Bold.ttf");
        // If the font doesn't load, bold stays a default handle and the scene is built all the
        // same.
        if (f) bold = w.resource_mut<engine::Assets<text::Font>>()->add(std::move(*f));
        // Must come after the font is added, since label() copies the bold handle into each strong
        // text.
        build();
    }

    // A null parent leaves the node a root. All nodes of the forest are made through here, which
    // keeps the count right.
    Entity add(Node n, Entity parent) {
        Entity e = w.spawn(std::move(n));
        if (!parent.is_null()) w.set_parent(e, parent);
        ++nodes;
        return e;
    }
    Entity label(const std::string& s, Entity parent, float size, bool strong) {
        Entity e = add(Node{}, parent);
        text::TextFont f;
        f.size = size;
        if (strong) f.font = bold;
        f.features = text::figures();
        w.insert(e, text::Text{s});
        w.insert(e, f);
        w.insert(e, text::TextColor{Color::srgb(0.94f, 0.9f, 0.82f)});
        w.insert(e, text::TextShadow{Color::black().with_alpha(0.85f), {0, 1}});
        // Kept in order of creation, 30 to a panel: the title, the number, then the 28 tiles. The
        // benchmarks pick labels by index and rely on this.
        labels.push_back(e);
        return e;
    }

    // Ten panels, each its own root: a header row and a wrapping grid of
    // 28 tiles with an icon, a label and a bar of pips.
    void build() {
        for (int p = 0; p < 10; ++p) {
            Node panel;
            panel.position_type = PositionType::absolute;
            // Two rows of five panels: panel 7 sits at left 2 * 380 = 760 and top 1 * 520.
            panel.left = Val::Px(float(p % 5) * 380);
            panel.top = Val::Px(float(p / 5) * 520);
            panel.width = Val::Px(360);
            panel.flex_direction = FlexDirection::column;
            panel.padding = UiRectVal::all(Val::Px(10));
            panel.border = UiRectVal::all(Val::Px(3.6f));
            panel.row_gap = Val::Px(6);
            Entity root = add(panel, Entity::null());
            w.insert(root, BackgroundColor{Color::srgb(0.1f, 0.12f, 0.14f, 0.9f)});
            w.insert(root, BorderColor{Color::srgb(0.78f, 0.67f, 0.43f)});
            w.insert(root, BorderRadius::all(Val::Px(4.95f)));
            roots.push_back(root);
            Node header;
            header.align_items = AlignItems::baseline;
            Entity h = add(header, root);
            label("Panel " + std::to_string(p), h, 24, true);
            Node spacer;
            spacer.flex_grow = 1;
            add(spacer, h);
            label("12,345", h, 16, false);
            Node grid;
            grid.flex_wrap = FlexWrap::wrap;
            // Four tiles fit in a row, as 4 * 80 + 3 * 4 = 332 px while a fifth would need 416, so
            // the 28 tiles wrap into seven rows.
            grid.column_gap = grid.row_gap = Val::Px(4);
            Entity g = add(grid, root);
            for (int t = 0; t < 28; ++t) {
                Node tile;
                tile.width = Val::Px(80);
                tile.flex_direction = FlexDirection::column;
                tile.align_items = AlignItems::centre;
                tile.padding = UiRectVal::all(Val::Px(2));
                Entity te = add(tile, g);
                w.insert(te, BackgroundColor{Color::srgb(0.2f, 0.2f, 0.25f)});
                w.insert(te, Interaction::none);
                Node icon;
                icon.width = icon.height = Val::Px(32);
                Entity ic = add(icon, te);
                w.insert(ic, ImageNode{7, Color::white()});
                label("Tile " + std::to_string(t), te, 12, t % 2 == 0);
                Node bar;
                bar.width = Val::Percent(100);
                bar.height = Val::Px(4);
                bar.column_gap = Val::Px(2);
                Entity b = add(bar, te);
                Node fill;
                // The fill takes the width the pips leave: two pips of 4 px and two gaps of 2 px
                // use up 12 px of the bar.
                fill.flex_grow = 1;
                Entity fe = add(fill, b);
                w.insert(fe, BackgroundColor{Color::srgb(0.04f, 0.78f, 0.73f)});
                for (int k = 0; k < 2; ++k) {
                    Node pip;
                    pip.width = Val::Px(4);
                    add(pip, b);
                }
            }
        }
    }

    // Hands over the same state on every call, so a later call can build on what an earlier one
    // worked out.
    void layout() { layout::update(w, engine::Local<layout::State>(&state)); }
};

void BM_LayoutFull(benchmark::State& st) {
    Scene s;
    s.layout();
    bool wide = false;
    for (auto _ : st) {
        // A new viewport size lays out every root again.
        wide = !wide;
        // The first iteration goes to 1921, away from the 1920 of the untimed layout, and each
        // later one flips back or forth, so the size differs every time.
        s.w.resource_mut<Viewport>()->physical_size = {wide ? 1921.0f : 1920.0f, 1080};
        s.layout();
        benchmark::DoNotOptimize(s.w.resource<LayoutStats>().roots_laid_out);
    }
    st.counters["nodes"] = double(s.nodes);
    st.counters["texts"] = double(s.labels.size());
    // Read after the loop, so it tells how many roots the last layout call did, not a sum over the
    // iterations.
    st.counters["roots_laid_out"] = double(s.w.resource<LayoutStats>().roots_laid_out);
}
BENCHMARK(BM_LayoutFull)->Unit(benchmark::kMicrosecond);

void BM_LayoutUnchanged(benchmark::State& st) {
    Scene s;
    s.layout();
    s.layout();
    for (auto _ : st) {
        // Moves the world on a tick as a new frame would, with nothing touched in between.
        s.w.advance_tick();
        s.layout();
        benchmark::DoNotOptimize(s.w.resource<LayoutStats>().roots_laid_out);
    }
    st.counters["roots_laid_out"] = double(s.w.resource<LayoutStats>().roots_laid_out);
}
BENCHMARK(BM_LayoutUnchanged)->Unit(benchmark::kMicrosecond);

void BM_LayoutOneLabelRetexted(benchmark::State& st) {
    Scene s;
    s.layout();
    // Labels 30 to 59 belong to the second panel, the first two being its header, so label 40 is
    // that panel's "Tile 8".
    Entity label = s.labels[40];
    int n = 0;
    for (auto _ : st) {
        s.w.advance_tick();
        // The number differs from the one before on every iteration, and the remainder keeps it to
        // three digits at most, so the label's length hardly varies.
        s.w.get_mut<text::Text>(label)->text = "Tile " + std::to_string(n++ % 1000);
        s.layout();
        benchmark::DoNotOptimize(s.w.resource<LayoutStats>().roots_laid_out);
    }
    st.counters["roots_laid_out"] = double(s.w.resource<LayoutStats>().roots_laid_out);
}
BENCHMARK(BM_LayoutOneLabelRetexted)->Unit(benchmark::kMicrosecond);

// Drives the text pipeline directly, without node layout, so the time is that of shaping, breaking
// and placing 200 texts.
void BM_TextLayout200ChangingLabels(benchmark::State& st) {
    Scene s;
    auto& pipeline = s.w.resource_mut<text::TextPipeline>().get();
    const auto* assets = s.w.get_resource<engine::Assets<text::Font>>();
    std::vector<Entity> labels(s.labels.begin(), s.labels.begin() + 200);
    // 10 to 30 characters, different every frame (the figures are new
    // each frame, the words around them repeat); the glyphs are warm.
    auto text_of = [](std::size_t label, std::size_t frame) {
        std::string t = "Gold " + std::to_string(1000 + frame * 7 + label * 131) + " of " + std::to_string(90000 + frame);
        // Cuts or pads to a length set by the label alone. Label 0 is cut to 10 characters, "Gold
        // 1000 " in frame 0; label 2 gets 10 + 14 = 24, its 18 characters filled up with spaces.
        // Odd labels are filled up with x.
        t.resize(10 + (label * 7) % 21, label % 2 ? 'x' : ' ');
        return t;
    };
    std::vector<text::TextFont> fonts(2);
    fonts[0].size = fonts[1].size = 16;
    // Labels alternate between the default font and the bold one, both at size 16.
    fonts[1].font = s.bold;
    for (auto& f : fonts) f.features = text::figures();
    std::size_t frame = 0;
    auto run = [&] {
        std::size_t glyphs = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const text::Text t{text_of(i, frame)};
            // The three calls go in this order for each label: shaped() is given the text, lines()
            // finds it again by the entity alone, and place() needs those lines.
            pipeline.shaped(labels[i], t, fonts[i % 2], 1.0f, assets, nullptr);
            const auto& lines = pipeline.lines(labels[i], 120, text::Justify::start, 120);
            glyphs += pipeline.place(labels[i], lines).glyphs.size();
        }
        ++frame;
        return glyphs;
    };
    // Ten untimed frames warm the pipeline up. The frame number runs on into the timed loop, so
    // the timed texts continue from there instead of repeating these.
    for (int i = 0; i < 10; ++i) run();
    for (auto _ : st) benchmark::DoNotOptimize(run());
}
BENCHMARK(BM_TextLayout200ChangingLabels)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& st) {
    Scene s;
    // Full updates of the app rather than layout() alone, so the plugin's own systems prepare the
    // world before the list is built from it.
    s.app.update();
    s.app.update();
    DrawList list;
    for (auto _ : st) {
        // The world stays the same and the list object is reused, so each iteration repeats the
        // same build.
        build_draw_list(s.w, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    st.counters["items"] = double(list.items.size());
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
