// Spell casts: a power cast by a seat or a unit becomes its form's layers
// of particles at the cast point, released on time from a pool of four
// emitters per layer, a short flash of point light, and for the storm a
// ring of lightning bolts. The effects are built once at start-up; a cast
// makes no asset and spawns only its light.
#pragma once

#include "client/battle/bolts/bolts.h"
#include "client/battle/land/land.h"
#include "client/battle/spells/layers.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "data/model/game_data.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/particles/components.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace client::battle::spells {

using LayerKey = std::pair<SpellForm, std::size_t>;  // form, layer index

struct SpellKit {
    std::map<LayerKey, std::pair<engine::Handle<Effect>, Layer>> effects;  // 25 entries
    engine::Handle<::render::Image> dot, shard;
};

// One layer's burst waiting for its time.
struct Pending {
    SpellForm form = SpellForm::Nova;
    std::size_t layer = 0;
    std::array<float, 4> colour{};  // linear
    float release_at_s = 0;         // on the engine's elapsed clock
    std::array<float, 3> position{};  // view coordinates, y the ground height
    float reach = 1;
    friend bool operator==(const Pending&, const Pending&) = default;
};

struct SpellQueue {
    std::vector<Pending> pending;                // in arrival order
    std::map<LayerKey, std::uint64_t> turns;     // releases so far, per layer
};

// A pooled emitter's layer.
struct SpellEmitter {
    SpellForm form = SpellForm::Nova;
    std::size_t layer = 0;
    friend bool operator==(const SpellEmitter&, const SpellEmitter&) = default;
};

// A cast's flash.
struct CastLight {
    float born_s = 0;
    float peak = 0;  // lumens at the top of the flash
};

// The reach of a power's spell: its largest effect radius (1.5 m for a power
// the game does not know), 0.7 of it for a unit's cast, within [1.5, 14].
float reach_of(const data::model::GameData& data, const std::string& power, bool by_unit);
// The look's accent or main colour (sRGB); white when the text is no colour.
data::model::looks::Colour colour_of(const data::model::looks::SpellLook& look, bool accent);

// One lightning bolt of a storm, from high above to just over the ground.
struct Bolt {
    std::array<float, 3> from{}, to{};
    std::uint32_t seed = 0;
    float start_s = 0;
    float brightness = 1;
    friend bool operator==(const Bolt&, const Bolt&) = default;
};

// What one cast shows.
struct Plan {
    std::vector<Pending> pending;
    ::render::PointLight light;
    engine::Vec3 light_at;
    CastLight flash;
    std::vector<Bolt> bolts;  // the storm's only
};

// One power cast: by a seat (its seat) or by a unit.
struct Cast {
    std::string power;
    sim::Vec2 at;
    std::optional<std::uint8_t> seat;  // the caster's seat, none for a unit's cast
    bool by_unit = false;
};

// The plan of a cast, none when the power has no look.
std::optional<Plan> plan(const Cast& cast, const data::model::GameData& data, std::uint8_t local_seat,
                         const view::ViewRotation& rotation, const land::Land* land, float now);

// The releases due at `now`, in order, taken off the queue; each takes the
// next of its layer's four emitters, t mod 4 for its t-th release.
struct Release {
    Pending entry;
    std::uint64_t turn = 0;
};
std::vector<Release> due(SpellQueue& queue, float now);

// The flash's intensity at an age: up to the peak over 0.06 s, then down
// on a square; none once older than 0.9 s.
std::optional<float> flash(float age, float peak);

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images,
             engine::OptResMut<engine::Assets<Effect>> effects);
void place(engine::Commands commands, engine::OptRes<SpellKit> kit);
// On entering a match: casts still pending from the last one are dropped.
void forget(engine::OptResMut<SpellQueue> queue);

using Emitters = engine::Query<const SpellEmitter, engine::Transform, ::render::particles::EffectProperties,
                               ::render::particles::SpawnerState>;

void cast(engine::Commands commands, engine::MessageReader<net::GameEvent> arrived, engine::OptRes<config::Game> game,
          engine::OptRes<net::MatchInfo> info, engine::OptRes<view::ViewRotation> rotation,
          engine::OptRes<land::Land> land, engine::Res<engine::Time> time, engine::OptResMut<SpellQueue> queue,
          engine::OptRes<bolts::BoltLook> bolt_look, engine::OptResMut<engine::Assets<::render::Mesh>> meshes);
void release(engine::OptResMut<SpellQueue> queue, engine::Res<engine::Time> time, Emitters emitters);
void light(engine::Commands commands, engine::Res<engine::Time> time,
           engine::Query<engine::Entity, const CastLight, ::render::PointLight> lights);

}  // namespace client::battle::spells
