// The icon materials the results sheets draw, asked of the icon store once
// when the screen is built, before anything is spawned.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/hud/icon/icons.h"
#include "client/screens/results/ink.h"
#include "engine/assets.h"

namespace client::screens::results::sheets {

using Material = engine::Handle<hud::icon::IconMaterial>;

struct Art {
    std::map<std::uint8_t, std::pair<std::string, Material>> badges;      // a seat's hero starter
    std::map<std::uint8_t, std::vector<Material>> card_icons;             // a seat's chosen cards
    std::map<std::string, std::pair<std::string, Material>> kind_icons;   // raised kinds' class icons
    std::map<std::string, Material> stat_icons;                          // the eleven stat icons

    // In this order: badges (seats in line-up order), cards, kinds, stats.
    static Art gather(const Ink& ink, hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials);
    // The entry of the name, or the default material.
    static Material stat(const std::map<std::string, Material>& icons, const std::string& name);
};

// The eleven stat icons, in the order they are asked for.
const std::vector<std::string>& stat_names();

hud::icon::Paint plain_paint();
hud::icon::Paint gold_paint();

}  // namespace client::screens::results::sheets
