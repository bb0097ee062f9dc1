// Client messages of any bytes fed to a match session, as a peer that holds
// a valid ticket may send them: each message is decoded or struck, queued
// orders go into the next ticks, and the session answers only with messages
// it can encode, to clients it knows, and kicks at the hundredth strike.
//
// Input: a list of messages, each a header byte (bit 0: which of the two
// connected clients sends it; bit 1: the session steps after it), a
// little-endian u16 length and that many bytes; the input ends where the
// bytes or a whole message end. The session starts with two clients on
// seats 0 and 1, bots on 2 and 3, a few ticks played so that the clients
// have frames to aim at and to acknowledge.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/load.h"
#include "logging/logging.h"
#include "protocol/codec.h"
#include "server/session.h"
#include "sim/play/balance.h"

namespace {

using server::session::ClientId;
using server::session::Outgoing;
using server::session::Session;

constexpr std::uint64_t match_id = 7;
constexpr ClientId clients[2] = {4, 9};
constexpr int max_messages = 256;
// A tick builds every seat's frame: a few per input keep the runs quick.
constexpr int max_steps = 4;
constexpr int warm_up_ticks = 3;

Session start() {
    auto loaded = data::load::load(VARNHOLT_SOURCE_DIR "/data", {});
    if (!loaded) {
        std::fprintf(stderr, "default data: %s\n", loaded.error().message().c_str());
        std::abort();
    }
    data::model::GameData data = std::move(loaded->data);
    const auto heroes = sim::play::balance::line_up(data, 0);
    server::session::Lineup lineup{{}, match_id, 0};
    for (std::uint8_t seat = 0; seat < heroes.size(); ++seat)
        lineup.seats.push_back({seat, "seat " + std::to_string(seat), heroes[seat], seat >= 2});
    auto session = Session::create(std::move(data), lineup, 1);
    if (!session) {
        std::fprintf(stderr, "session: %s\n", session.error().message().c_str());
        std::abort();
    }
    for (std::uint8_t i = 0; i < 2; ++i) session->join(clients[i], protocol::ticket::Ticket{match_id, i});
    for (int t = 0; t < warm_up_ticks; ++t) session->step();
    return *std::move(session);
}

ClientId client_of(const Outgoing& out) {
    return std::visit([](const auto& item) { return item.client; }, out.value);
}

// What leaves is addressed to a client that was connected, and every
// message on either channel reads back.
void check(const std::vector<Outgoing>& out) {
    for (const Outgoing& o : out) {
        const ClientId to = client_of(o);
        if (to != clients[0] && to != clients[1]) std::abort();
        if (const auto* r = std::get_if<Outgoing::Reliable>(&o.value)) {
            if (!protocol::codec::decode<protocol::game::ServerMessage>(r->bytes,
                                                                        protocol::game::server_message_limit))
                std::abort();
        } else if (const auto* u = std::get_if<Outgoing::Unreliable>(&o.value)) {
            if (!protocol::codec::decode<protocol::delta::Snapshot>(u->bytes, protocol::game::server_message_limit))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Session initial = start();
    logging::Capture log;  // thousands of strikes; checked below
    Session session = initial;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    int steps = 0;
    for (int m = 0; m < max_messages && in.size() >= 3; ++m) {
        const auto header = static_cast<std::uint8_t>(in[0]);
        const std::size_t length =
            static_cast<std::uint8_t>(in[1]) | static_cast<std::size_t>(static_cast<std::uint8_t>(in[2])) << 8;
        in.remove_prefix(3);
        if (length > in.size()) break;
        const ClientId client = clients[header & 1];
        const bool connected = session.link(client) != nullptr;
        const std::uint32_t strikes = connected ? session.link(client)->strikes() : 0;

        const auto out = session.receive(client, in.substr(0, length));
        in.remove_prefix(length);
        check(out);
        if (!connected && !out.empty()) std::abort();  // a gone client is not answered
        if (connected && !session.link(client)) {
            // Only the hundredth strike kicks, and the kick is the last word.
            if (strikes + 1 != server::link::kick_strikes) std::abort();
            if (out.empty() || !std::holds_alternative<Outgoing::Disconnect>(out.back().value)) std::abort();
        }
        if (session.link(client) && session.link(client)->strikes() > strikes + 1) std::abort();

        if ((header & 2) && steps < max_steps) {
            ++steps;
            check(session.step());
        }
    }
    // The session never builds a message it cannot encode.
    if (!log.at(logging::Level::error).empty()) std::abort();
    return 0;
}
