/*
 * Holds the table of tips and turns a clock reading into an index into it. A caller chains the
 * functions: epoch_seconds() gives the time, tip_index() reduces it to a slot and tips() supplies
 * the entry.
 */
#include "client/screens/lobby/tips.h"

#include <chrono>

namespace client::screens::lobby {

const std::array<Tip, 8>& tips() {
    // Static storage keeps the returned reference valid for the whole run.
    static constexpr std::array<Tip, 8> table{{
        {"Your goal", "Four players, one map. Destroy the other three wonders and keep yours standing."},
        {"Units come from the carousel",
         "Walk your hero to a pedestal on the floating island: while it stands there, that unit spawns at your base."},
        {"Hold the glowing centre",
         "Units standing in the glowing centre earn XP. A full XP bar lets you level up with the gem or L."},
        {"Hero cards",
         "Every level up offers a light and a dark card: a new ability and two lasting buffs for your army."},
        {"Gold buys upgrades",
         "Kills and cleared camps pay gold. Spend it at the Armory for your army and at the Workshop for your towers "
         "and gate."},
        {"Commanding",
         "Left drag selects, right click moves or attacks, A then left click attack-moves, T sets the rally point."},
        {"Abilities",
         "Your hero's abilities sit at the bottom of the screen: press Q, W, E or R, then click where they should "
         "land."},
        {"Defences", "Eight towers guard the road to your gate. Repair them with dwarves, upgrade them at the Workshop."},
    }};
    return table;
}

std::size_t tip_index(std::int64_t epoch_seconds) {
    // In C++ the remainder of a negative number is zero or negative, and the cast would turn -3
    // into a huge index.
    if (epoch_seconds < 0) return 0;
    // The 8 must stay equal to the table's size. For example, 1000003 % 8 is 3, which picks "Hero
    // cards".
    return static_cast<std::size_t>(epoch_seconds % 8);
}

std::int64_t epoch_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace client::screens::lobby
