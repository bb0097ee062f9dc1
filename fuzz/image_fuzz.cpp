// Picture files from an art folder or inside a model: the first byte picks
// the reader (even: PNG, odd: DDS), the rest is the file. An image whose
// every level has its size, within the size limit, or an error.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const bool png = data[0] % 2 == 0;
    auto img = png ? render::decode_png(file, "fuzz.png") : render::decode_dds(file);
    if (!img) {
        if (img.error().empty()) std::abort();
        return 0;
    }
    if (!img->valid() || img->levels.empty()) std::abort();
    if (png && (img->width > render::png_side_limit || img->height > render::png_side_limit)) std::abort();
    return 0;
}
