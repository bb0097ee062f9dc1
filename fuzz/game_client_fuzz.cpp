// The game client as a hostile match server may drive it, over a stand-in
// connection: the input is a stream of steps, each a header byte and, for a
// message, a u16 length and that many bytes: a message on the snapshot
// channel or the reliable one, or an update with the time the header
// gives, after which the client's own orders and acknowledgements go out.
// The client reads everything into frames, events and errors; a frame it
// gives has its maps in ascending key order and a baseline it keeps is one
// it gave.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <vector>

#include "netclient/game/game_client.h"

namespace {

using netcode::bytes::Bytes;

class FakeServer final : public netclient::game::Connection {
public:
    std::map<std::uint8_t, std::deque<Bytes>> inbox;
    std::size_t sent = 0;
    netcode::Status update(double) override { return netcode::Status(netcode::Ok{}); }
    netcode::message::ClientState state() const override { return netcode::message::ClientState::Connected; }
    std::optional<Bytes> receive(std::uint8_t channel) override {
        auto& q = inbox[channel];
        if (q.empty()) return std::nullopt;
        Bytes b = std::move(q.front());
        q.pop_front();
        return b;
    }
    netcode::Status send(std::uint8_t, netcode::bytes::View data) override {
        if (data.size() > protocol::game::client_message_limit) std::abort();
        ++sent;
        return netcode::Status(netcode::Ok{});
    }
    netcode::Status flush() override { return netcode::Status(netcode::Ok{}); }
    void disconnect() override {}
};

template <class M>
void check_sorted(const M& m) {
    const auto* prev = static_cast<const typename M::Entry*>(nullptr);
    for (const auto& e : m) {
        if (prev && !(prev->first < e.first)) std::abort();
        prev = &e;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto owned = std::make_unique<FakeServer>();
    FakeServer& server = *owned;
    netclient::game::GameClient game(std::move(owned));
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t head = data[at++];
        if (head % 3 == 2) {
            auto got = game.update(double(head) / 1024.0);
            if (got) {
                for (const auto& item : *got)
                    if (const auto* f = std::get_if<netclient::game::Incoming::Frame>(&item.value)) {
                        check_sorted(f->frame->units);
                        check_sorted(f->frame->structures);
                        check_sorted(f->frame->projectiles);
                    }
            } else if (got.error().message().empty()) {
                std::abort();
            }
            if (head & 0x80) (void)game.send(sim::command::Command{sim::command::Command::LevelUp{}});
            if (head & 0x40) (void)game.report_loading(head);
            continue;
        }
        if (size - at < 2) break;
        const std::size_t n = std::min<std::size_t>(std::size_t(data[at]) | std::size_t(data[at + 1]) << 8, size - at - 2);
        server.inbox[head % 3 == 0 ? protocol::game::unreliable_channel : protocol::game::reliable_channel].emplace_back(
            data + at + 2, data + at + 2 + n);
        at += 2 + n;
    }
    return 0;
}
