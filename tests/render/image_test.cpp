/*
 * Builds small DDS and PNG files in memory and checks what the decoders and the PNG encoder make
 * of them. The DDS tests change a DdsForm and pass it through dds(), so a refused form differs
 * from an accepted file in its header alone; the PNG tests alter the encoder's output or lay out
 * chunks by hand with png_chunks(). Random damage uses fixed seeds, so a failing round comes back
 * on the next run. The last test covers render targets, which hold a size and no pixels.
 */
#include "render/image.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace {

using render::decode_dds;

// Low byte first, as DDS stores its numbers: 124 becomes 7c 00 00 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The defaults describe a form the decoder accepts, so a test sets just the fields that make its
// file different.
struct DdsForm {
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000;
    std::uint32_t pf_flags = 0x1 | 0x40;
    std::uint32_t fourcc = 0;
    std::uint32_t bits = 32;
    // Red, green, blue, alpha. Since put32 writes the low byte first, the mask 0xff picks a
    // pixel's first byte in the file.
    std::uint32_t masks[4] = {0xff, 0xff00, 0xff0000, 0xff000000u};
    std::uint32_t caps2 = 0;
};

// A DDS file as the placeholder art pack writes it: the 128-byte header
// and every level, each pixel's bytes equal to (level, x, y, 255).
std::vector<std::uint8_t> dds(std::uint32_t w, std::uint32_t h, std::uint32_t mips, DdsForm f = {}) {
    // Four bytes of magic and 31 numbers of four bytes make the 128; one put32 more or less would
    // shift every pixel.
    std::vector<std::uint8_t> b = {'D', 'D', 'S', ' '};
    put32(b, 124);
    put32(b, f.flags);
    // DDS puts the height before the width.
    put32(b, h);
    put32(b, w);
    put32(b, w * 4);
    put32(b, 0);
    put32(b, mips);
    for (int i = 0; i < 11; ++i) put32(b, 0);
    put32(b, 32);
    put32(b, f.pf_flags);
    put32(b, f.fourcc);
    put32(b, f.bits);
    for (std::uint32_t m : f.masks) put32(b, m);
    put32(b, 0x1000);
    put32(b, f.caps2);
    for (int i = 0; i < 3; ++i) put32(b, 0);
    for (std::uint32_t l = 0; l < mips; ++l) {
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                for (std::uint8_t c : {std::uint8_t(l), std::uint8_t(x), std::uint8_t(y), std::uint8_t(255)}) b.push_back(c);
        // Each side halves rounding down and stops at 1: 8 x 4, 4 x 2, 2 x 1, 1 x 1. The header
        // has to be written before this loop, as w and h lose the full size here.
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    return b;
}

TEST(Dds, TheUncompressedFormLoadsWithItsMipChain) {
    auto img = decode_dds(dds(8, 4, 4));
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->width, 8u);
    EXPECT_EQ(img->height, 4u);
    ASSERT_EQ(img->levels.size(), 4u);
    EXPECT_TRUE(img->valid());
    EXPECT_TRUE(img->sampler.mipmaps);
    EXPECT_EQ(img->levels[3].size(), 4u);  // 1 x 1
    // Level 1, pixel (3, 1): bytes (1, 3, 1, 255).
    const auto* p = &img->levels[1][(1 * 4 + 3) * 4];
    // Row 1 of a level 4 wide, column 3, is pixel 7, at byte 28.
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{1, 3, 1, 255}));

    // BGRA masks swap red and blue.
    DdsForm bgra;
    // The first stored byte, which holds the level, now counts as blue and the third, which holds
    // y, as red; green and alpha stay.
    bgra.masks[0] = 0xff0000;
    bgra.masks[2] = 0xff;
    img = decode_dds(dds(2, 2, 1, bgra));
    ASSERT_TRUE(img);
    // Pixel (1, 1) is stored as B=0, G=1, R=1.
    EXPECT_EQ(img->levels[0][12], 1);
    // Decoded pixels are RGBA whatever the file's order, so pixel 3 has red at byte 12 and blue at
    // 14.
    EXPECT_EQ(img->levels[0][14], 0);
    // Pixel (0, 1) is stored as B=0, G=0, R=1: red 1, blue 0.
    EXPECT_EQ(img->levels[0][8], 1);
    EXPECT_EQ(img->levels[0][10], 0);
}

TEST(Dds, OtherFormsAreErrorsNamingTheForm) {
    struct Case {
        const char* what;
        DdsForm form;
        const char* names;
    };
    DdsForm dxt1;
    dxt1.pf_flags = 0x4;
    dxt1.fourcc = 0x31545844;  // "DXT1"
    DdsForm dx10 = dxt1;
    dx10.fourcc = 0x30315844;
    DdsForm rgb24;
    // The masks and flags stay as accepted, so the bit count alone has to cause the refusal.
    rgb24.bits = 24;
    DdsForm cube;
    cube.caps2 = 0x200 | 0xfc00;
    const Case cases[] = {
        {"block compressed", dxt1, "DXT1"},
        {"extended header", dx10, "DX10"},
        {"24-bit", rgb24, "24-bit"},
        {"cube map", cube, "cube map"},
    };
    for (const Case& c : cases) {
        auto img = decode_dds(dds(4, 4, 1, c.form));
        ASSERT_FALSE(img) << c.what;
        EXPECT_NE(img.error().find(c.names), std::string::npos) << c.what << ": " << img.error();
    }
    EXPECT_FALSE(decode_dds(std::vector<std::uint8_t>{'D', 'D', 'S'}));
    auto truncated = dds(64, 64, 1);
    // The only level is now one byte short, so no whole level is left to return.
    truncated.resize(truncated.size() - 1);
    EXPECT_EQ(decode_dds(truncated).error(), "DDS file is truncated");
    // A chain cut short keeps its whole levels.
    auto partial = dds(8, 8, 4);
    // The levels are 8, 4, 2 and 1 pixels a side; the last takes 4 bytes, so this cut removes
    // exactly that one.
    partial.resize(partial.size() - 4);
    auto img = decode_dds(partial);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->levels.size(), 3u);
    EXPECT_TRUE(img->valid());
}

TEST(Dds, RandomBytesNeverCrashTheDecoder) {
    std::mt19937 rng(39);
    const auto good = dds(16, 8, 5);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> b = good;
        const int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        // About one round in four is also cut, to a length from zero to one byte short.
        if (rng() % 4 == 0) b.resize(rng() % b.size());
        auto img = decode_dds(b);
        // Damage can leave a readable file, so success is allowed, but the image must then be
        // consistent.
        if (img) { EXPECT_TRUE(img->valid()); }
    }
    for (int round = 0; round < 500; ++round) {
        std::vector<std::uint8_t> b(rng() % 400);
        for (auto& c : b) c = static_cast<std::uint8_t>(rng());
        // About half the noise gets the right magic, so that it reaches the checks behind the
        // first four bytes. The size test comes first because b can be empty.
        if (b.size() >= 4 && rng() % 2) b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
        (void)decode_dds(b);
    }
}

TEST(Png, EncodedPixelsDecodeBackAndGarbageIsAnError) {
    std::vector<std::uint8_t> px(3 * 2 * 4);
    // 24 bytes from 0 to 253 without wrapping, no two alike, so a swapped channel or row would
    // show. Alpha varies too: 33, then 77.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 11);
    auto png = render::encode_png(3, 2, px);
    ASSERT_TRUE(png);
    auto img = render::decode_png(*png);
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->width, 3u);
    EXPECT_EQ(img->height, 2u);
    EXPECT_EQ(img->levels[0], px);
    // 3 x 3 needs 36 bytes and px has 24.
    EXPECT_FALSE(render::encode_png(3, 3, px));

    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> b = *png;
        for (int i = 0; i < 4; ++i) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        if (rng() % 3 == 0) b.resize(rng() % b.size());
        auto r = render::decode_png(b);
        if (r) { EXPECT_TRUE(r->valid()); }
    }
}

// High byte first, as PNG stores its numbers; the reverse of put32.
void put_be32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A PNG of chunks as given (the checksums are left zero: the reader does not
// check them), with a header announcing w x h.
std::vector<std::uint8_t> png_chunks(std::uint32_t w, std::uint32_t h, std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    put_be32(ihdr, w);
    put_be32(ihdr, h);
    for (std::uint8_t x : {8, 6, 0, 0, 0}) ihdr.push_back(x);  // 8-bit RGBA
    // IHDR has to be the first chunk of a PNG. The list is a by-value parameter, so the caller's
    // own is not changed.
    chunks.insert(chunks.begin(), {"IHDR", ihdr});
    for (const auto& [type, data] : chunks) {
        // The length counts the data alone, without type or checksum, so an empty chunk writes 0.
        put_be32(b, static_cast<std::uint32_t>(data.size()));
        b.insert(b.end(), type.begin(), type.end());
        b.insert(b.end(), data.begin(), data.end());
        put_be32(b, 0);
    }
    return b;
}

// Files that would have cost gigabytes or tripped the decoder are refused
// from their first bytes, naming the file.
TEST(Png, RefusesOtherFormatsOversizeAndEmptyImageData) {
    // An 18-byte TGA header announcing 16000 x 16000 (the decoder reads TGA too).
    std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3e, 0x80, 0x3e, 32, 8};
    auto small = render::encode_png(2, 2, std::vector<std::uint8_t>(16, 200));
    ASSERT_TRUE(small);
    // The same small file with the header's size raised to 16000 x 16000.
    std::vector<std::uint8_t> huge = *small;
    // The width is at byte 16 and the height at 20, after the signature (8), the chunk length (4)
    // and its type (4); 0x3e80 is 16000.
    for (std::size_t at : {16u, 20u}) huge[at] = 0, huge[at + 1] = 0, huge[at + 2] = 0x3e, huge[at + 3] = 0x80;
    std::vector<std::uint8_t> wide = *small;
    // These are the low two bytes of the width, the upper two being zero already: 0x2001 is 8193.
    wide[18] = 0x20, wide[19] = 0x01;  // 8193 x 2

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    const Case cases[] = {
        {"a TGA header", tga, "cannot decode team.png: not a PNG file"},
        {"nothing", {}, "cannot decode team.png: not a PNG file"},
        {"a PNG of 16000 x 16000", huge, "cannot decode team.png: 16000x16000 is over the 8192x8192 limit"},
        {"one side past the limit", wide, "cannot decode team.png: 8193x2 is over the 8192x8192 limit"},
        {"an empty image data chunk", png_chunks(1, 1, {{"IDAT", {}}, {"IEND", {}}}),
         "cannot decode team.png: an image data chunk is empty"},
        {"an empty last image data chunk", png_chunks(1, 1, {{"IDAT", {0x78, 0x9c}}, {"IDAT", {}}, {"IEND", {}}}),
         "cannot decode team.png: an image data chunk is empty"},
        {"no header chunk", std::vector<std::uint8_t>(small->begin(), small->begin() + 8),
         "cannot decode team.png: the PNG header is missing"},
    };
    // The whole message is compared, so both the file name passed in and the reason have to match.
    for (const auto& c : cases) {
        auto r = render::decode_png(c.bytes, "team.png");
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.error) << c.what;
    }
    // With the other side at 1, the limit is reached with only 32 KB of pixels.
    auto at_limit = render::encode_png(8192, 1, std::vector<std::uint8_t>(8192 * 4, 7));
    ASSERT_TRUE(at_limit);
    EXPECT_TRUE(render::decode_png(*at_limit)) << "a side of exactly the limit is read";
}

TEST(ImageTarget, ARenderTargetHasOnlyASizeAndResizingKeepsItAtLeastOnePixel) {
    auto t = render::Image::target(0, 5);
    EXPECT_TRUE(t.render_target);
    EXPECT_EQ(t.width, 1u);
    EXPECT_TRUE(t.valid());
    t.resize(0, 0);
    EXPECT_EQ(t.width, 1u);
    EXPECT_EQ(t.height, 1u);
    EXPECT_TRUE(t.levels.empty());
}

}  // namespace
