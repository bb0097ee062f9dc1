// StudioPlugin: the --studio launch mode. In every client it inserts the
// nine staging resources; without the option nothing else happens. With it
// the start-up makes the folder (owner-only when it makes it) and inserts
// Studio, and every frame `run` walks the stage machine (client/studio/
// studio.h) against the running client, the scene patches change the
// refreshed scene, and `unlabel` hides the island labels when asked.
//
//   app.add_plugin(client::studio::StudioPlugin{});
#pragma once

#include "client/config/launch.h"
#include "client/studio/studio.h"
#include "engine/app.h"
#include "engine/engine.h"

namespace client::studio {

struct StudioPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// With a folder in the launch options: makes it with its parents and
// inserts Studio. A folder that cannot be made logs "cannot create the
// studio folder: {}" and the mode stays off; an existing one that others
// may write draws a warning, since anyone who can write there drives the
// client.
void begin(engine::Commands commands, engine::Res<config::Launch> launch);

// One frame of the stage machine against the running client.
void run(engine::World& world);

// While Unlabelled is on, every island label is hidden.
void unlabel(engine::World& world);

}  // namespace client::studio
