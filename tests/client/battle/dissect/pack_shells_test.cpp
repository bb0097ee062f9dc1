// The placeholder pack's structures are made of enough separate pieces for
// carving and collapse to show: every tower at least ten shells, the wonder
// at least twenty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "client/battle/dissect/shells.h"
#include "render/gltf/gltf.h"

namespace {

namespace fs = std::filesystem;

// The shells of every mesh of a model file; none when it is missing.
std::optional<std::size_t> shells_in(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto read = render::gltf::read({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, {});
    EXPECT_TRUE(read) << file << ": " << (read ? "" : read.error());
    if (!read) return 0;
    std::size_t n = 0;
    for (const auto& [id, mesh] : read->pending->meshes) {
        auto shells = client::battle::dissect::shells_of(mesh);
        EXPECT_TRUE(shells) << file;
        if (shells) n += shells->size();
    }
    return n;
}

TEST(PackShells, TowersAndTheWonderBreakIntoManyPieces) {
    const fs::path pack = VARNHOLT_ART_PACK;
    if (!fs::exists(pack / "structures")) GTEST_SKIP() << "the build wrote no art pack";
    struct Case {
        const char* file;
        std::size_t at_least;
    };
    const Case cases[] = {
        {"structures/tower.glb", 10},           {"structures/gate_tower.glb", 10},
        {"structures/wonder.glb", 20},          {"moba/models/Tower_Base1_1.glb", 10},
        {"moba/models/Tower_Base1_2.glb", 10},  {"moba/models/Tower_Base1_3.glb", 10},
        {"moba/models/Tower_Base2_1.glb", 10},  {"moba/models/Tower_Base2_2.glb", 10},
        {"moba/models/Tower_Base2_3.glb", 10},
    };
    for (const Case& c : cases) {
        const auto n = shells_in(pack / c.file);
        ASSERT_TRUE(n) << c.file << " is missing";
        EXPECT_GE(*n, c.at_least) << c.file;
    }
}

}  // namespace
