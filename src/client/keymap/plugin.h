// KeymapPlugin: the key map as a resource, kept in step with the profile.
// Its build inserts the defaults unless a key map exists and registers the
// sync; its finish replaces the map with the profile's bindings. The sync
// stores the bindings into the profile (and saves it) after a real change
// only: neither the insertion nor the load at start writes back.
//
//   app.add_plugin(client::keymap::KeymapPlugin{});
#pragma once

#include "client/keymap/keymap.h"
#include "client/net/resources.h"
#include "engine/app.h"
#include "engine/commands.h"
#include "engine/resource.h"

namespace client::keymap {

struct KeymapPlugin : engine::Plugin {
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

// Replaces the key map with the profile's bindings (defaults for the rest).
void load(engine::Commands commands, engine::Res<net::ProfileStore> store);

// Every frame: when the key map changed since the last run and was not just
// inserted, stores its names in the profile if they differ, and saves the
// profile when it has a folder.
void sync(engine::Res<Keymap> keymap, engine::OptResMut<net::ProfileStore> store);

}  // namespace client::keymap
