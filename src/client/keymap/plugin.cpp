/*
 * Carries the key bindings both ways between the Keymap resource and the profile store. At finish,
 * load builds the map from the stored names. From then on sync runs in Update and hands changes
 * back, comparing names first so that an equal map costs no save.
 */
#include "client/keymap/plugin.h"

#include <fmt/format.h>

#include "client/profile/profile.h"
#include "client/theme/plugin.h"
#include "engine/schedule.h"
#include "engine/system.h"
#include "logging/logging.h"

namespace client::keymap {

void load(engine::Commands commands, engine::Res<net::ProfileStore> store) {
    commands.insert_resource(Keymap::from_names(store->profile.keys));
}

void sync(engine::Res<Keymap> keymap, engine::OptResMut<net::ProfileStore> store) {
    // is_added covers the start: a freshly inserted map also counts as changed, and would
    // otherwise be written back.
    if (!store || !keymap.is_changed() || keymap.is_added()) return;
    auto names = keymap->names();
    if (names == store.read().profile.keys) return;
    store->profile.keys = std::move(names);
    const net::ProfileStore& s = store.read();
    if (s.dir) profile::save(s.dir, s.profile);
}

void KeymapPlugin::build(engine::App& app) {
    if (!app.world().has<Keymap>()) app.insert_resource(Keymap::standard());
    app.add_systems(engine::Update, ENGINE_SYSTEM(sync));
}

void KeymapPlugin::finish(engine::App& app) {
    if (auto error = theme::run_once(app.world(), ENGINE_SYSTEM(load)))
        logging::error("client::keymap", fmt::format("could not load the key bindings: {}", *error));
}

}  // namespace client::keymap
