// Writes the seed inputs of the binary fuzz targets, taken from a bot match
// on the default data, so that the seeds always speak the current encoding:
//
//   fuzz_seeds DIR      // DIR/command, DIR/commanded, DIR/event, DIR/player_state, DIR/match_commands,
//                       // DIR/session_receive, DIR/server_message, DIR/game_client
//
// Each value of every kind once in its default form, then what the bots
// order, what the match reports and the players' states along the way.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bot_match.h"
#include "core/bin.h"
#include "data/load.h"
#include "protocol/codec.h"
#include "protocol/delta.h"
#include "protocol/game.h"
#include "protocol/kinds.h"
#include "server/view.h"
#include "sim/command.h"
#include "sim/event.h"
#include "sim/state/player.h"

namespace {

namespace fs = std::filesystem;

// Distinct inputs of one target, at most `cap` of them.
class Seeds {
public:
    Seeds(fs::path dir, std::size_t cap) : dir_(std::move(dir)), cap_(cap) { fs::create_directories(dir_); }
    void add(std::string bytes) {
        if (seen_.size() >= cap_ || !seen_.insert(bytes).second) return;
        std::ofstream out(dir_ / std::to_string(seen_.size()), std::ios::binary);
        out << bytes;
    }
    template <class T>
    void add_value(const T& v) {
        core::bin::Writer w;
        encode(w, v);
        add(std::move(w).take());
    }

private:
    fs::path dir_;
    std::size_t cap_;
    std::set<std::string> seen_;
};

template <class Variant, class Wrap, std::size_t... I>
void each_default(Wrap wrap, std::index_sequence<I...>) {
    (wrap(std::variant_alternative_t<I, Variant>{}), ...);
}

// One message of the session target's input: header byte, u16 length,
// the message's bytes.
void frame_message(core::bin::Writer& out, std::uint8_t header, const protocol::game::ClientMessage& m) {
    const auto bytes = protocol::codec::encode(m);
    if (!bytes) return;
    out.u8(header);
    out.u8(static_cast<std::uint8_t>(bytes->size() & 0xff));
    out.u8(static_cast<std::uint8_t>(bytes->size() >> 8));
    for (const char b : *bytes) out.u8(static_cast<std::uint8_t>(b));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds DIR\n";
        return 2;
    }
    const fs::path dir = argv[1];
    Seeds commands(dir / "command", 200), commanded(dir / "commanded", 200), events(dir / "event", 300),
        players(dir / "player_state", 100), batches(dir / "match_commands", 100),
        sessions(dir / "session_receive", 100), server_messages(dir / "server_message", 120),
        game_clients(dir / "game_client", 60);

    using sim::command::Command;
    using sim::command::Commanded;
    using sim::event::Event;
    each_default<Command::Variant>(
        [&](auto v) {
            commands.add_value(Command(v));
            commanded.add_value(Commanded{0, Command(v)});
        },
        std::make_index_sequence<std::variant_size_v<Command::Variant>>{});
    each_default<Event::Variant>([&](auto v) { events.add_value(Event(v)); },
                                 std::make_index_sequence<std::variant_size_v<Event::Variant>>{});

    // The session target: loading reports, acknowledgements and every kind
    // of order from both clients, with a tick between some of them.
    using protocol::game::ClientMessage;
    {
        core::bin::Writer w;
        frame_message(w, 0, ClientMessage{ClientMessage::Loading{50}});
        frame_message(w, 1, ClientMessage{ClientMessage::Loading{100}});
        frame_message(w, 2, ClientMessage{ClientMessage::Ack{2}});
        frame_message(w, 1, ClientMessage{ClientMessage::Ack{3}});
        sessions.add(std::move(w).take());
    }
    std::uint32_t seq = 0;
    each_default<Command::Variant>(
        [&](auto v) {
            core::bin::Writer w;
            ++seq;
            frame_message(w, static_cast<std::uint8_t>(seq % 4), ClientMessage{ClientMessage::Command{seq, Command(v)}});
            sessions.add(std::move(w).take());
        },
        std::make_index_sequence<std::variant_size_v<Command::Variant>>{});

    // The command targets start at fuzz::bot_ticks; the bots' orders from
    // there on, sixteen ticks to an input, are what they would send next.
    constexpr std::uint64_t inputs = 40, ticks_per_input = 16;
    std::uint64_t tick = 0;
    core::bin::Writer batch;
    fuzz::BotWatch watch;
    watch.commands = [&](const std::vector<Commanded>& orders) {
        core::bin::Writer messages;
        for (const Commanded& c : orders) {
            commands.add_value(c.command);
            commanded.add_value(c);
            frame_message(messages, static_cast<std::uint8_t>(c.seat % 2),
                          ClientMessage{ClientMessage::Command{static_cast<std::uint32_t>(tick + 1), c.command}});
        }
        if (!orders.empty()) {
            frame_message(messages, 2, ClientMessage{ClientMessage::Ack{3}});
            sessions.add(std::move(messages).take());
        }
        if (tick >= fuzz::bot_ticks) {
            const std::size_t n = std::min<std::size_t>(orders.size(), 7);
            batch.u8(static_cast<std::uint8_t>(n));
            for (std::size_t i = 0; i < n; ++i) encode(batch, orders[i]);
            if ((tick - fuzz::bot_ticks) % ticks_per_input == ticks_per_input - 1) {
                batches.add(batch.bytes());
                batch.clear();
            }
        }
        ++tick;
    };
    // The server message target: seat 0's frames as the server sends them,
    // a complete snapshot of one and the delta of the next against it, and
    // the events of a tick.
    auto loaded = data::load::load(VARNHOLT_SOURCE_DIR "/data", {});
    const protocol::kinds::Kinds kinds = loaded ? protocol::kinds::Kinds::of(loaded->data) : protocol::kinds::Kinds{};
    std::optional<protocol::frame::Frame> previous;
    watch.ticked = [&](const sim::game_match::Match& match, const std::vector<Event>& happened) {
        for (const Event& e : happened) events.add_value(e);
        using protocol::game::ServerMessage;
        if (!happened.empty())
            if (auto m = protocol::codec::encode(ServerMessage{ServerMessage::Events{match.state().tick, happened}}))
                server_messages.add(*m);
        if (match.state().tick % 25 == 0) {
            auto f = server::view::frame(match.world(), match.state(), kinds, 0);
            if (previous) {
                auto base = protocol::codec::encode(protocol::delta::snapshot(*previous, nullptr, 0));
                auto next = protocol::codec::encode(protocol::delta::snapshot(f, &*previous, 1));
                if (base && next && base->size() < 0xffff) {
                    std::string in;
                    in += static_cast<char>(base->size() & 0xff);
                    in += static_cast<char>(base->size() >> 8);
                    server_messages.add(in + *base + *next);
                }
                // The game client's: the complete snapshot, an update, the
                // delta, an update (a header byte 0 is a snapshot, 2 an update).
                if (base && next && base->size() < 0xffff && next->size() < 0xffff) {
                    std::string steps;
                    for (const std::string* m : {&*base, &*next}) {
                        steps += '\0';
                        steps += static_cast<char>(m->size() & 0xff);
                        steps += static_cast<char>(m->size() >> 8);
                        steps += *m;
                        steps += '\2';
                    }
                    game_clients.add(steps);
                }
            }
            previous = std::move(f);
        }
        if (match.state().tick % 100 == 0)
            for (const auto& p : match.state().players) players.add_value(p);
    };
    fuzz::bot_match(fuzz::bot_ticks + inputs * ticks_per_input, watch);

    // The rebuild's worst case in small: a baseline of projectiles and a
    // delta removing five times as many keys, most of them unknown.
    {
        protocol::frame::Frame base;
        base.tick = 100;
        for (std::uint32_t i = 0; i < 1000; ++i) base.projectiles.push_back(2 * i, protocol::frame::ProjectileView{});
        auto delta = protocol::delta::snapshot(base, &base, 1);
        delta.tick = 101;
        for (std::uint32_t i = 0; i < 5000; ++i) delta.projectiles.removed.push_back(2 * i + 1);
        auto b = protocol::codec::encode(protocol::delta::snapshot(base, nullptr, 0));
        auto d = protocol::codec::encode(delta);
        if (b && d && b->size() < 0xffff) {
            std::string in;
            in += static_cast<char>(b->size() & 0xff);
            in += static_cast<char>(b->size() >> 8);
            server_messages.add(in + *b + *d);
        }
    }
    return 0;
}
