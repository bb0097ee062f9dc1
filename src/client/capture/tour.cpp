/*
 * Drives two scripted state machines, one for a local match and one for the online lobby, which
 * act on the client through a Rig and order screenshots on the way. Both keep their place in a
 * Tour: `step` picks the switch case, and `last` is the time from which waits are counted. The
 * menu-pages walk shares `last` and holds the local script at step 1 until its 26 sub-steps are
 * done. Once `ending` is set the steps stop, and settle runs each frame until the pictures are
 * reported or time is up, then sends the exit status.
 */
#include "client/capture/tour.h"

#include <fmt/format.h>

#include <algorithm>

#include "logging/logging.h"

namespace client::capture {

namespace {

constexpr std::string_view target = "client::capture";
using states::AppState;
using Page = screens::home::Page;
using EntryId = screens::almanac::book::EntryId;
using Command = sim::command::Command;

// Marks the step done at `now`.
void advance(Tour& tour, float now) {
    // Step and time change together: if `last` were not reset, the time spent in this step would
    // count towards the next one's wait.
    ++tour.step;
    tour.last = now;
}

float waited(const Tour& tour, float now) { return now - tour.last; }

// The script is over: the pictures are counted once they have all been
// reported (or settle_limit_s has passed), then the program ends.
void end(Tour& tour, float now, int status) {
    // The first call decides the status and the start of the settle limit. The test is for
    // presence, so an ending with status 0 counts too.
    if (tour.ending) return;
    tour.ending = status;
    tour.ended_at = now;
}

// A step that waits for the client gives up after wait_limit_s: one
// warning naming the step and what it waited for, and the run fails.
bool gave_up(Tour& tour, float now, std::string_view tour_name, std::string_view what) {
    // At 299.9 s the caller just tries again next frame. From 300 s on the failure is recorded and
    // the script ends; later frames go to settle, so the warning is logged once.
    if (waited(tour, now) < wait_limit_s) return false;
    logging::warn(target, fmt::format("the {} tour gave up at step {}: no {} after {:.0f} s", tour_name, tour.step,
                                      what, waited(tour, now)));
    tour.outputs.fail(fmt::format("step {} timed out", tour.step));
    end(tour, now, 1);
    return true;
}

void settle(Tour& tour, Rig& rig, float now) {
    if (tour.finished) return;
    // Unsettled pictures hold the exit back until 30 s after ended_at. One still unreported then
    // is absent from `written`, so missing names it and the status becomes 1.
    if (!tour.outputs.settled() && now - tour.ended_at < settle_limit_s) return;
    for (const std::string& why : tour.outputs.failures()) logging::warn(target, why);
    // Moments that did not come are logged as information and leave the status alone, unlike the
    // missing pictures below.
    for (const std::string& name : not_taken(tour))
        logging::info(target, fmt::format("{} was not taken: its moment did not come in this run", name));
    const std::vector<std::string> gone = missing(tour);
    if (!gone.empty()) {
        std::string names;
        for (const std::string& n : gone) names += (names.empty() ? "" : ", ") + n;
        logging::warn(target, fmt::format("missing pictures: {}", names));
    }
    // Zero needs all three: a script that ended with 0, no missing picture and no recorded
    // failure. Reading *tour.ending relies on the callers, which settle only once it is set.
    const int status = *tour.ending == 0 && gone.empty() && tour.outputs.failures().empty() ? 0 : 1;
    tour.finished = true;
    rig.exit(status);
}

// The hero-choice watch: the picture is taken once, 0.3 s after a choice
// has stayed open that long; a choice that closes sooner is forgotten.
void watch_choice(Tour& tour, Rig& rig, float now) {
    // `choice` is empty while nothing is watched, a time while an open choice is being timed, and
    // -1 once its picture is ordered. Losing the frame drops a running timer but keeps the -1, so
    // no second picture follows.
    if (!rig.has_frame()) {
        if (tour.choice && *tour.choice >= 0) tour.choice.reset();
        return;
    }
    const bool pending = rig.choice_pending();
    if (tour.choice) {
        const float t = *tour.choice;
        // A choice first seen at 100.0 is pictured on the first frame after 100.3 if still open.
        // If it closes at 100.2, the timer is cleared and the next choice is timed from its own
        // start.
        if (pending && t >= 0 && now - t > 0.3f) {
            shoot(tour, rig, "08b-hero-choice");
            tour.choice = -1.0f;
        } else if (!pending && t >= 0) {
            tour.choice.reset();
        }
    } else if (pending) {
        tour.choice = now;
    }
}

// Marks its progress as watch_choice does. It runs beside the steps because the loading can begin
// and end while step 2 is still in its 3 s wait.
void watch_loading(Tour& tour, Rig& rig, float now) {
    if (rig.state() != AppState::Connecting) return;
    if (!tour.loading) {
        tour.loading = now;
    } else if (*tour.loading >= 0 && now - *tour.loading > 0.6f) {
        shoot(tour, rig, "01e-loading");
        tour.loading = -1.0f;
    }
}

// Step 11: the whole own army attack-moves to the centre, the rally goes
// there too, and the camera shows the marker on its way.
void army_order(Rig& rig, float now) {
    const std::vector<sim::ids::UnitId> units = rig.own_units();
    const sim::Vec2 c = rig.map_centre();
    rig.select_units(units);
    rig.send(Command{Command::AttackMove{units, c}});
    rig.send(Command{Command::SetRally{c}});
    const sim::Vec2 p = rig.forecourt().value_or(c);
    rig.look_at(p);
    // The marker lies 15% of the way from the forecourt to the centre: with p at (0, 0) and c at
    // (100, 40) that is (15, 6). Without a base p equals c, and so does the marker. Step 12 takes
    // the picture more than 0.8 s after this call, so past the marker's time.
    rig.mark({0.85f * p.x + 0.15f * c.x, 0.85f * p.y + 0.15f * c.y}, now + 0.6f);
}

}  // namespace

const std::vector<std::string_view>& local_shots() {
    // Built once, on first use: the menu, the 12 visits that have a picture and 14 more names, 27
    // in all. A name added here that no step orders would be reported missing and fail each local
    // run, unless it is also listed as a moment.
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> v{"01-menu"};
        for (const PageVisit& p : page_visits())
            if (!p.shot.empty()) v.push_back(p.shot);
        for (std::string_view s : {"01e-loading", "02-opening", "03-spawning-and-rally", "04-island", "05-order-marker",
                                   "06-armory", "06b-tower-tooltip", "07-centre-power", "07b-level-ready",
                                   "08-level-up-choice", "08b-hero-choice", "09-held-on-island",
                                   "10-new-power-and-debug", "11-results"})
            v.push_back(s);
        return v;
    }();
    return all;
}

const std::vector<std::string_view>& online_shots() {
    // None of these is a moment's picture, so the online tour exits with 0 only when all six are
    // written.
    static const std::vector<std::string_view> all{"11-queue",      "12-match-found", "12b-accepted",
                                                   "13-hero-select", "14-loading",     "15-in-game"};
    return all;
}

std::filesystem::path shot_path(const std::filesystem::path& folder, std::string_view name) {
    return folder / (std::string(name) + ".png");
}

const std::array<PageVisit, 13>& page_visits() {
    // Each visit takes two sub-steps, so 13 visits make the 26 that pages_step and step 1 of
    // local_step have written in as numbers; a table of another length needs both changed. The
    // last visit has no picture and just adds a pause on Front.
    static const std::array<PageVisit, 13> visits{{
        {Page::Modes, std::nullopt, "01a-play"},
        {Page::Profile, std::nullopt, "01b-profile"},
        {Page::Collection, std::nullopt, "01c-collection"},
        {Page::Almanac, std::nullopt, "01d-almanac"},
        {Page::Almanac, EntryId::Unit(std::string(almanac_unit)), "01d2-almanac-unit"},
        {Page::Almanac, EntryId::Power(std::string(almanac_power)), "01d3-almanac-ability"},
        {Page::Almanac, EntryId::Faction(std::string(almanac_faction)), "01d4-almanac-faction"},
        {Page::Guide, std::nullopt, "01f-how-to-play"},
        {Page::Store, std::nullopt, "01g-store"},
        {Page::Settings, std::nullopt, "01h-settings"},
        {Page::Credits, std::nullopt, "01i-credits"},
        {Page::Front, std::nullopt, "01j-home"},
        {Page::Front, std::nullopt, ""},
    }};
    return visits;
}

bool level_ready(const data::model::GameData& data, const std::optional<protocol::frame::Frame>& frame) {
    if (!frame) return false;
    // A player at level 3 is checked against level 4: if that requires 500, then 499.5 is not
    // enough and 500 is. At the highest listed level nothing is found, and the result is false
    // whatever the experience.
    const auto next = data.levels.find(frame->own.level + 1);
    return next != data.levels.end() && frame->own.xp >= static_cast<float>(next->second.xp_required);
}

void shoot(Tour& tour, Rig& rig, std::string_view name) {
    // Recorded before the Rig is asked, so a report finds its entry however soon it comes.
    tour.ordered.emplace(name);
    tour.outputs.expect(shot_path(tour.folder, name));
    rig.shoot(name);
}

bool reported(Tour& tour, const std::filesystem::path& path, bool ok, const std::string& message) {
    if (!tour.outputs.settle(path, ok, message)) return false;
    // A failed picture is still the tour's own, hence true, but it stays out of `written`, so
    // missing will name it.
    if (!ok) return true;
    // Both sides are normalised, so shots/./01-menu.png matches shots/01-menu.png; otherwise a
    // written picture could count as missing.
    const std::filesystem::path same = path.lexically_normal();
    for (std::string_view name : tour.local ? local_shots() : online_shots())
        if (shot_path(tour.folder, name).lexically_normal() == same) tour.written.emplace(name);
    return true;
}

namespace {

bool moment(std::string_view name) {
    const auto& m = moment_shots();
    return std::find(m.begin(), m.end(), name) != m.end();
}

}  // namespace

const std::vector<std::string_view>& moment_shots() {
    static const std::vector<std::string_view> all{"01e-loading", "08b-hero-choice"};
    return all;
}

std::vector<std::string> missing(const Tour& tour) {
    std::vector<std::string> out;
    for (std::string_view name : tour.local ? local_shots() : online_shots()) {
        const std::string n(name);
        // 01e-loading is missing when it was ordered but not written, and left out when the
        // loading was too short to order it. Pictures of steps that a run ending early never
        // reached are named as well.
        if (tour.written.count(n) || (moment(name) && !tour.ordered.count(n))) continue;
        out.push_back(n);
    }
    return out;
}

std::vector<std::string> not_taken(const Tour& tour) {
    std::vector<std::string> out;
    // The moments belong to the local tour; without this return an online run would log both as
    // not taken.
    if (!tour.local) return out;
    for (std::string_view name : moment_shots())
        if (!tour.ordered.count(std::string(name))) out.emplace_back(name);
    return out;
}

void pages_step(Tour& tour, Rig& rig, float now) {
    // The bound on `page` keeps the table index at 12 or less; 26 / 2 would read past the 13
    // visits.
    if (!tour.local || tour.ending || tour.step != 1 || tour.page > 25 || waited(tour, now) < 1.2f) return;
    const PageVisit& visit = page_visits()[tour.page / 2];
    // Even sub-steps show a page and odd ones take its picture, which gives the page 1.2 s to
    // appear: 8 opens the almanac at the unit entry (8 / 2 = 4), and 9 orders 01d2-almanac-unit.
    if (tour.page % 2 == 0) {
        rig.show_page(visit.page);
        if (visit.entry) rig.show_entry(*visit.entry);
    } else if (!visit.shot.empty()) {
        shoot(tour, rig, visit.shot);
    }
    ++tour.page;
    // Restarts the wait of local_step's step 1 too, so the match starts more than 1 s after the
    // last sub-step.
    tour.last = now;
}

void local_step(Tour& tour, Rig& rig, float now) {
    if (!tour.local) return;
    // Returning here also skips the two watches, so no new picture is ordered once the script has
    // ended.
    if (tour.ending) return settle(tour, rig, now);
    watch_choice(tour, rig, now);
    watch_loading(tour, rig, now);
    const float w = waited(tour, now);
    // Steps test their minimum wait first and call this behind &&, so giving up is not considered
    // before then. The 300 s include that minimum, as both count from the last advance.
    auto wait_for = [&](bool ready, std::string_view what) {
        if (ready) return true;
        gave_up(tour, now, "local", what);
        return false;
    };
    switch (tour.step) {
        case 0:
            if (w > 2.0f && wait_for(rig.menu_built(), "menu on screen")) {
                shoot(tour, rig, "01-menu");
                advance(tour, now);
            }
            return;
        case 1:
            if (w > 1.0f && tour.page >= 26) {
                if (!rig.start_local()) {
                    tour.outputs.fail("the local match did not start");
                    return end(tour, now, 1);
                }
                advance(tour, now);
            }
            return;
        case 2:
            // The opening's picture shows the battle, not the loading veil
            // that covers the match's first moments.
            if (w > 3.0f && wait_for(rig.state() == AppState::InGame && !rig.veiled(), "match on screen")) {
                shoot(tour, rig, "02-opening");
                advance(tour, now);
            }
            return;
        case 3:
        case 4:
        // Steps 3 to 5 do nothing and pass one per frame. Each resets `last`, so step 6 counts its
        // 0.5 s from step 5.
        case 5: return advance(tour, now);
        case 6:
            if (w > 0.5f) {
                rig.unpin_pointer();
                advance(tour, now);
            }
            return;
        case 7:
            if (w > 2.0f && wait_for(rig.has_frame() && rig.battle_started(), "battle under way")) {
                rig.send(Command{Command::WalkAvatar{1, 0}});
                if (auto f = rig.forecourt()) rig.send(Command{Command::SetRally{*f}});
                advance(tour, now);
            }
            return;
        case 8:
            if (w > 14.0f) {
                shoot(tour, rig, "03-spawning-and-rally");
                advance(tour, now);
            }
            return;
        case 9:
            if (w > 1.0f) {
                rig.island_overview();
                advance(tour, now);
            }
            return;
        case 10:
            if (w > 1.5f) {
                shoot(tour, rig, "04-island");
                advance(tour, now);
            }
            return;
        case 11:
            if (w > 1.0f) {
                army_order(rig, now);
                advance(tour, now);
            }
            return;
        case 12:
            if (w > 0.8f) {
                shoot(tour, rig, "05-order-marker");
                advance(tour, now);
            }
            return;
        case 13:
            if (w > 1.0f) {
                rig.open_shop(sim::state::Shop::Armory);
                rig.send(Command{Command::BuyUpgrade{sim::state::Shop::Armory, std::string(armory_line)}});
                advance(tour, now);
            }
            return;
        case 14:
            if (w > 0.7f) {
                shoot(tour, rig, "06-armory");
                advance(tour, now);
            }
            return;
        case 15:
            if (w > 0.5f) {
                rig.open_shop(std::nullopt);
                rig.select_units({});
                rig.select_structure(rig.own_structure());
                advance(tour, now);
            }
            return;
        case 16:
            if (w > 0.6f) {
                shoot(tour, rig, "06b-tower-tooltip");
                rig.select_structure(std::nullopt);
                advance(tour, now);
            }
            return;
        case 17:
            if (w > 30.0f) {
                const sim::Vec2 c = rig.map_centre();
                rig.look_at(c);
                // Having no frame or no power skips the cast without failing the run; step 18
                // takes its picture either way.
                if (rig.has_frame())
                    if (auto power = rig.first_power()) rig.send(Command{Command::CastPower{*power, c}});
                advance(tour, now);
            }
            return;
        case 18:
            if (w > 0.5f) {
                shoot(tour, rig, "07-centre-power");
                advance(tour, now);
            }
            return;
        case 19:
            // Unlike the steps that use wait_for, a level that does not come is no failure here:
            // after 90 s the script goes on, and the picture is taken and LevelUp sent regardless.
            if (rig.level_ready() || w > 90.0f) advance(tour, now);
            return;
        case 20:
            if (w > 1.5f) {
                shoot(tour, rig, "07b-level-ready");
                advance(tour, now);
            }
            return;
        case 21:
            if (w > 0.3f) {
                rig.send(Command{Command::LevelUp{}});
                advance(tour, now);
            }
            return;
        case 22:
            if (w > 2.0f) {
                shoot(tour, rig, "08-level-up-choice");
                advance(tour, now);
            }
            return;
        case 23:
            if (w > 1.0f) {
                rig.send(Command{Command::ChooseCard{0}});
                rig.island_close();
                advance(tour, now);
            }
            return;
        case 24:
            if (w > 2.0f) {
                shoot(tour, rig, "09-held-on-island");
                advance(tour, now);
            }
            return;
        case 25:
            if (w > 8.0f) {
                rig.look_at(rig.map_centre());
                rig.debug_overlay(true);
                rig.preview_first_power();
                advance(tour, now);
            }
            return;
        case 26:
            if (w > 1.5f) {
                shoot(tour, rig, "10-new-power-and-debug");
                advance(tour, now);
            }
            return;
        case 27:
            // This wait has its own limit of 20 s instead of wait_limit_s. The state is read
            // first, so results already on screen pass without delay.
            if (rig.state() == AppState::Results) {
                advance(tour, now);
            } else if (w > 20.0f) {
                logging::warn(target, fmt::format("no results screen after {:.0f} s; run the tour with --speed 10 "
                                                  "to reach it",
                                                  w));
                tour.outputs.fail("no results screen");
                end(tour, now, 1);
            }
            return;
        case 28:
            if (w > 1.5f) {
                shoot(tour, rig, "11-results");
                advance(tour, now);
            }
            return;
        case 29:
            if (w > 1.0f) {
                advance(tour, now);
                // The 0 is only the script's own verdict; settle can still turn it into 1 over a
                // missing or failed picture.
                end(tour, now, 0);
            }
            return;
        default: return;
    }
}

void online_step(Tour& tour, Rig& rig, float now) {
    if (tour.local) return;
    if (tour.ending) return settle(tour, rig, now);
    const float w = waited(tour, now);
    auto wait_for = [&](bool ready, std::string_view what) {
        if (ready) return true;
        gave_up(tour, now, "online", what);
        return false;
    };
    switch (tour.step) {
        case 0:
            if (w > 2.0f) {
                rig.play_online();
                advance(tour, now);
            }
            return;
        case 1:
            if (w > 12.0f && wait_for(rig.searching(), "lobby search")) {
                shoot(tour, rig, "11-queue");
                advance(tour, now);
            }
            return;
        case 2: {
            const auto found = rig.found_for();
            // There is no minimum wait on the game clock here; the 1.5 s are real seconds since
            // the match was found. The give-up limit still runs on the game clock.
            if (wait_for(found && *found > 1.5, "match found")) {
                shoot(tour, rig, "12-match-found");
                advance(tour, now);
            }
            return;
        }
        case 3:
            // The condition itself does the pressing: it is tried each frame once 1 s has passed,
            // and the first success ends the step, so the button is not pressed again.
            if (w > 1.0f && wait_for(rig.press_accept(), "accept button")) advance(tour, now);
            return;
        case 4:
            if (w > 1.0f && wait_for(rig.accepted(), "accepted match")) {
                shoot(tour, rig, "12b-accepted");
                advance(tour, now);
            }
            return;
        case 5:
            if (w > 1.0f && wait_for(rig.state() == AppState::HeroSelect, "hero select")) {
                shoot(tour, rig, "13-hero-select");
                advance(tour, now);
            }
            return;
        case 6:
            if (w > 1.0f) {
                // The pick returns no result, so the step moves on at once; step 7 then waits for
                // the state to become Connecting.
                rig.pick();
                advance(tour, now);
            }
            return;
        case 7:
            if (w > 0.5f && wait_for(rig.state() == AppState::Connecting, "loading screen")) {
                shoot(tour, rig, "14-loading");
                advance(tour, now);
            }
            return;
        case 8:
            if (w > 4.0f && wait_for(rig.state() == AppState::InGame, "match on screen")) {
                shoot(tour, rig, "15-in-game");
                advance(tour, now);
            }
            return;
        case 9:
            if (w > 2.0f) {
                advance(tour, now);
                end(tour, now, 0);
            }
            return;
        default: return;
    }
}

}  // namespace client::capture
