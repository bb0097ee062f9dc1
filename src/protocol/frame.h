// What one seat may know of one tick, reduced to small view records with
// quantised positions and health. The server builds one `Frame` per seat per
// delivered tick; it never travels whole (see `protocol::delta::Snapshot`).
//
// Every view lists its fields once, in wire order (VH_FIELDS); the compact
// binary codec (core/fields_bin.h) and the equality operators follow it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/fields.h"
#include "data/model/shot_kind.h"
#include "protocol/flat_map.h"
#include "sim/ids.h"
#include "sim/state.h"
#include "sim/vec2.h"

namespace protocol::frame {

using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;

// A position in whole centimetres, 0 to 655.35 m on each axis.
struct Pos {
    std::uint16_t x = 0;
    std::uint16_t y = 0;

    // Each coordinate times 100, rounded half away from zero, saturated to
    // 0..65535; NaN gives 0.
    static Pos from_vec2(sim::Vec2 p);

    VH_FIELDS(Pos, x, y)
    bool operator==(const Pos&) const = default;
};

// Hit points as whole numbers, rounded up so that a unit with 0.2 hit points
// left still shows 1; saturated to 0..65535, NaN gives 0.
std::uint16_t health(float hp);

// Height of a thrown unit in tenths of a metre at `tick`: 0 unless the throw
// runs from `start` to `landing` with start < landing and tick < landing.
// Computed in 32-bit floats as peak * 4 * f * (1 - f) * 10.
std::uint8_t lift(std::uint64_t tick, std::uint64_t start, std::uint64_t landing, float peak_m);

// Fill of a secondary ability: mana / max(mana_s, 0.001) * 255, rounded half
// away from zero and clamped to 0..255.
std::uint8_t mana(float mana, float mana_s);

// The status bits of the buffs still active at `tick` (ending after it).
std::uint16_t status(const std::vector<sim::state::Buff>& buffs, std::uint64_t tick);

struct PlayerView {
    std::uint8_t seat = 0;
    std::string name;
    bool alive = true;
    std::uint32_t level = 1;
    std::vector<std::string> cards;  // power keys, in the order chosen
    bool blessed = false;
    sim::state::AvatarState avatar;
    std::optional<sim::Vec2> stroll_point;
    FlatMap<std::string, std::uint32_t> upgrades;

    VH_FIELDS(PlayerView, seat, name, alive, level, cards, blessed, avatar, stroll_point, upgrades)
    bool operator==(const PlayerView&) const = default;
};

// A unit's current order as its owner sees it.
struct OrderView {
    struct Move {
        Pos to;
        VH_FIELDS(Move, to)
        bool operator==(const Move&) const = default;
    };
    struct AttackMove {
        Pos to;
        VH_FIELDS(AttackMove, to)
        bool operator==(const AttackMove&) const = default;
    };
    struct Attack {
        sim::state::Target target;
        VH_FIELDS(Attack, target)
        bool operator==(const Attack&) const = default;
    };
    struct Repair {
        std::uint32_t structure = 0;
        VH_FIELDS(Repair, structure)
        bool operator==(const Repair&) const = default;
    };

    std::variant<Move, AttackMove, Attack, Repair> value = Move{};

    VH_FIELDS(OrderView, value)
    bool operator==(const OrderView&) const = default;
};

// The kind index of a unit kind that has none.
inline constexpr std::uint16_t no_kind = 65535;

using Posture = std::pair<sim::state::Formation, sim::state::Stance>;
using Swing = std::pair<std::uint64_t, std::uint64_t>;

struct UnitView {
    std::uint16_t kind = no_kind;
    Owner owner;
    Pos pos;
    std::uint16_t hp = 0;
    std::uint16_t max_hp = 0;
    std::optional<sim::state::Target> target;
    std::uint16_t status = 0;
    std::optional<OrderView> order;  // own units only
    std::optional<Posture> posture;  // own units only
    std::uint8_t rage = 0;
    bool repairing = false;
    bool rallied = false;
    bool hidden = false;  // own units only
    std::uint8_t mana = 0;
    std::uint8_t lift = 0;
    bool pinned = false;
    std::optional<Swing> swing;  // start and strike tick

    VH_FIELDS(UnitView, kind, owner, pos, hp, max_hp, target, status, order, posture, rage, repairing, rallied,
              hidden, mana, lift, pinned, swing)
    bool operator==(const UnitView&) const = default;
};

struct CrownView {
    std::string crown;
    std::uint64_t started = 0;
    std::uint64_t ready = 0;  // the end of the build, never the firing clock

    VH_FIELDS(CrownView, crown, started, ready)
    bool operator==(const CrownView&) const = default;
};

struct StructureView {
    sim::state::StructureKind kind = sim::state::StructureKind::Tower;
    std::uint8_t owner = 0;
    Pos pos;
    std::uint16_t hp = 0;
    std::uint16_t max_hp = 0;
    bool standing = true;
    bool visible = true;
    std::optional<CrownView> crown;
    std::uint8_t grade = 0;

    VH_FIELDS(StructureView, kind, owner, pos, hp, max_hp, standing, visible, crown, grade)
    bool operator==(const StructureView&) const = default;
};

struct ProjectileView {
    Pos pos;
    sim::state::Target target;
    Owner owner;
    std::uint64_t fired = 0;
    std::uint64_t lands = 0;
    data::model::world::ShotKind kind = data::model::world::ShotKind::Arrow;

    VH_FIELDS(ProjectileView, pos, target, owner, fired, lands, kind)
    bool operator==(const ProjectileView&) const = default;
};

using UnitMap = FlatMap<UnitId, UnitView>;
using StructureMap = FlatMap<StructureId, StructureView>;
using ProjectileMap = FlatMap<std::uint32_t, ProjectileView>;

// One seat's view of one tick. Never sent whole: its wire form is the
// snapshot, whose field order differs.
struct Frame {
    std::uint64_t tick = 0;
    sim::state::Phase phase;
    sim::state::PlayerState own;
    std::vector<PlayerView> players;
    UnitMap units;
    StructureMap structures;
    ProjectileMap projectiles;
    std::optional<std::uint64_t> boss_due;
    std::uint64_t disaster_at = 0;
    std::uint32_t escalation = 0;

    bool operator==(const Frame&) const = default;
};

}  // namespace protocol::frame
