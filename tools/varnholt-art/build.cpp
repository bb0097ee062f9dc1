#include "build.h"

#include <set>

#include "demo.h"
#include "icons.h"
#include "kit.h"
#include "music.h"
#include "props.h"
#include "sounds.h"
#include "textures.h"
#include "ui_images.h"
#include "units.h"

namespace art {

core::Result<Pack, std::string> build_pack(const data::model::GameData& gd, const BuildOptions& options) {
    auto done = [&](const char* stage) {
        if (options.stage_done) options.stage_done(stage);
    };
    Pack pack;
    // Fonts first: a missing face ends the run before any slow stage.
    if (auto r = add_fonts(pack, options.fonts ? options.fonts : fontconfig_lookup()); !r) return core::unexpected(r.error());
    done("fonts");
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
    // The demo scene stands on the terrain, with the kit's models.
    add_demo(pack);
    add_ui_images(pack);
    add_icons(pack, gd);
    done("interface");
    if (options.sounds) {
        if (auto r = add_sounds(pack, gd); !r) return core::unexpected(r.error());
        done("sounds");
    }
    if (options.music) {
        if (auto r = add_music(pack); !r) return core::unexpected(r.error());
        done("music");
    }
    return pack;
}

}  // namespace art
