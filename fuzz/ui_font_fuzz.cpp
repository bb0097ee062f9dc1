// Font files from the art folder or a mod: any bytes either fail with a
// message or give a face that shapes, wraps and rasterises a text.
#include "ui/text/pipeline.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ui::text::TextPipeline pipeline;
    auto font = ui::text::font_from_bytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ttf");
    if (!font) return 0;
    engine::Assets<ui::text::Font> assets;
    ui::text::TextFont style;
    style.font = assets.add(std::move(*font));
    style.size = 18;
    style.features = ui::text::figures();
    engine::Entity e{1, 1};
    if (pipeline.shaped(e, {"Gold 1,234 \xc3\x9f fin\nnext line"}, style, 1.5f, &assets, nullptr)) {
        const auto& lines = pipeline.lines(e, 60, ui::text::Justify::centre, 60);
        (void)pipeline.place(e, lines);
    }
    pipeline.forget(e);
    pipeline.fonts.forget(style.font.id());
    // A fresh atlas now and then keeps memory bounded across runs.
    if (pipeline.atlas.pages().size() > 4) pipeline.atlas.clear();
    return 0;
}
