/*
 * Registers an Update system that compares the wanted falloff and rim with those of the last
 * attempt and logs only when they differ. The Patch resource carries that memory from one update
 * to the next.
 */
#include "client/post/painted.h"

#include <fmt/format.h>

#include "logging/logging.h"

namespace client::post::painted {

void PaintedPlugin::build(engine::App& app) {
    if (!app.world().has<PaintedLight>()) app.insert_resource(PaintedLight{});
    if (!app.world().has<Patch>()) app.insert_resource(Patch{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(patch_lighting));
}

void patch_lighting(engine::OptRes<PaintedLight> painted, engine::OptResMut<Patch> patch) {
    if (!painted || !patch) return;
    const Patch& now = patch.read();
    const float f = painted->falloff, r = painted->rim;
    // The flag is needed because Patch starts at 0 and 0, which could itself be a wanted pair.
    if (now.applied && now.last_falloff == f && now.last_rim == r) return;
    // Information, not an error: the default look asks for it on every start.
    logging::info("client::post::painted",
                  fmt::format("painted light: the renderer's lighting cannot be reshaped; sun falloff {} rim {} not applied",
                              f, r));
    patch.get() = Patch{true, f, r};
}

}  // namespace client::post::painted
