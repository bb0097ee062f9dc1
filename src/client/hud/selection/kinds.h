// Which unit kinds a selection holds and which of them the HUD shows: the
// tally by kind, the chosen kind (the clicked one while it is still in the
// selection, else the largest), and the class icon of a kind. The
// selection panel and the live portrait show the same kind through these.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/icon/class_icon.h"

namespace client::hud::selection {

// The unit kind whose figures the panel shows when several are selected;
// set by a click on a kind button, reset when the panel is built, and
// ignored (not cleared) while its kind is not in the selection.
struct Focus {
    std::optional<std::string> kind;
    bool operator==(const Focus&) const = default;
};

struct Tally {
    std::uint64_t count = 0;
    std::uint32_t hp = 0;
    std::uint32_t max_hp = 0;
    bool operator==(const Tally&) const = default;
};

// By kind key, in byte order.
using Kinds = std::map<std::string, Tally, std::less<>>;

// The picked units of the scene by kind ("?" for an index outside the kind
// table); picked ids the scene lacks are skipped, the watched unit is not
// counted.
Kinds kinds_of(const std::vector<battle::scene::SceneUnit>& units, const protocol::kinds::Kinds& names,
               const battle::units::Selection& selection);

// The focus when the tally holds it, else the largest count, a tie going
// to the key that sorts last; none for an empty tally.
std::optional<std::string> chosen(const Kinds& kinds, const std::optional<std::string>& focus);

// What the panel and the portrait show for the unit selection.
std::optional<std::string> shown_kind(const battle::scene::Scene& scene, const battle::units::Selection& selection,
                                      const config::Game& game, const Focus& focus);

// The atlas icon of a kind's class, shared with the menus.
using icon::class_icon;

}  // namespace client::hud::selection
