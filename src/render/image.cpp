/*
 * Makes images and render targets, decodes PNG and DDS bytes into images, and encodes RGBA rows as
 * PNG. Both decoders check the header and the announced size before any pixel is decoded or
 * copied, and return either an image or an error string. The target factories build on one
 * another, each adding settings to the one before. The size rule for levels lives in valid, which
 * strip_to_cube consults before it treats a strip's bytes as faces.
 */
#include "render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace render {

Image Image::target(std::uint32_t width, std::uint32_t height) {
    Image img;
    // A side of 0 becomes 1, since valid refuses an image with an empty side.
    img.width = std::max(width, 1u);
    img.height = std::max(height, 1u);
    img.render_target = true;
    img.sampler.mipmaps = false;
    img.sampler.wrap_u = img.sampler.wrap_v = Wrap::clamp;
    return img;
}

Image Image::target_with_depth(std::uint32_t width, std::uint32_t height) {
    Image img = target(width, height);
    img.sampleable_depth = true;
    return img;
}

Image Image::picture(std::uint32_t width, std::uint32_t height) {
    Image img = target_with_depth(width, height);
    img.encoding = Encoding::float32;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = Wrap::clamp;
    img.sampler.mipmaps = false;
    return img;
}

Image Image::solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, Encoding e) {
    Image img;
    img.encoding = e;
    img.levels = {{r, g, b, a}};
    return img;
}

void Image::resize(std::uint32_t w, std::uint32_t h) {
    width = std::max(w, 1u);
    height = std::max(h, 1u);
    // A render target holds no pixels here, so only its size changes. A pixel image loses its mip
    // chain along with its contents.
    if (!render_target) levels = {std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
}

bool Image::valid() const {
    if (width == 0 || height == 0 || layers == 0) return false;
    if (cube && (layers != 6 || width != height)) return false;
    std::uint32_t w = width, h = height;
    // Walks the sizes the levels must have: a 4 x 2 image with one 8-bit layer needs 32, 8 and 4
    // bytes. A chain may stop early, as only the levels present are checked.
    for (const auto& level : levels) {
        if (level.size() != std::size_t(w) * h * layers * texel_bytes()) return false;
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    return render_target || !levels.empty();
}

bool strip_to_cube(Image& img) {
    // The product is taken in 64 bits, because 6 * width could wrap in 32 bits and match a height
    // by accident.
    if (img.render_target || img.layers != 1 || img.levels.empty() || img.height != 6 * std::uint64_t(img.width) ||
        !img.valid())
        return false;
    const std::uint32_t side = img.width;
    // For side 4 the shifts give 2, 1 and 0, so whole ends at 3: faces of 4, 2 and 1. The 4 x 24
    // strip's own chain goes on to 1 x 3 and 1 x 1, which cannot hold six faces and are cut off.
    std::size_t whole = 1;
    while ((side >> whole) > 0) ++whole;  // levels down to a 1 x 1 face
    if (img.levels.size() > whole) img.levels.resize(whole);
    // No bytes move: six stacked squares already lie in memory as six layers, one after another.
    img.height = side;
    img.layers = 6;
    img.cube = true;
    img.sampler.mipmaps = img.levels.size() > 1;
    return true;
}

namespace {

std::uint32_t big32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
           std::uint32_t(b[at + 3]);
}

// Checks what stb would otherwise trust: the signature, a header chunk
// first, the size it announces, and no image data chunk of length zero (stb
// copies from a null buffer on one). A chunk cut short ends the walk; the
// decoder then reports the truncation itself.
std::optional<std::string> check_png(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), signature, 8) != 0) return "not a PNG file";
    // These 29 bytes cover the signature, the first chunk's length and type, and its 13 data
    // bytes, so the reads at 16 and 20 below stay inside the span.
    if (b.size() < 8 + 8 + 13 || big32(b, 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return "the PNG header is missing";
    const std::uint32_t w = big32(b, 16), h = big32(b, 20);
    if (w > png_side_limit || h > png_side_limit)
        return std::to_string(w) + "x" + std::to_string(h) + " is over the " + std::to_string(png_side_limit) + "x" +
               std::to_string(png_side_limit) + " limit";
    // at never passes b.size(), so the unsigned subtraction cannot wrap. The 12 bytes are a
    // chunk's length, type and checksum; the header chunk at 8 with 13 data bytes puts the next
    // one at 8 + 12 + 13 = 33.
    for (std::size_t at = 8; b.size() - at >= 12;) {
        const std::uint32_t length = big32(b, at);
        if (std::memcmp(b.data() + at + 4, "IDAT", 4) == 0 && length == 0) return "an image data chunk is empty";
        if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0) break;
        if (length > b.size() - at - 12) break;
        at += 12 + std::size_t(length);
    }
    return std::nullopt;
}

}  // namespace

core::Result<Image, std::string> decode_png(std::span<const std::uint8_t> bytes, std::string_view name) {
    const std::string prefix = "cannot decode " + std::string(name) + ": ";
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return core::unexpected(prefix + "the file is too large");
    if (auto problem = check_png(bytes)) return core::unexpected(prefix + *problem);
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is why the copy below counts 4
    // bytes per texel.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return core::unexpected(prefix + stbi_failure_reason());
    Image img;
    img.width = static_cast<std::uint32_t>(w);
    img.height = static_cast<std::uint32_t>(h);
    img.levels = {std::vector<std::uint8_t>(pixels, pixels + std::size_t(w) * h * 4)};
    stbi_image_free(pixels);
    // A single level: the renderer makes no mip chain of its own.
    img.sampler.mipmaps = false;
    return img;
}

namespace {

std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Takes the lowest byte first, the order read32 packed them in, so the text reads as it does in
// the file: 0x31545844 gives "DXT1". Unprintable bytes become '?' to keep the error readable.
std::string fourcc_text(std::uint32_t code) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((code >> (8 * i)) & 0xff);
        s += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return s;
}

}  // namespace

core::Result<Image, std::string> decode_dds(std::span<const std::uint8_t> b) {
    using core::unexpected;
    constexpr std::size_t header = 128;
    if (b.size() < header || std::memcmp(b.data(), "DDS ", 4) != 0)
        return unexpected(std::string("not a DDS file"));
    if (read32(b, 4) != 124 || read32(b, 76) != 32) return unexpected(std::string("DDS header is malformed"));
    const std::uint32_t height = read32(b, 12), width = read32(b, 16);
    const std::uint32_t flags = read32(b, 8);
    std::uint32_t mips = (flags & 0x20000) ? read32(b, 28) : 1;
    const std::uint32_t pf_flags = read32(b, 80), fourcc = read32(b, 84), bits = read32(b, 88);
    const std::uint32_t rmask = read32(b, 92), gmask = read32(b, 96), bmask = read32(b, 100), amask = read32(b, 104);
    const std::uint32_t caps2 = read32(b, 112);
    if (pf_flags & 0x4) return unexpected("DDS form " + fourcc_text(fourcc) + " is not supported (only uncompressed 32-bit RGBA)");
    if (caps2 & 0x200) return unexpected(std::string("DDS form cube map is not supported (only uncompressed 32-bit RGBA)"));
    if (caps2 & 0x200000) return unexpected(std::string("DDS form volume is not supported (only uncompressed 32-bit RGBA)"));
    if (!(pf_flags & 0x40) || bits != 32)
        return unexpected("DDS form " + std::to_string(bits) + "-bit is not supported (only uncompressed 32-bit RGBA)");
    // The masks apply to a pixel read as a little-endian number: a red mask of 0xff puts red in
    // byte 0, 0xff0000 puts it in byte 2.
    const bool rgba = rmask == 0xff && gmask == 0xff00 && bmask == 0xff0000;
    const bool bgra = rmask == 0xff0000 && gmask == 0xff00 && bmask == 0xff;
    if (!rgba && !bgra) return unexpected(std::string("DDS form with unusual channel masks is not supported (only uncompressed 32-bit RGBA)"));
    const bool has_alpha = (pf_flags & 0x1) && amask == 0xff000000u;
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return unexpected("DDS size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
    if (mips == 0) mips = 1;
    // A full chain of a 16384 image has 15 levels; more cannot be valid.
    mips = std::min<std::uint32_t>(mips, 15);

    Image img;
    img.width = width;
    img.height = height;
    img.sampler.mipmaps = mips > 1;
    std::size_t at = header;
    std::uint32_t w = width, h = height;
    for (std::uint32_t level = 0; level < mips; ++level) {
        const std::size_t n = std::size_t(w) * h * 4;
        // Compared before px is allocated, so a header cannot ask for more memory than the file
        // has bytes left. The subtraction cannot wrap, as at grows only by levels that fitted.
        if (b.size() - at < n) {
            if (level == 0) return unexpected(std::string("DDS file is truncated"));
            break;  // keep the levels that are whole
        }
        std::vector<std::uint8_t> px(b.begin() + at, b.begin() + at + n);
        for (std::size_t i = 0; i < n; i += 4) {
            // BGRA bytes 10, 20, 30 become 30, 20, 10. Without a usable alpha mask the fourth byte
            // has no defined meaning, so the texel is made opaque.
            if (bgra) std::swap(px[i], px[i + 2]);
            if (!has_alpha) px[i + 3] = 255;
        }
        img.levels.push_back(std::move(px));
        at += n;
        if (w == 1 && h == 1) break;
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    // Set again from the levels kept, as a file cut short may hold fewer than its header
    // announced.
    img.sampler.mipmaps = img.levels.size() > 1;
    return img;
}

core::Result<std::vector<std::uint8_t>, std::string> encode_png(std::uint32_t width, std::uint32_t height,
                                                                std::span<const std::uint8_t> rgba) {
    // The match must be exact, since stb reads height rows of width * 4 bytes from a bare pointer
    // and never sees the span's length.
    if (width == 0 || height == 0 || rgba.size() != std::size_t(width) * height * 4)
        return core::unexpected(std::string("pixel buffer does not match the size"));
    std::vector<std::uint8_t> out;
    // Appends, so it works however many pieces stb hands over. It captures nothing because stb
    // takes a plain function pointer; out reaches it through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(sink, &out, static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                                static_cast<int>(width * 4)))
        return core::unexpected(std::string("cannot encode PNG"));
    return out;
}

}  // namespace render
