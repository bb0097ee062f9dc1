// The painted backdrop behind the menu: one UI material that shows the
// art folder's painting (ui/menu/backdrop.png) cover-fitted with a slow
// zoom and pan, or a procedural dusk sky with four ridges when there is
// none, and adds low fog, light shafts, rising motes, a vignette and a
// corner shade. Two prepared materials: the full-strength menu backdrop and
// a darkened one for screens over it.
//
//   parts.spawn(backdrop::layer(backdrops, false)) ...   // beneath its siblings, never picked
#pragma once

#include <optional>
#include <string_view>

#include "client/art/root.h"
#include "client/theme/patterns.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "render/image.h"
#include "ui/decoration.h"
#include "ui/material.h"
#include "ui/node.h"

namespace client::theme::backdrop {

using ui::Float4;

// The uniform record, backdrop.mat reads it in this order.
struct Backdrop {
    // x: 1 when the painting is shown, else 0; y: the painting's aspect
    // (width / height); z: darkening, 0 to 1; w: ambience (shafts, motes).
    Float4 look{};
    // rgb: multiplies the graded painting; w: the lower-left corner shade.
    Float4 tint{};
    friend bool operator==(const Backdrop&, const Backdrop&) = default;
};

struct BackdropMaterial {
    Backdrop backdrop;
    // The painting; absent when the art folder has none or it failed to load.
    engine::Handle<::render::Image> art;
    friend bool operator==(const BackdropMaterial&, const BackdropMaterial&) = default;

    std::vector<Float4> record() const { return {backdrop.look, backdrop.tint}; }
    engine::AssetId texture() const { return art.id(); }
};

// The default value holds default handles, which draw nothing.
struct Backdrops {
    engine::Handle<BackdropMaterial> menu;
    engine::Handle<BackdropMaterial> dimmed;
};

inline constexpr std::string_view painting_file = "ui/menu/backdrop.png";
// The painting's aspect, fixed rather than read from the image.
inline constexpr float painting_aspect = 16.0f / 9.0f;
inline constexpr float dimmed_darkening = 0.28f;

// The two materials' records; `painted` says whether the painting is shown.
Backdrop menu_look(bool painted);
Backdrop dimmed_look(bool painted);

// Loads the painting when the art folder holds it (else says so at info
// level and keeps the procedural sky), adds the menu and the dimmed
// material, and inserts Backdrops. Run once at start-up.
void prepare(engine::Commands commands, engine::Res<art::ArtRoot> root, engine::ResMut<engine::AssetServer> server,
             engine::ResMut<engine::Assets<BackdropMaterial>> materials);

// A painting that exists but does not load would leave the material
// waiting for it all run: once its load has failed, both materials switch
// to the procedural sky and drop the painting, with one warning naming the
// file.
void fall_back(engine::OptRes<Backdrops> backdrops, engine::OptRes<engine::AssetServer> server,
               engine::ResMut<engine::Assets<BackdropMaterial>> materials);

// A full-cover node (absolute, 0 px from every edge) with the menu or the
// dimmed material, ignored by the pointer and at z -10 among its siblings.
struct Layer {
    ui::Node node;
    ui::MaterialNode<BackdropMaterial> material;
    ui::Pickable pickable = ui::Pickable::ignore;
    ui::ZIndex z{-10};
    engine::EntityCommands spawn(engine::Commands& commands) const { return commands.spawn(node, material, pickable, z); }
};
Layer layer(const Backdrops& backdrops, bool dimmed);

// --- the shader's maths, for tests

using patterns::Vec2;

// The node's aspect; a height of 0 counts as 1.
float node_aspect(Vec2 size);
// Where the painting is sampled for uv (0..1 over the node, y down): cover
// fitted (a window narrower than the painting cuts its sides, a wider one
// its top and bottom), zoomed by 1.07 +- 0.025 and panned slowly.
struct Cover {
    Vec2 scale{1, 1};
    float zoom = 1;
    Vec2 pan;
    Vec2 at;
};
Cover cover(Vec2 uv, float aspect, float painting_aspect, float time);

}  // namespace client::theme::backdrop
