/*
 * Derives a bar's place, size, shares and owner from the scene. Units go through `unit_facts` and
 * structures through `structure_facts`, which can decline, while `exposed` tells whether a
 * structure qualifies for a new bar. The shares are plain quotients; `drawn_share` limits them for
 * drawing.
 */
#include "client/battle/healthbars/facts.h"

#include <cmath>
#include <string>

namespace client::battle::healthbars {

namespace {

using sim::state::StructureKind;

bool gate_stands(const scene::Scene& scene, std::uint8_t owner) {
    for (const auto& [id, s] : scene.structures)
        if (s.kind == StructureKind::Gate && s.owner == owner && s.standing) return true;
    return false;
}

Facts unit_facts(const config::Game& game, const scene::SceneUnit* u) {
    const data::model::unit::UnitDef* def = nullptr;
    if (game.world)
        if (auto name = game.kinds.name(u->view.kind)) def = game.world->unit_def(std::string(*name));
    // These stand for a unit without a definition: height 2 * 0.85 + 0.6 = 2.3 and width 1.05.
    float size = 1, lift = 0.85f;
    if (def) {
        const float r = def->stats.radius_m;
        size = std::fmax(2 * r, 0.6f);
        const auto cls = static_cast<int>(def->model);
        // Radius is tested before the model class, so a large unit gets 1.5 whatever its class. At
        // a radius of 1.2 the size is 2.4, the height 7.8 and the width 2.52.
        if (r >= 1.2f) lift = 1.5f;
        else if (cls >= 6 && cls <= 9) lift = 0.65f;
        else if (cls == 10) lift = 0.5f;
    }
    Facts f;
    f.height = 2 * size * lift + 0.6f;
    f.width = std::fmax(size, 1.0f) * 1.05f;
    // A maximum of 0 or 1 counts as 1, which avoids a division by zero.
    const float max = u->view.max_hp < 2 ? 1.0f : float(u->view.max_hp);
    f.health = float(u->view.hp) / max;
    f.mana_row = def && def->secondary.has_value();
    f.mana = f.mana_row ? float(u->view.mana) / 255.0f : 0.0f;
    f.position = u->pos;
    f.neutral = u->view.owner.is_neutral();
    // An owner without a seat also reads as 0, so seat 0 means a player only when `neutral` is
    // false.
    f.owner = u->view.owner.seat.value_or(0);
    return f;
}

float structure_height(const protocol::frame::StructureView& s) {
    switch (s.kind) {
        case StructureKind::Tower: return 7.0f;
        case StructureKind::Gate: return 6.0f;
        case StructureKind::Wonder: return 13.0f;
        case StructureKind::Pillar: return 5.5f;
        case StructureKind::GateTower: return s.grade >= 3 ? 12.5f : 6.5f;
    }
    return 6.0f;
}

std::optional<Facts> structure_facts(const scene::Scene& scene, std::uint32_t id) {
    const auto* s = scene.structure(sim::ids::StructureId{id});
    if (!s || !s->standing || !s->visible) return std::nullopt;
    const bool flank = s->kind == StructureKind::Pillar || s->kind == StructureKind::GateTower;
    // An undamaged pillar or gate tower has no bar while a gate of its owner stands.
    if (flank && s->hp >= s->max_hp && gate_stands(scene, s->owner)) return std::nullopt;
    Facts f;
    f.position = scene::metres(s->pos);
    f.width = 3.4f;
    f.owner = s->owner;
    f.health = float(s->hp) / (s->max_hp == 0 ? 1.0f : float(s->max_hp));
    f.height = structure_height(*s);
    return f;
}

}  // namespace

std::optional<Facts> read(const scene::Scene& scene, const config::Game& game, std::uint32_t kind, std::uint32_t id) {
    if (kind != unit_bar) return structure_facts(scene, id);
    const scene::SceneUnit* u = scene.unit(sim::ids::UnitId{id});
    if (!u) return std::nullopt;
    return unit_facts(game, u);
}

Facts read(const config::Game& game, const scene::SceneUnit& unit) { return unit_facts(game, &unit); }

bool exposed(const scene::Scene& scene, const protocol::frame::StructureView& s) {
    if (s.kind == StructureKind::Tower || s.kind == StructureKind::Gate || s.kind == StructureKind::Wonder) return true;
    // Damage is tested first, which spares the scan over all structures for a damaged one.
    return s.hp < s.max_hp || !gate_stands(scene, s.owner);
}

float drawn_share(float share) {
    // The negated test sends NaN to 0 along with zero and negative shares.
    if (!(share > 0)) return 0;
    return std::fmin(share, 1.0f);
}

}  // namespace client::battle::healthbars
