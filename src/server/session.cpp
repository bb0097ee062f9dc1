/*
 * Turns line-up, tickets, client payloads and ticks into lists of outgoing items. join and leave
 * keep links_ and vacant_ in step: a human seat is either held by one link or listed with the tick
 * it fell empty, which is what bot_controls reads. receive hands each decoded payload to the
 * sender's link, and step later reads the commands queued there, adds the bots' orders, advances
 * the match and calls deliver once per link. A link keeps the frames recorded for it, and the next
 * tick's frame, event filter and delta are worked out from them.
 */
#include "server/session.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/bin.h"
#include "core/num.h"
#include "data/fingerprint.h"
#include "logging/logging.h"
#include "protocol/codec.h"
#include "protocol/delta.h"
#include "server/events.h"
#include "server/view.h"
#include "sim/bot/think.h"
#include "sim/fog.h"

namespace server::session {

namespace {

constexpr std::string_view target = "server::session";

using protocol::game::ServerMessage;

// How a ticket appears in the log: what it claims, never the token's bytes.
std::string ticket_text(const std::optional<protocol::ticket::Ticket>& t) {
    if (!t) return "none";
    return "match " + std::to_string(t->match_id) + " seat " + std::to_string(t->seat);
}

// Takes the optional that reliable returns, so a message that failed to encode is left out while
// the rest of the answer still goes.
void append(std::vector<Outgoing>& out, std::optional<Outgoing> item) {
    if (item) out.push_back(std::move(*item));
}

// The text with U+FFFD in place of every byte that is not part of a valid
// UTF-8 character.
std::string repaired(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        // The length the lead byte promises; 0 for a stray continuation byte or anything from 0xF8
        // up, neither of which can start a character.
        const std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        // The length test comes before the validity check, so a character cut off at the end
        // counts as bad: in "a\xC3" the second byte promises two bytes, but 1 + 2 is past the size
        // of 2.
        if (n > 0 && i + n <= s.size() && core::bin::valid_utf8(s.substr(i, n))) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so good text after a bad lead byte survives: "\xE2"
            // followed by "ab" gives one U+FFFD and then "ab".
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string SessionError::message() const {
    struct Text {
        std::string operator()(const Setup& e) const { return e.error.message(); }
        std::string operator()(const MissingHero& e) const {
            return "seat " + std::to_string(e.seat) + " has no hero";
        }
        std::string operator()(const BadLineup&) const { return "lineup seats must be 0, 1, 2, ... in order"; }
        std::string operator()(const Fingerprint& e) const {
            return "could not fingerprint the game data: " + e.what;
        }
    };
    return std::visit(Text{}, value);
}

std::optional<Outgoing> reliable(ClientId client, const ServerMessage& message) {
    auto bytes = protocol::codec::encode(message);
    if (!bytes) {
        logging::error(target, "dropping an outgoing message: " + bytes.error().message(), {{"client", client}});
        return std::nullopt;
    }
    return Outgoing{Outgoing::Reliable{client, *std::move(bytes)}};
}

core::Result<Session, SessionError> Session::create(data::model::GameData data, const Lineup& lineup,
                                                    std::uint64_t frame_stride) {
    // Later code uses a seat number as an index into seats_, so seats 0, 2 are refused at i = 1.
    for (std::size_t i = 0; i < lineup.seats.size(); ++i)
        if (lineup.seats[i].seat != i) return core::unexpected(SessionError{SessionError::BadLineup{}});
    std::vector<std::string> heroes;
    for (const auto& s : lineup.seats) {
        // Human seats need a hero as well as bot seats; the first seat without one ends the
        // set-up.
        if (!s.hero) return core::unexpected(SessionError{SessionError::MissingHero{s.seat}});
        heroes.push_back(*s.hero);
    }
    // The data's writer cannot fail on loaded data; the path stays so that a
    // future value it cannot write is reported rather than announced wrong.
    const auto fingerprint = data::fingerprint::fingerprint(data);
    if (!fingerprint) return core::unexpected(SessionError{SessionError::Fingerprint{fingerprint.error().message}});
    protocol::kinds::Kinds kinds = protocol::kinds::Kinds::of(data);
    // The data is moved into the match here, so the fingerprint and the kind table, which both
    // read it, have to be made first.
    auto match = sim::game_match::Match::create(std::move(data), {std::move(heroes), lineup.seed});
    if (!match) return core::unexpected(SessionError{SessionError::Setup{match.error()}});
    Session session(*std::move(match), lineup, std::move(kinds), *fingerprint);
    // step takes the tick modulo this value, so it must never be 0.
    session.frame_stride_ = std::max<std::uint64_t>(frame_stride, 1);
    return session;
}

Session::Session(sim::game_match::Match match, const Lineup& lineup, protocol::kinds::Kinds kinds,
                 std::uint64_t fingerprint)
    : match_(std::move(match)),
      seats_(lineup.seats),
      kinds_(std::move(kinds)),
      match_id_(lineup.match_id),
      fingerprint_(fingerprint) {
    // Read through the member, since the parameter of the same purpose has already been moved
    // from.
    const auto& world = match_.world();
    for (auto& s : seats_) {
        // Human seats get a brain too, ready for when the seat has been empty long enough to be
        // taken over.
        brains_.push_back(sim::bot::Brain::create(world, s.seat, lineup.seed));
        const bool unreadable = !core::bin::valid_utf8(s.name);
        // The repaired name replaces the original in seats_, which the welcome message carries,
        // and is then copied to names_ for the frames. The flag has to be worked out before this,
        // because afterwards the name is valid.
        if (unreadable) s.name = repaired(s.name);
        unreadable_name_.push_back(unreadable);
        names_.push_back(s.name);
    }
    takeover_ticks_ = world.ticks(world.data().matchmaking.bot_takeover_after_s);
    // Human seats start out vacant since tick 0, so the takeover delay also runs for a player who
    // never connects. Bots count as fully loaded from the start.
    for (const auto& s : seats_) {
        if (!s.bot) vacant_[s.seat] = 0;
        loading_[s.seat] = s.bot ? 100 : 0;
    }
}

// The pointer refers into links_ and stays good only until that client's link is erased.
const link::Link* Session::link(ClientId client) const {
    const auto it = links_.find(client);
    return it == links_.end() ? nullptr : &it->second;
}

std::size_t Session::humans() const {
    return static_cast<std::size_t>(std::count_if(seats_.begin(), seats_.end(), [](const auto& s) { return !s.bot; }));
}

bool Session::bot_controls(std::uint8_t seat) const {
    // A seat outside the line-up is answered like a bot seat, which also keeps the index below in
    // range.
    if (seat >= seats_.size() || seats_[seat].bot) return true;
    const auto it = vacant_.find(seat);
    if (it == vacant_.end()) return false;
    const std::uint64_t now = match_.state().tick;
    // The ticks are unsigned, so a vacancy stamped later than the current tick is taken as 0
    // instead of wrapping to a huge wait. With takeover_ticks_ at 300 and a seat vacant since tick
    // 100, tick 399 gives 299 and is still false; tick 400 gives 300 and is true.
    const std::uint64_t empty_for = now > it->second ? now - it->second : 0;
    return empty_for >= takeover_ticks_;
}

std::optional<std::uint8_t> Session::seat_of(ClientId client) const {
    const auto* l = link(client);
    if (!l) return std::nullopt;
    return l->seat();
}

bool Session::all_loaded() const {
    // Goes by links, not seats, so a human seat nobody holds does not delay the start.
    for (const auto& [client, l] : links_) {
        const auto it = loading_.find(l.seat());
        if (it == loading_.end() || it->second < 100) return false;
    }
    return true;
}

ServerMessage Session::loading_message() const {
    ServerMessage::Loading m;
    for (const auto& [seat, percent] : loading_) m.seats.emplace_back(seat, percent);
    return ServerMessage{m};
}

std::vector<Outgoing> Session::join(ClientId client, const std::optional<protocol::ticket::Ticket>& ticket) {
    std::vector<Outgoing> out;
    // The order of the tests matters: the ticket must exist before it is read, and its seat must
    // be in range before it indexes seats_. A refusal changes neither links_ nor vacant_.
    const bool accepted = ticket && ticket->match_id == match_id_ && ticket->seat < seats_.size() &&
                          !seats_[ticket->seat].bot;
    if (!accepted) {
        logging::warn(target, "refusing a client without a ticket for this match",
                      {{"client", client}, {"ticket", ticket_text(ticket)}});
        append(out, reliable(client, ServerMessage{ServerMessage::Kicked{"this connect token is not for this match"}}));
        out.push_back(Outgoing{Outgoing::Disconnect{client}});
        return out;
    }
    const std::uint8_t seat = ticket->seat;
    if (unreadable_name_[seat]) {
        logging::warn(target, "refusing a client whose player name is not valid UTF-8",
                      {{"client", client}, {"seat", static_cast<unsigned>(seat)}});
        append(out, reliable(client, ServerMessage{ServerMessage::Kicked{"the player name is not valid UTF-8 text"}}));
        out.push_back(Outgoing{Outgoing::Disconnect{client}});
        return out;
    }
    // The newest connection wins the seat; the seat is never vacant between.
    for (auto it = links_.begin(); it != links_.end();) {
        // The old link is erased here and not through leave, so no vacancy is recorded. When the
        // transport later reports that old client gone, leave finds no link and does not mark the
        // seat vacant under its new holder.
        if (it->first != client && it->second.seat() == seat) {
            out.push_back(Outgoing{Outgoing::Disconnect{it->first}});
            it = links_.erase(it);
        } else {
            ++it;
        }
    }
    // A client already holding another seat under this id gives it up: that
    // seat is vacant from now, so that its brain can take it over.
    if (const auto held = links_.find(client); held != links_.end() && held->second.seat() != seat)
        vacant_[held->second.seat()] = match_.state().tick;
    // A repeated join under the same id also gets a new link in place of the old one.
    links_.insert_or_assign(client, link::Link(seat));
    // With no vacancy entry bot_controls answers false, so the brain stops giving orders from the
    // next step.
    vacant_.erase(seat);

    protocol::game::Welcome welcome;
    welcome.protocol = protocol::game::protocol_version;
    welcome.fingerprint = fingerprint_;
    welcome.match_id = match_id_;
    welcome.seat = seat;
    welcome.tick_rate = match_.world().tick_rate();
    welcome.seats = seats_;
    append(out, reliable(client, ServerMessage{ServerMessage::Welcome{welcome}}));
    // Only the newcomer is sent the loading table here; the other clients hear of a seat when its
    // percentage rises.
    append(out, reliable(client, loading_message()));
    return out;
}

void Session::leave(ClientId client) {
    const auto it = links_.find(client);
    // An unknown client is normal: it may have been refused, displaced or already removed by a
    // kick.
    if (it == links_.end()) return;
    const std::uint8_t seat = it->second.seat();
    links_.erase(it);
    vacant_[seat] = match_.state().tick;
}

std::vector<Outgoing> Session::receive(ClientId client, std::string_view bytes) {
    std::vector<Outgoing> out;
    const auto it = links_.find(client);
    // Payloads can still arrive from a client that was refused or kicked, and they are dropped
    // without a strike.
    if (it == links_.end()) return out;
    link::Link& link = it->second;

    std::optional<std::string> refused;
    auto decoded = protocol::codec::decode<protocol::game::ClientMessage>(bytes, protocol::game::client_message_limit);
    if (!decoded) {
        link.strike(client, "bad client message: " + decoded.error().message());
    } else if (const auto* c = std::get_if<protocol::game::ClientMessage::Command>(&decoded->value)) {
        refused = link.command(client, c->seq, c->command);
    } else if (const auto* a = std::get_if<protocol::game::ClientMessage::Ack>(&decoded->value)) {
        link.ack(a->tick);
    } else {
        const auto& report = std::get<protocol::game::ClientMessage::Loading>(decoded->value);
        const std::uint8_t p = std::min<std::uint8_t>(report.percent, 100);
        const auto entry = loading_.find(link.seat());
        // Progress only goes up. With 40 stored, a report of 40 or 30 is ignored, while 55 is
        // stored and the whole table goes to every linked client.
        if ((entry != loading_.end() && entry->second >= p) || (entry == loading_.end() && p == 0)) return out;
        loading_[link.seat()] = p;
        const ServerMessage m = loading_message();
        for (const auto& [id, l] : links_) append(out, reliable(id, m));
        return out;
    }

    // Checked after the payload was handled, so the message that brings the last strike is itself
    // the one answered with the kick.
    if (link.strikes() >= link::kick_strikes) {
        logging::warn(target, "kicking a client for too many invalid messages",
                      {{"client", client}, {"strikes", link.strikes()}});
        append(out, reliable(client, ServerMessage{ServerMessage::Kicked{"too many invalid messages"}}));
        out.push_back(Outgoing{Outgoing::Disconnect{client}});
        // Must come last, as it erases the link that the reference above points to. The seat is
        // vacant from this tick, without waiting for the connection to close.
        leave(client);
    } else if (refused) {
        // A refused command is reported to its sender alone, as an event stamped with the current
        // tick.
        ServerMessage::Events events;
        events.tick = match_.state().tick;
        events.events.push_back(sim::event::Event::Rejected{link.seat(), *refused});
        append(out, reliable(client, ServerMessage{std::move(events)}));
    }
    return out;
}

std::vector<Outgoing> Session::step() {
    const auto& world = match_.world();
    std::vector<sim::command::Commanded> commands;
    // Bots think on the state before this tick's orders; a brain not
    // playing its seat stays as it was.
    for (auto& brain : brains_) {
        // Covers bot seats and human seats past their takeover delay; a seat held by a client is
        // skipped.
        if (!bot_controls(brain.seat)) continue;
        auto thought = sim::bot::think(world, match_.state(), brain);
        brain = std::move(thought.brain);
        for (auto& c : thought.orders) commands.push_back(std::move(c));
    }
    // Players' commands follow all bot orders in the list, client by client in id order.
    for (const auto& [client, l] : links_)
        for (const auto& c : l.queued()) commands.push_back(sim::command::Commanded{l.seat(), c});

    // Advancing consumes match_, so nothing may read it until the next line has put the new match
    // in place. References to its state must be taken after that.
    auto [next, events] = std::move(match_).advance(commands);
    match_ = std::move(next);

    const auto& state = match_.state();
    const bool finished = std::holds_alternative<sim::state::Phase::Finished>(state.phase.value);
    // The final state is sent whatever the stride: with a stride of 3, frames go out at ticks 3
    // and 6, and a match that finishes at tick 7 sends one there as well.
    const bool send_frames = finished || state.tick % frame_stride_ == 0;
    // Split over the ticks of a second so that the total does not depend on the tick rate: at 20
    // ticks a second each step gives 2. The lower bound of 1 avoids dividing by zero.
    const float refill = 40.0f / static_cast<float>(std::max<std::uint32_t>(world.tick_rate(), 1));

    std::vector<Outgoing> out;
    for (auto& [client, l] : links_) {
        // Runs for each link on every tick; the stride holds back only the snapshot, not the
        // events.
        auto items = deliver(client, l, events, send_frames, refill);
        for (auto& item : items) out.push_back(std::move(item));
    }
    return out;
}

std::vector<Outgoing> Session::deliver(ClientId client, link::Link& link, const std::vector<sim::event::Event>& events,
                                       bool send_frame, float refill) {
    const auto& world = match_.world();
    const auto& state = match_.state();
    const std::uint8_t seat = link.seat();
    const sim::fog::Observers observers =
        reveal_all_ ? sim::fog::Observers::everything() : sim::fog::Observers::of(world, state, seat);
    // Fetched before the new frame is recorded below, because both the recall of fogged structures
    // and the event filter need what the client had before this tick.
    const link::FramePtr previous = link.newest();
    // Built even on ticks that send no frame, since the next tick recalls from it.
    auto frame = std::make_shared<const protocol::frame::Frame>(
        view::frame_recalled(world, state, kinds_, seat, observers, previous.get(), names_));

    std::vector<Outgoing> out;
    ServerMessage::Events told;
    told.tick = frame->tick;
    for (const auto& e : events)
        if (events::visible(e, seat, previous.get(), observers)) told.events.push_back(e);
    if (!told.events.empty()) append(out, reliable(client, ServerMessage{std::move(told)}));

    if (send_frame) {
        // The snapshot is written as a difference from the link's baseline frame, and carries the
        // last command sequence the link has noted.
        const link::FramePtr baseline = link.baseline();
        const auto snapshot = protocol::delta::snapshot(*frame, baseline.get(), link.last_sequence());
        auto bytes = protocol::codec::encode(snapshot);
        if (bytes)
            out.push_back(Outgoing{Outgoing::Unreliable{client, *std::move(bytes)}});
        else
            logging::error(target, "dropping an outgoing message: " + bytes.error().message(), {{"client", client}});
    }
    // Last, because it gives the frame away after the events and the snapshot have read it. It
    // happens whether or not a snapshot was sent or could be encoded.
    link.record(std::move(frame), refill);
    return out;
}

}  // namespace server::session
