// The placeholder pack's icon index names every icon the HUD and its texts
// ask for, so none of them silently draws the fallback cell.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/hud/icon/atlas.h"
#include "data/file.h"

namespace {

TEST(ArtPackIcons, TheIndexNamesEveryIconTheInterfaceUses) {
    const std::filesystem::path pack = VARNHOLT_ART_PACK;
    if (!std::filesystem::exists(pack / "ui/icons.json")) GTEST_SKIP() << "no art pack at " << pack;
    const auto text = data::file::read_text(pack / "ui/icons.json");
    ASSERT_TRUE(text) << text.error();
    const auto index = client::hud::icon::read_index(*text);
    ASSERT_TRUE(index) << index.error();
    for (const char* name :
         {"gold", "time", "lock", "hero", "area", "armor", "attack", "blood_tide", "bone_rise", "cavalry", "divine",
          "ember_oath", "friends", "gate", "hack_armor", "hack", "housing", "hp", "level", "living_wood",
          "pierce_armor", "pit_rage", "range", "reload", "sight", "soul_ferry", "speed", "tower", "vitality",
          "infantry"}) {
        const auto it = index->icons.find(name);
        ASSERT_NE(it, index->icons.end()) << name;
        EXPECT_LT(it->second, std::uint64_t{index->columns} * index->rows) << name;
    }
}

}  // namespace
