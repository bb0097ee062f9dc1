// Malformed meshes, as a broken art file could make them: indices past the
// vertex list, ragged attribute arrays, coordinates of any size. Splitting
// gives shells that cover the readable triangles exactly, or none; it
// never reads outside the arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "client/battle/dissect/shells.h"

namespace {

namespace dissect = client::battle::dissect;
using engine::Vec3;
using render::Mesh;

TEST(MeshShellsRandom, MalformedMeshesGiveShellsOrNone) {
    std::mt19937 rng(93);
    auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    auto coord = [&]() -> float {
        switch (pick(8)) {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: return pick(2) ? 1e30f : -1e30f;
            case 2: return static_cast<float>(pick(4)) * 0.0005f;  // on and around weld boundaries
            default: return static_cast<float>(static_cast<int>(pick(41)) - 20) / 10.0f;
        }
    };
    // An array of about `n` entries: mostly n, sometimes ragged.
    auto length = [&](std::size_t n) -> std::size_t {
        switch (pick(10)) {
            case 0: return 0;
            case 1: return n + 1;
            case 2: return n > 0 ? n - 1 : 0;
            default: return n;
        }
    };

    std::size_t split = 0, refused = 0, cut = 0;
    for (int round = 0; round < 3000; ++round) {
        Mesh m;
        const std::size_t n = pick(40);
        for (std::size_t v = 0; v < n; ++v) m.positions.push_back({coord(), coord(), coord()});
        m.normals.assign(length(n), Vec3{0, 1, 0});
        m.uvs.assign(length(n), {0.5f, 0.5f});
        m.colors.assign(pick(2) ? length(n) : 0, {1, 1, 1, 1});
        m.joints.assign(pick(4) == 0 ? length(n) : 0, {0, 0, 0, 0});
        const std::size_t count = pick(60);
        const auto bound = static_cast<std::uint32_t>(n + (pick(4) == 0 ? 3 : 0));
        for (std::size_t i = 0; i < count; ++i)
            m.indices.push_back(pick(50) == 0 ? std::numeric_limits<std::uint32_t>::max() : pick(bound + 1));

        auto shells = dissect::shells_of(m);
        if (!shells) {
            ++refused;
            continue;
        }
        ++split;
        // Every readable triangle in exactly one shell, every index in range.
        const std::size_t triangles = (m.indices.empty() ? n : m.indices.size()) / 3;
        std::size_t seen = 0;
        for (const dissect::Shell& s : *shells) {
            ASSERT_FALSE(s.triangles.empty());
            seen += s.triangles.size();
            for (const dissect::Triangle& t : s.triangles)
                for (std::uint32_t i : t) ASSERT_LT(i, n);
            auto piece = dissect::sub_mesh(m, s.triangles, s.centre);
            if (!piece) continue;
            ++cut;
            EXPECT_TRUE(piece->valid());
            EXPECT_EQ(piece->indices.size(), 3 * s.triangles.size());
        }
        EXPECT_EQ(seen, triangles);

        // Triangles of any indices: a piece or none.
        std::vector<dissect::Triangle> wild;
        for (std::uint32_t t = pick(5); t > 0; --t) wild.push_back({pick(bound + 2), pick(bound + 2), pick(bound + 2)});
        if (auto piece = dissect::sub_mesh(m, wild, {})) EXPECT_TRUE(piece->valid());
    }
    // Both outcomes came up often enough to mean something.
    EXPECT_GT(split, 300u);
    EXPECT_GT(refused, 300u);
    EXPECT_GT(cut, 300u);
}

}  // namespace
