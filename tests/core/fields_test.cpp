/*
 * Checks the field-list machinery on small records made here: walking fields by name, the binary
 * encoding, decoding, the text dump and the coverage check. One hand-written Drawing from sample()
 * feeds most of the tests, so its values, the expected bytes and the expected dump have to change
 * together. The encoding is first pinned byte by byte, then decoded again, then cut and mutated to
 * see that bad input comes back as an error value.
 */
#include "core/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "core/fields_bin.h"
#include "core/fields_coverage.h"
#include "core/fields_text.h"

namespace {

using core::bin::DecodeError;
using core::bin::Reader;
using core::bin::Writer;

enum class Colour : std::uint8_t { Red, Green, Blue };

// The dump test expects this text, as in "colour: blue". Whatever is neither Red nor Green falls
// through to "blue", so a new colour needs its own branch.
std::string_view name(Colour c) { return c == Colour::Red ? "red" : c == Colour::Green ? "green" : "blue"; }

struct Point {
    float x = 0;
    float y = 0;
    VH_FIELDS(Point, x, y)
    bool operator==(const Point&) const = default;
};

struct Shape {
    struct Dot {
        VH_FIELDS(Dot)
        bool operator==(const Dot&) const = default;
    };
    struct Ring {
        Point centre;
        std::uint16_t radius = 0;
        VH_FIELDS(Ring, centre, radius)
        bool operator==(const Ring&) const = default;
    };
    // The position of an alternative is its index in the encoding: Dot is 0 and Ring is 1.
    // Swapping them changes the bytes.
    std::variant<Dot, Ring> value = Dot{};
    VH_FIELDS(Shape, value)
    bool operator==(const Shape&) const = default;
};

struct Drawing {
    std::string title;
    bool shown = true;
    std::uint8_t layer = 0;
    std::uint64_t made = 0;
    std::optional<Colour> colour;
    std::vector<Shape> shapes;
    std::map<std::string, std::uint32_t> tags;
    VH_FIELDS(Drawing, title, shown, layer, made, colour, shapes, tags)
    bool operator==(const Drawing&) const = default;
};

// `note` was added and not listed.
struct Forgotten {
    std::uint32_t a = 0;
    std::string note;
    std::uint32_t b = 0;
    // Two fields are listed against three members, which is the mismatch the coverage check looks
    // for.
    VH_FIELDS(Forgotten, a, b)
    bool operator==(const Forgotten&) const = default;
};

}  // namespace

// A specialisation has to stand in a namespace enclosing its template, so the unnamed namespace is
// closed around it. The 3 is the number of colours: indexes 0 to 2 decode and 3 is refused, so it
// must grow with the enum.
template <>
struct core::bin::Codec<Colour> : EnumCodec<Colour, 3> {};

namespace {

// Each member of the Drawing differs from its default, as expect_covered() demands; shown is false
// because it defaults to true. The quotes in the title exercise escaping in the dump, and 300
// needs two bytes as a varint.
Drawing sample() {
    return Drawing{"plan \"A\"", false, 7, 300,
                   Colour::Blue, {Shape{Shape::Ring{{1.5f, -2}, 300}}, Shape{}},
                   {{"k", 5}}};
}

std::string encoded(const Drawing& d) {
    Writer w;
    core::bin::put(w, d);
    return std::move(w).take();
}

TEST(Fields, NamesAndWalkFollowTheList) {
    constexpr auto names = core::fields::names<Drawing>();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "title");
    EXPECT_EQ(names[6], "tags");
    EXPECT_EQ(core::fields::record_name<Shape::Ring>(), "Ring");
    EXPECT_TRUE(core::fields::names<Shape::Dot>().empty());

    Point p{1, 2};
    std::string walked;
    // The callback gets the member itself by reference, so multiplying v changes p after the old
    // value has been written to walked.
    core::fields::each(p, [&](std::string_view n, float& v) {
        walked += std::string(n) + "=" + std::to_string(static_cast<int>(v)) + ";";
        v *= 10;
    });
    EXPECT_EQ(walked, "x=1;y=2;");
    EXPECT_EQ(p, (Point{10, 20}));
}

TEST(Fields, TheEncodingIsDerivedFromTheTypes) {
    // Pieces holding a zero byte are given with their length, since a plain literal would end at
    // the first zero. Integers wider than a byte go out seven bits at a time, lowest first: 300 is
    // 0x2C with the continuation bit, so 0xAC, then 0x02. Floats are four little-endian bytes.
    const std::string want = std::string("\x08" "plan \"A\"", 9) +  // text
                             std::string("\x00\x07", 2) +            // bool, u8
                             "\xAC\x02" +                            // u64 300
                             "\x01\x02" +                            // colour present, Blue
                             "\x02" +                                // two shapes
                             "\x01" + std::string("\x00\x00\xC0\x3F\x00\x00\x00\xC0", 8) + "\xAC\x02" +
                             std::string("\x00", 1) +                // a Dot
                             "\x01\x01k\x05";                        // one tag
    EXPECT_EQ(encoded(sample()), want);
}

TEST(Fields, DecodingGivesBackTheValueAndRefusesBadBytes) {
    const std::string bytes = encoded(sample());
    Reader r(bytes);
    auto back = core::bin::get<Drawing>(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
    EXPECT_TRUE(r.at_end());

    struct Case {
        const char* what;
        std::string bytes;
        DecodeError error;
    };
    // Each input is valid up to its last byte. In the enum case four zeros stand for an empty
    // title, false, layer 0 and made 0, then 1 says a colour is present and 3 is one past Blue.
    const std::vector<Case> cases = {
        {"nothing", "", DecodeError::Truncated},
        {"a bool of 2", std::string("\x00\x02", 2), DecodeError::BadBool},
        {"an enum past its values", std::string("\x00\x00\x00\x00\x01\x03", 6), DecodeError::BadEnumIndex},
        {"a variant past its alternatives", std::string("\x00\x00\x00\x00\x00\x01\x02", 7),
         DecodeError::BadEnumIndex},
        {"a count past the bytes", std::string("\x00\x00\x00\x00\x00\x05", 6), DecodeError::CountTooLarge},
    };
    for (const auto& c : cases) {
        Reader bad(c.bytes);
        const auto v = core::bin::get<Drawing>(bad);
        ASSERT_FALSE(v) << c.what;
        EXPECT_EQ(v.error(), c.error) << c.what;
    }
}

// Bytes from elsewhere: every cut of a valid value and random mutations of it
// decode or fail as values, never crash, and what decodes encodes back to
// the bytes it read.
TEST(Fields, DecodingSurvivesTruncatedAndRandomBytes) {
    const std::string bytes = encoded(sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Reader r(std::string_view(bytes).substr(0, n));
        EXPECT_FALSE(core::bin::get<Drawing>(r)) << n;
    }
    std::mt19937 rng(26);
    for (int round = 0; round < 3000; ++round) {
        std::string b = bytes;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<char>(rng() % 256);
        // The cut comes after the flips because they index modulo b.size(), which must not be
        // zero. The new length may be anything from 0 to the full size.
        b.resize(rng() % (b.size() + 1));
        Reader r(b);
        if (auto v = core::bin::get<Drawing>(r)) {
            // Bytes are compared, not values, because a mutated float may be NaN and unequal to
            // itself. This also demands one accepted spelling per value: 5 written as 0x85 0x00
            // must be refused, since it would encode back as 0x05.
            EXPECT_EQ(encoded(*v), b.substr(0, r.position()));
        }
    }
}

TEST(Fields, TheDumpShowsNamesAndValues) {
    EXPECT_EQ(core::fields::dump(sample()),
              "Drawing{title: \"plan \\\"A\\\"\", shown: false, layer: 7, made: 300, colour: blue, "
              "shapes: [Shape{value: Ring{centre: Point{x: 1.5, y: -2.0}, radius: 300}}, Shape{value: Dot{}}], "
              "tags: {\"k\": 5}}");
    EXPECT_EQ(core::fields::dump(std::optional<Point>{}), "none");
    EXPECT_EQ(core::fields::dump(std::string("a\nb")), "\"a\\x0ab\"");
}

TEST(Fields, TheCoverageCheckCountsMembersAgainstTheList) {
    EXPECT_EQ(fields_coverage::member_count<Drawing>(), 7u);
    EXPECT_EQ(fields_coverage::member_count<Shape::Dot>(), 0u);
    // Forgotten is only counted, not passed to expect_covered(), which would fail this test on the
    // mismatch.
    EXPECT_EQ(fields_coverage::member_count<Forgotten>(), 3u);
    EXPECT_EQ(core::fields::count<Forgotten>, 2u);
    fields_coverage::expect_covered(sample());
    fields_coverage::expect_covered(Shape::Ring{{1, 2}, 3});
}

}  // namespace
