#include "build.h"

#include <set>

#include "kit.h"
#include "props.h"
#include "textures.h"
#include "units.h"

namespace art {

Pack build_pack(const data::model::GameData& gd, const BuildOptions& options) {
    auto done = [&](const char* stage) {
        if (options.stage_done) options.stage_done(stage);
    };
    Pack pack;
    add_units(pack, gd);
    done("units");
    add_props(pack);
    done("props");
    add_kit(pack);
    done("kit");
    // Factions that field a hero are the playable ones.
    std::set<std::string> playable;
    for (const auto& [key, hero] : gd.heroes)
        if (safe_name(hero.faction)) playable.insert(hero.faction);
    add_textures(pack, options.terrain, {playable.begin(), playable.end()});
    done("textures");
    return pack;
}

}  // namespace art
