// The terrain files: the strict descriptions, the height grid's length
// rules and lookups, the refused grid sizes and paths, and the stone maps.
#include "client/kit/terrain/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "logging/logging.h"

namespace {

namespace terrain = client::kit::terrain;

// A well-formed layer entry, repeated by land_text so that only the number of layers varies.
const std::string layer = R"({"base": "moba/textures/Grass.dds", "normal": "moba/textures/Grass_n.png", "tile_m": [4, 4]})";

// Each argument is raw JSON put in unchecked, so a case can pass an array of the wrong length or
// type and leave the rest valid. The tile text goes into all four layers.
std::string spec_text(const std::string& size = "[40, 5, 20]", const std::string& heightmap = "[3, 2]",
                      const std::string& tile = "[4, 4]") {
    const std::string l = R"({"base": "a.dds", "normal": "a_n.png", "tile_m": )" + tile + "}";
    return R"({"size_m": )" + size + R"(, "heightmap": )" + heightmap + R"(, "layers": [)" + l + "," + l + "," + l +
           "," + l + "]}";
}

// The comma goes before every layer but the first, so the list stays valid JSON for any count,
// including zero.
std::string land_text(int layers) {
    std::string out = R"({"layers": [)";
    for (int i = 0; i < layers; ++i) out += (i ? "," : "") + layer;
    return out + "]}";
}

// Owns a scratch folder under the temp directory: emptied on construction, in case an earlier run
// left files there, and removed on destruction. The name is the only thing that tells folders
// apart, so each test needs its own.
struct Folder {
    std::filesystem::path dir;
    explicit Folder(const std::string& name) : dir(std::filesystem::temp_directory_path() / ("terrain_" + name)) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    // Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes as
    // given, which the length checks on heights depend on.
    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

// Gives the raw bytes of the floats, four for each, in the layout heights.bin is read in.
std::string floats(const std::vector<float>& v) {
    std::string out(v.size() * 4, '\0');
    std::memcpy(out.data(), v.data(), out.size());  // the test machine is little-endian
    return out;
}

TEST(KitTerrainFiles, DescriptionsParseStrictly) {
    // substr(1) drops the opening brace so that an extra field can be put in front. Strict parsing
    // still lets unknown fields pass.
    auto ok = terrain::parse_spec(R"({"extra": 1, )" + spec_text().substr(1));
    ASSERT_TRUE(ok) << ok.error().message();
    EXPECT_EQ(ok->size_m, (std::array<float, 3>{40, 5, 20}));
    EXPECT_EQ(ok->heightmap, (std::array<std::uint64_t, 2>{3, 2}));
    EXPECT_EQ(ok->layers.size(), 4u);

    struct Case {
        std::string text;
        std::string error;  // the start of the reader's text
    };
    // Both sides of 4294967296 are 2^32, so their product wraps to 0 in 64 bits and would slip
    // under a limit tested on the product alone.
    const Case bad[] = {
        {R"({"size_m": [1, 2, 3], "layers": []})", "missing field `heightmap`"},
        {spec_text("[1, 2]"), "invalid length 2"},
        {spec_text("[1, 2, 3, 4]"), "invalid length 4"},
        {spec_text("[40, 5, 20]", "[3, 2]", "[1]"), "invalid length 1"},
        {spec_text("[40, 5, 20]", "[3, 2]", "[1, 2, 3]"), "invalid length 3"},
        {spec_text("[40, 5, 20]", "[3.0, 2]"), "invalid type"},
        {spec_text("[40, 5, 20]", "[3]"), "invalid length 1"},
        {R"({"size_m": [1, 2, 3], "size_m": [1, 2, 3], "heightmap": [2, 2], "layers": []})", "duplicate field `size_m`"},
        // Sides that leave no sample, wrap round in their product or ask
        // for gigabytes.
        {spec_text("[40, 5, 20]", "[0, 5]"), "heightmap 0 x 5 is out of range"},
        {spec_text("[40, 5, 20]", "[4294967296, 4294967296]"), "heightmap 4294967296 x 4294967296 is out of range"},
        {spec_text("[40, 5, 20]", "[4098, 4097]"), "heightmap 4098 x 4097 is out of range"},
    };
    for (const Case& c : bad) {
        auto r = terrain::parse_spec(c.text);
        ASSERT_FALSE(r) << c.text;
        // rfind with position 0 is a starts-with test, so the reader may add the place of the
        // error after the expected text.
        EXPECT_EQ(r.error().message().rfind(c.error, 0), 0u) << r.error().message();
    }
    // 4097 x 4097 is 16785409 samples and is accepted; the refused 4098 x 4097 above is one row of
    // 4097 more.
    EXPECT_TRUE(terrain::parse_spec(spec_text("[40, 5, 20]", "[4097, 4097]")));
}

TEST(KitTerrainFiles, ReadersLogAndKeepOnlyFullLand) {
    Folder f("readers");
    EXPECT_FALSE(terrain::read_spec(f.dir));  // no file, no message
    f.write("terrain.json", R"({"size_m": [1, 2, 3], "layers": []})");
    {
        // The capture lives in its own block so that its records do not mix with those of the
        // later cases.
        logging::Capture log;
        EXPECT_FALSE(terrain::read_spec(f.dir));
        auto errors = log.at(logging::Level::error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message.rfind("cannot parse terrain.json: missing field `heightmap` at line", 0), 0u)
            << errors[0].message;
    }
    // Seven layers are too few and give nothing, without a message. Eight is the least that
    // counts, and a ninth is kept, not cut off.
    for (int n : {7, 8, 9}) {
        f.write("land.json", land_text(n));
        logging::Capture log;
        auto land = terrain::read_land(f.dir);
        EXPECT_EQ(land.has_value(), n >= 8) << n;
        if (land) {
            EXPECT_EQ(land->layers.size(), static_cast<std::size_t>(n));
        }
        EXPECT_TRUE(log.records().empty());
    }
    // Unlike a short list, a list of the wrong type is a parse failure and is logged.
    f.write("land.json", R"({"layers": 3})");
    logging::Capture log;
    EXPECT_FALSE(terrain::read_land(f.dir));
    ASSERT_EQ(log.at(logging::Level::error).size(), 1u);
    EXPECT_EQ(log.at(logging::Level::error)[0].message.rfind("cannot parse land.json: invalid type", 0), 0u);
}

TEST(KitTerrainFiles, HeightsTakeWholeFloatsOnly) {
    Folder f("heights");
    auto spec = terrain::parse_spec(spec_text());
    ASSERT_TRUE(spec);
    const std::vector<float> six{0, 1, 2, 3, 4, 5};
    // Six floats and three stray bytes make 27 bytes. The 3 x 2 grid needs 24, and the incomplete
    // float at the end is dropped.
    f.write("heights.bin", floats(six) + "abc");
    auto h = terrain::read_heights(f.dir, *spec);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->heights, six);
    EXPECT_EQ(h->size_m, (std::array<float, 2>{40, 20}));
    EXPECT_EQ(h->columns, 3u);
    EXPECT_EQ(h->rows, 2u);

    // 23 bytes hold only five whole floats, one short of the grid.
    f.write("heights.bin", floats({0, 1, 2, 3, 4}) + "abc");
    EXPECT_FALSE(terrain::read_heights(f.dir, *spec));
    f.write("heights.bin", floats(six) + "abcd");  // over the cap, one float too many
    EXPECT_FALSE(terrain::read_heights(f.dir, *spec));
    // A directory in the file's place must end in a plain refusal too.
    std::filesystem::remove(f.dir / "heights.bin");
    std::filesystem::create_directory(f.dir / "heights.bin");
    EXPECT_FALSE(terrain::read_heights(f.dir, *spec));
}

TEST(KitTerrainFiles, LookupsClampAndInterpolate) {
    // 3 columns over 40 m (spacing 20), 2 rows over 20 m (spacing 20).
    const terrain::Heightfield h{{0, 1, 2, 10, 11, 12}, {40, 20}, 3, 2};
    // Samples are stored row by row. Column 8 clamps to the last, 2, giving 2; on the next line
    // row 9 clamps to row 1, giving 10.
    EXPECT_EQ(h.at(3 + 5, 0), 2.0f);
    EXPECT_EQ(h.at(0, 9), 10.0f);
    EXPECT_EQ(h.sample(-1, -1), 0.0f);
    EXPECT_EQ(h.sample(40, 20), 12.0f);
    EXPECT_EQ(h.sample(1000, 1000), 12.0f);
    // The point is halfway between samples both ways, so it is the mean of the four corners, 5.5.
    // At (30, 0) it lies between columns 1 and 2 of the first row, giving 1.5.
    EXPECT_FLOAT_EQ(h.sample(10, 10), (0 + 1 + 10 + 11) / 4.0f);
    EXPECT_FLOAT_EQ(h.sample(30, 0), 1.5f);

    // A single column has no spacing across x, so x must not matter. Three rows over 20 m are 10 m
    // apart: z = 5 is midway between 2 and 4, z = 15 midway between 4 and 8.
    const terrain::Heightfield column{{2, 4, 8}, {10, 20}, 1, 3};
    EXPECT_EQ(column.sample(-50, 0), 2.0f);
    EXPECT_FLOAT_EQ(column.sample(123, 5), 3.0f);
    EXPECT_FLOAT_EQ(column.sample(7, 15), 6.0f);

    // A grid built by hand without samples reads as flat ground.
    const terrain::Heightfield empty{{}, {10, 10}, 0, 5};
    EXPECT_EQ(empty.at(0, 0), 0.0f);
    EXPECT_EQ(empty.sample(1, 1), 0.0f);
}

TEST(KitTerrainFiles, PathsStayInsideTheArtRoot) {
    struct Case {
        const char* path;
        std::optional<std::string> safe;
    };
    const Case cases[] = {
        {"moba/textures/a.dds", "moba/textures/a.dds"},
        {"moba/./textures/../textures/a.dds", "moba/textures/a.dds"},
        {"moba/../../etc/passwd", std::nullopt},
        {"../a.png", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
        {"moba/..", std::nullopt},
    };
    // A path may step up and back down as long as it stays below the root, and it comes back
    // normalised. One that resolves to the root itself, like moba/.., is refused because it names
    // no file.
    for (const Case& c : cases) EXPECT_EQ(terrain::inside_root(c.path), c.safe) << c.path;
    EXPECT_EQ(terrain::stone_map_path("moba/t/Paving.dds"), "moba/t/Paving_stones.png");
    // Every .dds in the path is replaced, not just the last. A path without one comes back
    // unchanged.
    EXPECT_EQ(terrain::stone_map_path("a.dds.dds"), "a_stones.png_stones.png");
    EXPECT_EQ(terrain::stone_map_path("moba/t/Paving.png"), "moba/t/Paving.png");
}

TEST(KitTerrainFilesRandom, RandomTextAndBytesNeverBreakTheReaders) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 rng(73);
    const std::string valid = spec_text();
    const std::string pieces[] = {"[", "]", "{", "}", ",", ":", "\"size_m\"", "\"heightmap\"", "\"layers\"", "\"base\"",
                                  "\"tile_m\"", "0", "18446744073709551615", "-1", "1e40", "4097", "null", "\"x\""};
    for (int i = 0; i < 3000; ++i) {
        std::string text = valid;
        // One to four edits to a valid text leave some results still parseable, so the checks
        // below are reached as well as the error paths.
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) {
            // The position may be one past the end, which insert and erase accept. Overwriting a
            // character does not, hence the size test in the last case.
            const std::size_t at = rng() % (text.size() + 1);
            switch (rng() % 3) {
                case 0: text.insert(at, pieces[rng() % std::size(pieces)]); break;
                case 1: text.erase(at, rng() % 6); break;
                default: if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
            }
        }
        // Whatever text gets through, the sides must be non-zero and within the sample limit,
        // because the height reader relies on that.
        if (auto s = terrain::parse_spec(text)) {
            EXPECT_GT(s->heightmap[0], 0u);
            EXPECT_GT(s->heightmap[1], 0u);
            EXPECT_LE(s->heightmap[0] * s->heightmap[1], terrain::max_samples);
            // Up to 63 random bytes are at most 15 whole floats, so only small grids can match.
            // The unedited 3 x 2 size needs 24 to 27 bytes.
            std::string bytes(rng() % 64, '\0');
            for (char& b : bytes) b = static_cast<char>(rng());
            if (auto h = terrain::heights_from(bytes, *s)) {
                // The lookup after this uses NaN for one coordinate and drops the result: it only
                // has to return without reading outside the grid.
                EXPECT_EQ(h->heights.size(), h->columns * h->rows);
                (void)h->sample(static_cast<float>(rng() % 100) - 50.0f, std::nanf(""));
            }
        }
        (void)terrain::parse_land(text);
    }
}

}  // namespace

namespace {

TEST(KitTerrainFiles, PlaceholderPackTerrainReadsAndMeshes) {
    const std::filesystem::path dir = std::filesystem::path(VARNHOLT_ART_PACK) / "moba" / "terrain";
    // The pack comes from the build and may be absent, so the test skips instead of failing.
    if (!std::filesystem::exists(dir / "terrain.json")) GTEST_SKIP() << "no placeholder pack at " << dir;
    logging::Capture log;
    auto spec = terrain::read_spec(dir);
    ASSERT_TRUE(spec);
    EXPECT_GE(spec->layers.size(), 4u);
    auto heights = terrain::read_heights(dir, *spec);
    ASSERT_TRUE(heights);
    EXPECT_EQ(heights->heights.size(), heights->columns * heights->rows);
    auto land = terrain::read_land(dir);
    ASSERT_TRUE(land);
    EXPECT_GE(land->layers.size(), terrain::land_layers);
    // Only the base paths are checked here. An empty optional counts as false, so a path that
    // leaves the art root fails with its own text.
    for (const auto& l : land->layers) EXPECT_TRUE(terrain::inside_root(l.base)) << l.base;
    // Warnings are let through; only errors fail the test.
    EXPECT_TRUE(log.at(logging::Level::error).empty());
}

}  // namespace
