/*
 * Builds the table of update systems and their before/after constraints once, and hands it out
 * whole or as one flat list. `build` fills the rows in number order, using `chain` where systems
 * follow one another. Constraints may cross rows, so a system's full order shows only when all
 * rows are read together. Names are plain text: a misspelt one still compiles, but its constraint
 * is passed over because that end is never registered.
 */
#include "client/battle/wiring/order.h"

#include <string>

namespace client::battle::wiring {

namespace {

// The systems of row 1 that follow the refresh as one group. The unit
// models chain (remember, sync, animate, corpses) is ordered so that a death
// reported this frame becomes a corpse in the same frame.
const std::vector<std::string_view> main_group{
    "orders::point",        "orders::click",        "orders::keys",     "models::remember",
    "units::sync",          "models::animate",      "models::corpses",  "missiles::fly",
    "units::rings",         "structures::sync",     "fog::refresh",     "orders::draw_markers",
    "orders::rally_flag",   "dressing::spawn",      "camera::steer",    "groups::control_groups"};

// Links each name to the next: three names a, b, c give a before b and b before c, while one name
// or none gives no pairs. The pairs keep views of the text, so the names must outlive them, as
// literals do.
std::vector<Order> chain(std::initializer_list<std::string_view> names) {
    std::vector<Order> out;
    const std::string_view* prev = nullptr;
    for (const auto& n : names) {
        if (prev) out.push_back({*prev, n});
        prev = &n;
    }
    return out;
}

std::vector<Row> build() {
    std::vector<Row> rows;
    {
        Row r{1, {"scene::refresh"}, {}};
        // Each of the 16 systems gets its own constraint after the refresh; the chain below adds
        // three more, 19 for the row. Beyond these the group's sequence in `main_group` orders
        // nothing.
        for (auto s : main_group) {
            r.systems.push_back(s);
            r.orders.push_back({"scene::refresh", s});
        }
        for (auto o : chain({"models::remember", "units::sync", "models::animate", "models::corpses"}))
            r.orders.push_back(o);
        rows.push_back(std::move(r));
    }
    rows.push_back({2, {"quiver::settle", "quiver::expire"},
                    {{"quiver::settle", "quiver::expire"}, {"missiles::fly", "quiver::settle"}}});
    rows.push_back({3, {"blades::arm", "blades::track"},
                    {{"blades::arm", "blades::track"},
                     {"units::sync", "blades::arm"},
                     {"blades::track", "particles::detect"}}});
    rows.push_back({4, {"streaks::draw", "bolts::crackle", "shards::circle"}, {{"missiles::fly", "streaks::draw"}}});
    // Two separate strands: `auras::attach` waits only for the notice, while mark and glow wait
    // for `units::sync`.
    rows.push_back({5, {"auras::attach", "auras::mark", "auras::glow", "auras::notice"},
                    {{"auras::notice", "auras::attach"}, {"units::sync", "auras::mark"}, {"auras::mark", "auras::glow"}}});
    // An empty constraint list leaves these systems free to run in any order, as no other row
    // names them either.
    rows.push_back({6, {"sigils::aim", "sigils::bloom", "sigils::fade"}, {}});
    rows.push_back({7, {"spells::cast", "spells::release", "spells::light"}, {}});
    // The pads' system is `float_pads`: `float` is a keyword.
    rows.push_back({8, {"tapestry::hang", "ponds::swim", "ponds::float_pads", "rainbows::shine"}, {}});
    rows.push_back({9, {"turrets::track", "turrets::animate", "turrets::nock"},
                    chain({"turrets::track", "turrets::animate", "turrets::nock"})});
    rows.push_back({10, {"shafts::stretch"}, {}});
    // Ties the x-ray steps to the fading of rows 20 and 22. `xray::gather` needs only
    // `fade::measure` done, so it may run before `fade::update`; `xray::reveal` may not.
    rows.push_back({11, {"xray::attach", "xray::reveal", "xray::gather", "xray::notice"},
                    {{"xray::notice", "xray::attach"},
                     {"fade::mark_units", "xray::attach"},
                     {"fade::update", "xray::reveal"},
                     {"fade::measure", "xray::gather"}}});
    rows.push_back({12, {"trails::start", "trails::draw"},
                    {{"trails::start", "trails::draw"}, {"particles::detect", "trails::start"}}});
    rows.push_back({13, {"hammers::strike"}, {{"hammers::strike", "particles::detect"}}});
    rows.push_back({14, {"smash::smash", "smash::rumble"},
                    {{"units::sync", "smash::smash"}, {"camera::steer", "smash::rumble"}}});
    rows.push_back({15, {"details::ready"}, {}});
    rows.push_back({16, {"mine::dig"}, {}});
    {
        // `dissect::collapse` is placed between the refresh and row 1's `structures::sync`, and
        // `conquest::abandon` after that sync. Adding a constraint from the sync back to the
        // collapse would close a cycle.
        Row r{17,
              {"dissect::collapse", "conquest::abandon", "conquest::fell", "conquest::topple", "conquest::standard",
               "conquest::flicker", "conquest::hear"},
              {{"scene::refresh", "dissect::collapse"},
               {"dissect::collapse", "structures::sync"},
               {"structures::sync", "conquest::abandon"},
               {"conquest::hear", "conquest::fell"}}};
        for (auto o : chain({"conquest::fell", "conquest::topple", "conquest::standard", "conquest::flicker"}))
            r.orders.push_back(o);
        rows.push_back(std::move(r));
    }
    rows.push_back({18, {"quake::shake", "quake::hear"}, {{"camera::steer", "quake::shake"}}});
    // This has to come before `units::rings`, but nothing here places it after `scene::refresh`.
    rows.push_back({19, {"units::forget_foreign"}, {{"units::forget_foreign", "units::rings"}}});
    rows.push_back({20, {"fade::hold_buildings"}, {{"fade::hold_buildings", "fade::update"}}});
    rows.push_back({21, {"dissect::carve", "dissect::tumble"}, {}});
    // Read with row 1, the longest strand is `scene::refresh`, `units::sync`, `fade::mark_units`,
    // `fade::update`. The last also waits for `fade::remeasure` by way of `fade::measure`.
    rows.push_back({22,
                    {"orders::drag_box", "spawnfx::animate", "shrine::pulse", "healthbars::sync", "units::team_rings",
                     "units::drop_rings", "fade::remeasure", "fade::mark_units", "fade::update", "spawnfx::place",
                     "shrine::guard", "overload::crackle", "zones::show_rings", "structures::doors",
                     "structures::badges", "landmarks::animate", "fade::measure", "water::ripple", "spring::flow",
                     "structures::settle"},
                    {{"orders::click", "orders::drag_box"},
                     {"spawnfx::place", "spawnfx::animate"},
                     {"shrine::guard", "shrine::pulse"},
                     {"units::sync", "healthbars::sync"},
                     {"units::sync", "units::team_rings"},
                     {"units::sync", "units::drop_rings"},
                     {"fade::remeasure", "fade::measure"},
                     {"units::sync", "fade::mark_units"},
                     {"fade::measure", "fade::update"},
                     {"fade::mark_units", "fade::update"},
                     // A new building stands on the ground in the frame it is built.
                     {"structures::sync", "structures::settle"}}});
    rows.push_back({23,
                    {"ramparts::raise", "ruins::wear", "ruins::fall", "ruins::crumble", "xpring::glow",
                     "xpring::tint_glyphs"},
                    {}});
    return rows;
}

}  // namespace

// The table is built on the first call and shared by later ones, so the reference stays valid.
// `build` reads `main_group`, so that call must come after this file's globals are initialised.
const std::vector<Row>& update_rows() {
    static const std::vector<Row> rows = build();
    return rows;
}

std::vector<Order> all_orders() {
    std::vector<Order> out;
    for (const auto& r : update_rows()) out.insert(out.end(), r.orders.begin(), r.orders.end());
    return out;
}

// `quake::shake` and `smash::rumble` are ordered after `camera::steer` but are not in this list.
const std::vector<std::string_view>& menu_gated() {
    static const std::vector<std::string_view> names{"camera::steer", "groups::control_groups"};
    return names;
}

// "units::sync" becomes "client::battle::units::sync". A name that already has the prefix would
// get it twice.
std::string qualified(std::string_view name) { return "client::battle::" + std::string(name); }

}  // namespace client::battle::wiring
