// Every model the forest, the verge, the stakes and the camps name is one
// the placeholder pack writes: the kit's models under moba/models (the
// stakes cut from their barricade), the art library's "pxl_" props under
// props.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/battle/camps/camps.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/verge/verge.h"

namespace {

namespace fs = std::filesystem;
namespace battle = client::battle;

const fs::path pack{VARNHOLT_ART_PACK};

fs::path file_of(std::string_view name) {
    if (name.starts_with("pxl_")) return pack / "props" / (std::string(name) + ".glb");
    if (name == "Barricade1_stake") return pack / "moba" / "models" / "Barricade1.glb";
    return pack / "moba" / "models" / (std::string(name) + ".glb");
}

TEST(WildNames, EveryNameIsAModelOfThePlaceholderPack) {
    if (!fs::is_directory(pack / "moba" / "models")) GTEST_SKIP() << "no placeholder pack (build art_pack)";
    struct List {
        const char* what;
        std::vector<std::string_view> names;
    } lists[] = {{"forest", battle::jungle::names()},
                 {"verge", battle::verge::names()},
                 {"camps", battle::camps::names()}};
    for (const auto& list : lists) {
        EXPECT_GT(list.names.size(), 10u) << list.what;
        for (const auto name : list.names) EXPECT_TRUE(fs::is_regular_file(file_of(name))) << list.what << ": " << name;
    }
}

}  // namespace
