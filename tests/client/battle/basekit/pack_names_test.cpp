// Every model name the battlefield's piece lists place is one the
// placeholder pack writes: a kit model under moba/models, or for the
// art-backed names ("pxl_...") a prop under props. A name the pack lacks
// fails here instead of leaving a hole in the battlefield. Each list of
// pieces is a row of the table below.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/battle/basekit/pieces.h"
#include "client/battle/details/pending.h"
#include "default_content.h"

namespace {

namespace fs = std::filesystem;
namespace battle = client::battle;

const fs::path pack_root = VARNHOLT_ART_PACK;

// The file a kit name is read from: the stakes are cut from the barricade.
std::string kit_file(const std::string& name) { return name == "Barricade1_stake" ? "Barricade1" : name; }

struct PieceList {
    const char* what;
    std::function<std::vector<battle::basekit::Piece>()> make;
};

client::view::ViewRotation own_view() {
    const auto& data = sim_test::default_data();
    return {{data.map.size_m * 0.5f, data.map.size_m * 0.5f}, 0};
}

const std::vector<PieceList>& lists() {
    static const std::vector<PieceList> all{
        {"base kit", [] { return battle::basekit::pieces(sim_test::default_data(), own_view()); }},
    };
    return all;
}

TEST(PackNames, EveryPlacedNameIsInThePlaceholderPack) {
    if (!fs::exists(pack_root / "moba" / "models")) GTEST_SKIP() << "no art pack at " << pack_root;
    for (const PieceList& list : lists()) {
        std::set<std::string> names;
        for (const auto& p : list.make()) names.insert(p.model);
        ASSERT_FALSE(names.empty()) << list.what;
        for (const std::string& n : names) {
            const fs::path file = battle::details::art_backed(n) ? pack_root / "props" / (n + ".glb")
                                                                 : pack_root / "moba" / "models" / (kit_file(n) + ".glb");
            EXPECT_TRUE(fs::exists(file)) << list.what << ": \"" << n << "\" has no " << file;
        }
    }
}

}  // namespace
