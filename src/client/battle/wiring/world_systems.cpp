/*
 * Pairs the table names of the building, fading, x-ray, scenery and effect systems with their
 * functions, in one list that is built anew at each call. It registers nothing and keeps no state:
 * the caller takes the entries, looks up their names in the order table and adds them to the app.
 * Several of these systems wait for ones from the other two lists. `fade::mark_units` follows
 * `units::sync`, `structures::sync` follows `dissect::collapse`, and `quake::shake` follows
 * `camera::steer`, so the three lists have to be gathered before the constraints between them are
 * applied.
 */
#include "client/battle/wiring/systems.h"

#include "client/battle/details/pending.h"
#include "client/battle/dressing/dressing.h"
#include "client/battle/landmarks/landmarks.h"
#include "client/battle/fade/measure.h"
#include "client/battle/fade/plugin.h"
#include "client/battle/fade/update.h"
#include "client/battle/hammers/hammers.h"
#include "client/battle/healthbars/bars.h"
#include "client/battle/mine/mine.h"
#include "client/battle/ponds/motion.h"
#include "client/battle/rainbows/rainbows.h"
#include "client/battle/overload/overload.h"
#include "client/battle/ramparts/ramparts.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/shafts/stretch.h"
#include "client/battle/shrine/shrine.h"
#include "client/battle/sigils/sigils.h"
#include "client/battle/spawnfx/portals.h"
#include "client/battle/spring/spring.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/sync.h"
#include "client/battle/tapestry/hang.h"
#include "client/battle/turrets/turrets.h"
#include "client/battle/water/water.h"
#include "client/battle/xray/copies.h"
#include "client/battle/xpring/glyphs.h"
#include "client/battle/xpring/ring.h"

// Last: the particle pools' headers open the client's render namespace.
#include "client/battle/quake/quake.h"
#include "client/battle/sigils/cast.h"
#include "client/battle/smash/smash.h"

namespace client::battle::wiring {

// Taking a line out also takes out the constraints that name it, because both ends must be
// registered. Without `fade::measure`, for example, three are lost: `fade::remeasure` before it,
// and `fade::update` and `xray::gather` after it. `fade::remeasure` and `fade::update` would then
// have no order between them, although both are still listed. When a system is renamed, change its
// text here and in every row of the table that mentions it; the compiler checks the function but
// not the text.
std::vector<SystemEntry> world_systems() {
    return {
        {"fade::hold_buildings", ENGINE_SYSTEM(fade::hold_buildings)},
        {"fade::remeasure", ENGINE_SYSTEM(fade::remeasure)},
        {"fade::mark_units", ENGINE_SYSTEM(fade::mark_units)},
        {"fade::measure", ENGINE_SYSTEM(fade::measure)},
        {"fade::update", ENGINE_SYSTEM(fade::update)},
        {"xray::notice", ENGINE_SYSTEM(xray::notice)},
        {"xray::attach", ENGINE_SYSTEM(xray::attach)},
        {"xray::gather", ENGINE_SYSTEM(xray::gather)},
        {"xray::reveal", ENGINE_SYSTEM(xray::reveal)},
        {"structures::sync", ENGINE_SYSTEM(structures::sync)},
        {"structures::doors", ENGINE_SYSTEM(structures::doors)},
        {"structures::badges", ENGINE_SYSTEM(structures::badges)},
        {"structures::settle", ENGINE_SYSTEM(structures::settle)},
        {"turrets::track", ENGINE_SYSTEM(turrets::track)},
        {"turrets::animate", ENGINE_SYSTEM(turrets::animate)},
        {"turrets::nock", ENGINE_SYSTEM(turrets::nock)},
        {"ramparts::raise", ENGINE_SYSTEM(ramparts::raise)},
        {"ruins::wear", ENGINE_SYSTEM(ruins::wear)},
        {"ruins::fall", ENGINE_SYSTEM(ruins::fall)},
        {"ruins::crumble", ENGINE_SYSTEM(ruins::crumble)},
        {"tapestry::hang", ENGINE_SYSTEM(tapestry::hang)},
        {"ponds::swim", ENGINE_SYSTEM(ponds::swim)},
        {"ponds::float_pads", ENGINE_SYSTEM(ponds::float_pads)},
        {"rainbows::shine", ENGINE_SYSTEM(rainbows::shine)},
        {"shafts::stretch", ENGINE_SYSTEM(shafts::stretch)},
        {"smash::smash", ENGINE_SYSTEM(smash::smash)},
        {"smash::rumble", ENGINE_SYSTEM(smash::rumble)},
        {"quake::shake", ENGINE_SYSTEM(quake::shake)},
        {"quake::hear", ENGINE_SYSTEM(quake::hear)},
        {"sigils::aim", ENGINE_SYSTEM(sigils::aim)},
        {"sigils::bloom", ENGINE_SYSTEM(sigils::bloom)},
        {"sigils::fade", ENGINE_SYSTEM(sigils::fade)},
        {"spawnfx::place", ENGINE_SYSTEM(spawnfx::place)},
        {"spawnfx::animate", ENGINE_SYSTEM(spawnfx::animate)},
        {"overload::crackle", ENGINE_SYSTEM(overload::crackle)},
        {"hammers::strike", ENGINE_SYSTEM(hammers::strike)},
        {"healthbars::sync", ENGINE_SYSTEM(healthbars::sync)},
        {"xpring::glow", ENGINE_SYSTEM(xpring::glow)},
        {"xpring::tint_glyphs", ENGINE_SYSTEM(xpring::tint_glyphs)},
        {"shrine::guard", ENGINE_SYSTEM(shrine::guard)},
        {"shrine::pulse", ENGINE_SYSTEM(shrine::pulse)},
        {"details::ready", ENGINE_SYSTEM(details::ready)},
        {"mine::dig", ENGINE_SYSTEM(mine::dig)},
        {"water::ripple", ENGINE_SYSTEM(water::ripple)},
        {"spring::flow", ENGINE_SYSTEM(spring::flow)},
        {"dressing::spawn", ENGINE_SYSTEM(dressing::spawn)},
        {"landmarks::animate", ENGINE_SYSTEM(landmarks::animate)},
    };
}

}  // namespace client::battle::wiring
