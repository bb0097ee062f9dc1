// The live portrait: a 3D model of what the selection panel shows, on a
// stage of its own far from the battlefield (a camera, a point light and
// the model) drawn every frame into a 256 x 256 image that the panel shows
// in its square. The model idles and turns, the camera sways and bobs, and
// a unit's voice line makes the model walk or attack, or the camera lean in.
//
// The stage is on a render layer that only the portrait camera sees; every
// other camera has that layer taken out, so neither shows the other's world.
//
//   app.add_plugin(client::hud::portrait::PortraitPlugin{});
//   portrait::frame(*portrait, 116).spawn(commands).set_parent(plate);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "client/art/art.h"
#include "client/art/outfit.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/hud/selection/kinds.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "render/components.h"
#include "render/image.h"
#include "ui/decoration.h"
#include "ui/node.h"

namespace client::hud::portrait {

// The render layer of the stage; no other camera sees it.
inline constexpr std::uint8_t stage_layer = 1u << 5;
// Where the stage stands, metres.
inline constexpr engine::Vec3 stage_centre{0, 0, -2600};
// The image's side, pixels.
inline constexpr std::uint32_t image_side = 256;
// The exposure of the portrait camera, for the stage's point light and the
// battle's sun and sky light, which reach the stage as well.
inline constexpr float portrait_ev100 = 11.8f;

// What stands on the stage: the model with its colour, finish and outfit.
struct Key {
    std::string model;
    std::string colour;
    std::uint8_t finish = 0;
    std::optional<art::Outfit> outfit;
    bool operator==(const Key&) const = default;
};

struct Portrait {
    std::optional<Key> shown;  // none: the next look always spawns
    engine::Handle<::render::Image> image;
};

// On the portrait camera: the point it frames and the framing size
// (metres); a size of 0 means not framed yet.
struct PortraitCamera {
    engine::Vec3 focus;
    float size = 0;
    bool operator==(const PortraitCamera&) const = default;
};

// The root of the model on the stage; there is one at a time.
struct PortraitBody {};
// The UI node that shows the image.
struct PortraitFrame {};
// A body still to be measured; frames counts up, held at 255.
struct Unfitted {
    std::uint8_t frames = 0;
    bool operator==(const Unfitted&) const = default;
};

// The voice line's gesture, kept across matches.
struct Gesture {
    std::optional<float> line;  // the start time of the last line seen
    float until = 0;            // elapsed seconds the gesture clip ends; 0: none
    float talk = 0;             // the lean-in weight, 1 down to 0
    bool operator==(const Gesture&) const = default;
};

// What the portrait should show this frame. A model name "kit:NAME" is an
// asset-pack model, "prop:NAME" an art-library prop, else a unit model.
struct PortraitLook {
    std::string model;
    std::string colour;
    std::uint8_t finish = 0;
    std::optional<art::Outfit> outfit;
    float size = 0;          // the framing size, metres
    bool fit = false;        // measure the model once spawned
    bool riderless = false;
    bool spectral = false;
    Key key() const { return {model, colour, finish, outfit}; }
    bool operator==(const PortraitLook&) const = default;
};

// --- the pure parts

// The owner's upgrade levels give the finish and outfit, the seat the
// colour ("white" for a neutral owner, "blue" for the local seat), the unit
// definition the size and the markers; none when the art has no model.
std::optional<PortraitLook> unit_look(const battle::scene::Scene& scene, const config::Game& game,
                                      const art::Art& art, const net::MatchInfo& info, const std::string& kind,
                                      sim::ids::Owner owner);
// The finish index of an armour level: 0, 2, 3, 4, 5 or 6.
std::uint8_t finish_of_armour(std::uint32_t armour);
// The fixed looks of the wonder and the spawn pillars.
PortraitLook wonder_look();
PortraitLook pillar_look();

// What the portrait shows for the selection, the island camera and the
// inspected kind; `island` is whether exactly one battle camera exists and
// shows the floating island.
std::optional<PortraitLook> subject(const battle::scene::Scene& scene, const battle::units::Selection& selection,
                                    const config::Game& game, const art::Art& art, const net::MatchInfo& info,
                                    const selection::Focus& focus, bool island, const Inspected& inspected);

// The camera at elapsed seconds t around the focus, pushed in by `push`
// (0 to 1): a slow sway, breathing and bob.
engine::Transform framing(engine::Vec3 focus, float size, float t, float push);
// The eight corners of a local box carried through a global transform.
std::array<engine::Vec3, 8> box_corners(const ::render::Aabb& box, const engine::GlobalTransform& at);
// The rotation that turns local -z along dir with +y up.
engine::Quat look_along(engine::Vec3 dir);

// --- the UI node

struct Frame {
    ui::Node node;
    ui::ImageNode image;
    engine::EntityCommands spawn(engine::Commands& commands) const;
};
// A hidden size x size node showing the portrait image.
Frame frame(const Portrait& portrait, float size);

// --- systems

// At start-up: the image and the Portrait resource.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images);
// On entering the match: the inactive camera and the light.
void stage(engine::Commands commands, engine::OptRes<Portrait> portrait);
// On entering the match: nothing shown, so the first look spawns.
void forget(engine::OptResMut<Portrait> portrait);
// Chooses the subject, shows or hides the frame, (de)activates the camera
// and replaces the body when the key changes.
void show(engine::World& w);
// Measures a new model's visible bounds after 3 frames, giving up at 30.
void fit(engine::World& w);
// Voice-line gestures, the camera's sway and the body's turn.
void liven(engine::World& w);
// Puts everything under a body on the stage layer and takes the layer
// out of every other camera; written only on change.
void isolate(engine::World& w);

struct PortraitPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::hud::portrait
