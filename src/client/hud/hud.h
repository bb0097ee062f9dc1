// What the in-match HUD's panels share: the action of a HUD button, the
// kind of a refreshed text or rebuilt list, the signature that tells a
// list to rebuild, the marker of battle chrome, and the open shop, the
// inspected kind and the debug overlay's switch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "sim/state/kinds.h"
#include "sim/state/shop.h"

namespace client::hud {

// The action of one in-match HUD button; the HUD press handler applies it
// when the button's interaction becomes pressed.
struct HudButton {
    struct LevelUp {
        bool operator==(const LevelUp&) const = default;
    };
    struct ArmPower {
        std::string power;
        bool operator==(const ArmPower&) const = default;
    };
    struct ChooseCard {
        std::uint64_t card = 0;
        bool operator==(const ChooseCard&) const = default;
    };
    struct BuyUpgrade {
        std::string line;
        sim::state::Shop shop{};
        bool operator==(const BuyUpgrade&) const = default;
    };
    struct CrownTower {
        std::string crown;
        bool operator==(const CrownTower&) const = default;
    };
    struct ToggleShop {
        sim::state::Shop shop{};
        bool operator==(const ToggleShop&) const = default;
    };
    struct CloseShop {
        bool operator==(const CloseShop&) const = default;
    };
    struct Formation {
        sim::state::Formation formation{};
        bool operator==(const Formation&) const = default;
    };
    struct Stance {
        sim::state::Stance stance{};
        bool operator==(const Stance&) const = default;
    };
    using Action =
        std::variant<LevelUp, ArmPower, ChooseCard, BuyUpgrade, CrownTower, ToggleShop, CloseShop, Formation, Stance>;
    Action action;
    bool operator==(const HudButton&) const = default;
};

// Which HUD text a node shows; a refresh system ignores the kinds it does
// not own.
enum class HudText : std::uint8_t {
    Gold = 0,
    Housing = 1,
    Avatar = 2,
    Level = 3,
    LevelUp = 4,
    LeftLabel = 5,
    RightLabel = 6,
    Clock = 7,
    Banner = 8,
    Debug = 9,
};

// Which HUD list a holder is; its children are rebuilt by their refresh.
enum class HudList : std::uint8_t { Paths = 0, Posture = 1 };

// What a rebuilt holder shows now; its refresh rebuilds the children only
// when the wanted signature differs, then stores it. Empty: nothing built.
struct Signature {
    std::string text;
    bool operator==(const Signature&) const = default;
};

// A HUD node of the battle view, hidden while the camera shows the island.
struct BattleChrome {};

// The open upgrade shop's modal, if any.
struct ShopOpen {
    std::optional<sim::state::Shop> shop;
    bool operator==(const ShopOpen&) const = default;
};

// The unit kind the player inspects on the floating island, if any.
struct Inspected {
    std::optional<std::string> name;
    bool operator==(const Inspected&) const = default;
};

// Whether the debug overlay shows.
struct DebugOverlay {
    bool shown = false;
    bool operator==(const DebugOverlay&) const = default;
};

}  // namespace client::hud
