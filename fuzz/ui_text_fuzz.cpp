// Texts from outside (player and lobby names, chat): any bytes decode,
// shape in the default font and wrap at any width without fault.
#include "ui/text/case.h"
#include "ui/text/face.h"
#include "ui/text/pipeline.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ui::text::TextPipeline pipeline;
    if (size < 1) return 0;
    const float width = float(data[0]) * 2;
    std::string s(reinterpret_cast<const char*>(data + 1), size - 1);
    (void)ui::text::to_upper(s);
    (void)ui::text::to_lower(s);
    ui::text::TextFont style;
    style.size = 14;
    style.letter_spacing_rem = 0.06f;
    engine::Entity e{1, 1};
    if (pipeline.shaped(e, {s}, style, 1, nullptr, nullptr)) {
        const auto& lines = pipeline.lines(e, width, ui::text::Justify::start, width);
        for (const auto& g : lines.glyphs) {
            if (!(g.x == g.x)) __builtin_trap();
        }
        (void)pipeline.place(e, lines);
    }
    if (pipeline.atlas.pages().size() > 4) pipeline.atlas.clear();
    return 0;
}
