// Every power, card buff and stronghold text of the shipped data, printed
// for a person to read, with every icon token they use naming an icon of
// the placeholder pack's atlas (where the build writes one), so that no
// text silently draws the fallback cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <set>

#include "battle_helpers.h"
#include "client/hud/describe/describe.h"
#include "client/hud/icon/atlas.h"
#include "data/file.h"

namespace {

namespace d = client::hud::describe;

TEST(DescribeData, EveryTextOfTheShippedDataAndItsIcons) {
    const auto& game = battle_test::game();
    const auto& data = game.world->data();
    std::vector<std::string> texts;
    for (const auto& [key, power] : data.powers) {
        const std::string text = d::power_text(power);
        std::cout << "power " << key << " (" << d::power_source(game, key).value_or("granted by no hero")
                  << "): " << text << "\n";
        EXPECT_FALSE(text.empty()) << key;
        texts.push_back(text);
    }
    for (const auto& [key, hero] : data.heroes)
        for (const auto& card : hero.cards) {
            for (const auto& buff : card.buffs) {
                texts.push_back(d::buff_text(game, hero, buff));
                std::cout << "buff " << key << "/" << card.name << ": " << texts.back() << "\n";
            }
            texts.push_back(d::stronghold_text(card.stronghold.effect));
            std::cout << "stronghold " << key << "/" << card.name << ": " << texts.back() << "\n";
        }
    std::set<std::string> tokens;
    const std::regex token(R"(\{([a-z_]+)\})");
    for (const std::string& t : texts)
        for (auto it = std::sregex_iterator(t.begin(), t.end(), token); it != std::sregex_iterator(); ++it)
            tokens.insert((*it)[1].str());
    tokens.insert("lock");
    // Every token the descriptions can write, whether the data uses it or not.
    for (const char* always : {"area", "time", "hp", "attack", "armor", "speed", "sight", "ember_oath", "hero",
                               "soul_ferry", "blood_tide", "pit_rage", "hack", "pierce", "crush", "divine", "friends",
                               "living_wood", "bone_rise", "tower", "gate", "reload", "range", "housing", "hack_armor",
                               "pierce_armor"})
        tokens.insert(always);

    const std::filesystem::path pack = VARNHOLT_ART_PACK;
    if (!std::filesystem::exists(pack / "ui/icons.json")) GTEST_SKIP() << "no art pack at " << pack;
    const auto text = data::file::read_text(pack / "ui/icons.json");
    ASSERT_TRUE(text) << text.error();
    const auto index = client::hud::icon::read_index(*text);
    ASSERT_TRUE(index) << index.error();
    for (const std::string& name : tokens) EXPECT_TRUE(index->icons.contains(name)) << name;
}

}  // namespace
