/*
 * Pins down the byte format of core::bin from both sides: what Writer produces is compared byte
 * for byte, and Reader must turn those bytes back into the same values. Malformed input is held to
 * one exact DecodeError, so the order in which the reader makes its checks is part of what is
 * tested. Most of this is driven by tables whose rows name themselves in failure messages. A
 * randomised test then feeds damaged input through a chain of reads, where any value or error will
 * do as long as the reader stays inside its input.
 */
#include "core/bin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using core::bin::DecodeError;
using core::bin::Reader;
using core::bin::Writer;

// Builds a wire string from plain numbers. Values above 0x7F need no cast at the call, and zero
// bytes are kept, which a C string literal turned into a std::string would cut off.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

struct VarintCase {
    std::uint64_t value;
    std::string wire;
};

// Seven bits go into each byte, and the top bit says that more follow. 300 is 2 * 128 + 44, so the
// first byte is 44 with the top bit set, 0xAC, and the second is 0x02. The largest 64-bit value
// fills nine bytes with 63 bits and leaves a single bit for the tenth, hence the final 0x01.
TEST(BinVarint, WritesLowestGroupFirst) {
    const std::vector<VarintCase> cases = {
        {0, bytes({0x00})},
        {1, bytes({0x01})},
        {127, bytes({0x7F})},
        {128, bytes({0x80, 0x01})},
        {300, bytes({0xAC, 0x02})},
        {16383, bytes({0xFF, 0x7F})},
        {16384, bytes({0x80, 0x80, 0x01})},
        {0xFFFFFFFFull, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
        {std::numeric_limits<std::uint64_t>::max(),
         bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
    };
    for (const auto& c : cases) {
        Writer w;
        w.u64(c.value);
        EXPECT_EQ(w.bytes(), c.wire) << c.value;
        Reader r(c.wire);
        auto v = r.u64();
        ASSERT_TRUE(v) << c.value;
        EXPECT_EQ(*v, c.value);
        EXPECT_TRUE(r.at_end());
    }
}

// Selects which Reader method a table row goes through.
enum class Width { U16, U32, U64 };

// A row expects either a value or an error; when value is set, error is ignored.
struct ReadCase {
    const char* name;
    Width width;
    std::string wire;
    std::optional<std::uint64_t> value;  // absent: expect `error`
    DecodeError error = DecodeError::Truncated;
};

// Widens every result to 64 bits so that one table can serve all three widths, and passes the
// reader's error on unchanged.
core::bin::Decoded<std::uint64_t> read(Width w, Reader& r) {
    switch (w) {
        case Width::U16: {
            auto v = r.u16();
            if (!v) return core::unexpected(v.error());
            return std::uint64_t{*v};
        }
        case Width::U32: {
            auto v = r.u32();
            if (!v) return core::unexpected(v.error());
            return std::uint64_t{*v};
        }
        case Width::U64: return r.u64();
    }
    // Reached only by a Width outside the three enumerators.
    return core::unexpected(DecodeError::Truncated);
}

TEST(BinVarint, ReadsWithinWidthLimits) {
    // The last allowed byte has room for only the bits that remain: a u16 has 2 left after two
    // bytes, so its third may be at most 3, a u32's fifth at most 15 and a u64's tenth at most 1.
    // More than that is VarintTooLarge, while a continuation bit on that last byte is
    // VarintTooLong, even if only zeros follow. Padding within the length limit is accepted, so
    // 0x89 0x00 reads as 9 just as 0x09 would.
    const std::vector<ReadCase> cases = {
        {"u16 127", Width::U16, bytes({0x7F}), 127},
        {"u16 300", Width::U16, bytes({0xAC, 0x02}), 300},
        {"u16 max", Width::U16, bytes({0xFF, 0xFF, 0x03}), 65535},
        {"u16 third byte above 3", Width::U16, bytes({0x80, 0x80, 0x04}), {}, DecodeError::VarintTooLarge},
        {"u16 four bytes", Width::U16, bytes({0x80, 0x80, 0x80, 0x00}), {}, DecodeError::VarintTooLong},
        {"u32 max", Width::U32, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 0xFFFFFFFFull},
        {"u32 fifth byte 16", Width::U32, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x10}), {}, DecodeError::VarintTooLarge},
        {"u32 six bytes", Width::U32, bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), {}, DecodeError::VarintTooLong},
        {"u32 padded zero", Width::U32, bytes({0x80, 0x80, 0x80, 0x80, 0x00}), 0},
        {"u32 overlong 9", Width::U32, bytes({0x89, 0x00}), 9},
        {"u64 tenth byte 2", Width::U64,
         bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}), {}, DecodeError::VarintTooLarge},
        {"u64 eleven bytes", Width::U64,
         bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), {}, DecodeError::VarintTooLong},
        {"empty", Width::U64, "", {}, DecodeError::Truncated},
        {"continuation at end", Width::U32, bytes({0x80}), {}, DecodeError::Truncated},
    };
    for (const auto& c : cases) {
        Reader r(c.wire);
        auto v = read(c.width, r);
        if (c.value) {
            ASSERT_TRUE(v) << c.name;
            EXPECT_EQ(*v, *c.value) << c.name;
        } else {
            ASSERT_FALSE(v) << c.name;
            EXPECT_EQ(v.error(), c.error) << c.name;
        }
    }
}

// 1.0f has the bit pattern 0x3F800000 and is written lowest byte first.
TEST(BinScalars, F32IsLittleEndianBitPattern) {
    Writer w;
    w.f32(1.0f);
    w.f32(-0.0f);
    EXPECT_EQ(w.bytes(), bytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x80}));
    Reader r(w.bytes());
    EXPECT_EQ(*r.f32(), 1.0f);
    auto z = r.f32();
    // Negative zero compares equal to zero, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(*z));
    // A NaN payload survives unchanged.
    const std::string nan = bytes({0x01, 0x00, 0xC0, 0x7F});
    Reader rn(nan);
    Writer wn;
    // Written again and compared as bytes, because a NaN is not equal even to itself.
    wn.f32(*rn.f32());
    EXPECT_EQ(wn.bytes(), nan);
    const std::string three = bytes({0x00, 0x00, 0x80});
    Reader short_input(three);
    EXPECT_EQ(short_input.f32().error(), DecodeError::Truncated);
}

// An input that must fail, and the error it must fail with.
struct ByteCase {
    const char* name;
    std::string wire;
    DecodeError error;
};

// Booleans and option tags share one encoding, a single byte of 0 or 1, but report a bad byte with
// different errors.
TEST(BinScalars, BoolAndTagBytesAreZeroOrOne) {
    for (int b : {0, 1}) {
        const std::string in = bytes({b, b});
        Reader r(in);
        EXPECT_EQ(*r.boolean(), b == 1);
        EXPECT_EQ(*r.tag(), b == 1);
    }
    const std::string twos = bytes({2, 2});
    Reader r(twos);
    EXPECT_EQ(r.boolean().error(), DecodeError::BadBool);
    EXPECT_EQ(r.tag().error(), DecodeError::BadOptionTag);
    Reader empty("");
    EXPECT_EQ(empty.boolean().error(), DecodeError::Truncated);
}

// The argument is the number of variants, so index(5) accepts 0 to 4. The last input breaks the
// 32-bit limit with its fifth byte, 0x1F, and must report that rather than a bad index: the varint
// is checked before the range.
TEST(BinScalars, EnumIndexIsCheckedAgainstVariantCount) {
    const std::string four = bytes({0x04}), five = bytes({0x05}), huge = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x1F});
    Reader ok(four);
    EXPECT_EQ(*ok.index(5), 4u);
    Reader past(five);
    EXPECT_EQ(past.index(5).error(), DecodeError::BadEnumIndex);
    Reader big(huge);
    EXPECT_EQ(big.index(5).error(), DecodeError::VarintTooLarge);
}

TEST(BinText, RoundTripsAndChecksUtf8) {
    Writer w;
    w.text("");
    w.text("sm\xC3\xA5");
    // The length prefix counts bytes, not characters: the three letters of the second text take
    // four bytes.
    EXPECT_EQ(w.bytes(), bytes({0x00, 0x04, 's', 'm', 0xC3, 0xA5}));
    Reader r(w.bytes());
    EXPECT_EQ(*r.text(), "");
    EXPECT_EQ(*r.text(), "sm\xC3\xA5");
    EXPECT_TRUE(r.at_end());

    // A length greater than the bytes left is CountTooLarge, not Truncated; Truncated is for a
    // length that is itself cut off. Among the UTF-8 rows, C0 AF is a two-byte spelling of '/', ED
    // A0 80 encodes the surrogate U+D800, and F4 90 80 80 encodes U+110000, one past the last code
    // point.
    const std::vector<ByteCase> bad = {
        {"length past end", bytes({0x03, 'a', 'b'}), DecodeError::CountTooLarge},
        {"huge length", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}), DecodeError::CountTooLarge},
        {"lone continuation", bytes({0x01, 0x80}), DecodeError::BadUtf8},
        {"cut sequence", bytes({0x01, 0xC3}), DecodeError::BadUtf8},
        {"overlong slash", bytes({0x02, 0xC0, 0xAF}), DecodeError::BadUtf8},
        {"surrogate", bytes({0x03, 0xED, 0xA0, 0x80}), DecodeError::BadUtf8},
        {"above U+10FFFF", bytes({0x04, 0xF4, 0x90, 0x80, 0x80}), DecodeError::BadUtf8},
        {"byte FF", bytes({0x01, 0xFF}), DecodeError::BadUtf8},
        {"length varint truncated", bytes({0x80}), DecodeError::Truncated},
    };
    for (const auto& c : bad) {
        Reader br(c.wire);
        auto t = br.text();
        ASSERT_FALSE(t) << c.name;
        EXPECT_EQ(t.error(), c.error) << c.name;
    }
    EXPECT_TRUE(core::bin::valid_utf8("\xF0\x9F\x98\x80 \xE2\x82\xAC"));
}

TEST(BinContainers, ListAndOptionalRoundTrip) {
    const std::vector<std::uint32_t> values = {5, 300, 0};
    const std::optional<std::uint32_t> none;
    const std::optional<std::uint32_t> some = 7;
    Writer w;
    w.list(values, [](Writer& w, std::uint32_t v) { w.u32(v); });
    w.optional(none, [](Writer& w, std::uint32_t v) { w.u32(v); });
    w.optional(some, [](Writer& w, std::uint32_t v) { w.u32(v); });
    // Count 3, then 5, 300 in two bytes and 0; next the lone tag 0 of the empty optional, then tag
    // 1 and the value 7.
    EXPECT_EQ(w.bytes(), bytes({0x03, 0x05, 0xAC, 0x02, 0x00, 0x00, 0x01, 0x07}));

    Reader r(w.bytes());
    auto get = [](Reader& r) { return r.u32(); };
    EXPECT_EQ(*r.list<std::uint32_t>(get), values);
    EXPECT_EQ(*r.optional<std::uint32_t>(get), none);
    EXPECT_EQ(*r.optional<std::uint32_t>(get), some);
    EXPECT_TRUE(r.at_end());
}

TEST(BinContainers, CountIsNeverTrustedPastTheInput) {
    // A list's count is compared with the bytes left before any element is read, so 4 elements in
    // 3 bytes fail as CountTooLarge. In the last row 2 elements in 2 bytes pass that check, and
    // the error comes from the second element, whose varint is cut off.
    const std::vector<ByteCase> cases = {
        {"count above bytes left", bytes({0x04, 0x01, 0x02, 0x03}), DecodeError::CountTooLarge},
        {"count near u64 max", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
         DecodeError::CountTooLarge},
        {"element cut short", bytes({0x02, 0x01, 0x80}), DecodeError::Truncated},
    };
    for (const auto& c : cases) {
        Reader r(c.wire);
        auto l = r.list<std::uint32_t>([](Reader& r) { return r.u32(); });
        ASSERT_FALSE(l) << c.name;
        EXPECT_EQ(l.error(), c.error) << c.name;
    }
}

TEST(BinErrors, EveryErrorHasAMessage) {
    // The errors are listed by hand, so a new DecodeError is covered only once it is added here.
    for (auto e : {DecodeError::Truncated, DecodeError::VarintTooLong, DecodeError::VarintTooLarge,
                   DecodeError::BadBool, DecodeError::BadOptionTag, DecodeError::BadUtf8,
                   DecodeError::BadEnumIndex, DecodeError::CountTooLarge}) {
        const auto m = core::bin::message(e);
        EXPECT_FALSE(m.empty());
        EXPECT_NE(m, "unknown decoding error");
        EXPECT_NE(m.back(), '.');
    }
}

// Bytes from other machines: random and mutated input must only ever give a
// value or an error, never read past the end or crash (run under the
// sanitizer build to catch out-of-bounds reads).
TEST(BinRandomised, ArbitraryBytesDecodeToValueOrError) {
    // The fixed seed makes each run produce the same inputs, so a failure can be repeated.
    std::mt19937 rng(20261217);
    // The valid sample holds its values in the order the loop below reads them, so a lightly
    // damaged copy can still get past the first reads.
    Writer seed;
    seed.list(std::vector<std::string>{"alpha", "\xC3\xA5", ""}, [](Writer& w, const std::string& s) { w.text(s); });
    seed.u64(1234567890123ull);
    seed.f32(2.5f);
    seed.optional(std::optional<std::uint16_t>(300), [](Writer& w, std::uint16_t v) { w.u16(v); });
    seed.index(3);
    const std::string base = seed.bytes();

    for (int iter = 0; iter < 20000; ++iter) {
        std::string in;
        // Even rounds use 0 to 23 random bytes; odd rounds take the valid sample, overwrite one to
        // three bytes and cut it.
        if (iter % 2 == 0) {
            in.resize(rng() % 24);
            for (auto& c : in) c = static_cast<char>(rng());
        } else {
            in = base;
            for (int k = 0, n = 1 + rng() % 3; k < n; ++k)
                in[rng() % in.size()] = static_cast<char>(rng());
            // The added 1 lets the full length come up as well, so some damaged samples stay
            // uncut.
            in.resize(rng() % (in.size() + 1));
        }
        Reader r(in);
        auto l = r.list<std::string>([](Reader& r) { return r.text(); });
        // A list that decodes must hold only valid UTF-8; the reads after it may fail, and their
        // results are dropped.
        if (l) {
            for (const auto& s : *l) EXPECT_TRUE(core::bin::valid_utf8(s));
            (void)r.u64();
            (void)r.f32();
            (void)r.optional<std::uint16_t>([](Reader& r) { return r.u16(); });
            (void)r.index(4);
        }
        // Checked whether or not the list decoded, since a failed read must not leave the position
        // past the end either.
        EXPECT_LE(r.position(), in.size());
    }
}

}  // namespace

// The bad-text flag is raised by writing invalid UTF-8 and lowered by clear(); valid text, even
// with multi-byte letters, leaves it down.
TEST(BinWriter, NotesTextThatIsNotUtf8) {
    core::bin::Writer w;
    w.text("plain");
    w.text("Ærin");
    EXPECT_FALSE(w.bad_text());
    // Only the first byte of a two-byte sequence, with the length given explicitly.
    w.text(std::string("\xc3", 1));
    EXPECT_TRUE(w.bad_text()) << "a cut two-byte sequence";
    w.clear();
    EXPECT_FALSE(w.bad_text());
}
