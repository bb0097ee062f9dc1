/*
 * Runs one connection attempt and the connection that follows, driven by calls to update(). Each
 * call first drains the socket through on_packet(), which may change the state, then applies the
 * timeouts and sends what is due for the state it finds. A denial or a timeout during the
 * handshake moves on to the token's next server, and end() closes the client for good once none is
 * left. All timing compares time_, which only update() advances, with the moments stored at state
 * changes, sends and receipts.
 */
#include "netcode/client.h"

#include <chrono>

namespace netcode {

namespace {

double wall_clock_s() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string_view describe(ClientState s) {
    switch (s) {
        case ClientState::ConnectTokenExpired: return "connect token expired";
        case ClientState::InvalidConnectToken: return "invalid connect token";
        case ClientState::ConnectionTimedOut: return "timed out";
        case ClientState::ResponseTimedOut: return "connection response timed out";
        case ClientState::RequestTimedOut: return "connection request timed out";
        case ClientState::Denied: return "connection denied";
        case ClientState::Disconnected: return "disconnected";
        case ClientState::SendingRequest: return "sending connection request";
        case ClientState::SendingResponse: return "sending challenge response";
        case ClientState::Connected: return "connected";
    }
    return "unknown state";
}

Status check_token(const token::ConnectToken& t) {
    if (t.addresses.empty() || t.addresses.size() > token::max_addresses)
        return core::unexpected("the token names " + std::to_string(t.addresses.size()) +
                                " server addresses, not 1 to 32");
    for (const auto& a : t.addresses)
        if (a.family != Address::Family::V4 && a.family != Address::Family::V6)
            return core::unexpected(std::string("the token names an address of unknown type"));
    if (t.create_time > t.expire_time) return core::unexpected(std::string("the token was created after it expires"));
    return Ok{};
}

core::Result<std::unique_ptr<Client>, std::string> Client::create(const token::ConnectToken& t, Network& network) {
    const double now = wall_clock_s();
    if (now < 0) return core::unexpected(std::string("the system clock is before 1970"));
    return create_at(t, network, now);
}

core::Result<std::unique_ptr<Client>, std::string> Client::create_at(const token::ConnectToken& t, Network& network,
                                                                     double unix_time) {
    // The library must be ready before any packet is sealed or opened, so this comes before a
    // client exists.
    if (!crypto::ready()) return core::unexpected(std::string("the crypto library could not start"));
    std::unique_ptr<Client> c(new Client(t, network, unix_time));
    // A bad token still yields a client, already ended and without a socket; update() and send()
    // return its reason before they touch the socket. The check also has to precede open_socket(),
    // which indexes the address list.
    if (auto ok = check_token(t); !ok) {
        c->end(ClientState::InvalidConnectToken, "invalid connect token: " + ok.error());
        return c;
    }
    if (auto s = c->open_socket(); !s) return core::unexpected(s.error());
    c->state_ = ClientState::SendingRequest;
    return c;
}

Client::Client(const token::ConnectToken& t, Network& network, double unix_time)
    : token_(t), network_(network), time_(unix_time), start_(unix_time), state_since_(unix_time) {
    // Sized once for the largest packet; update() reuses it for each datagram, so anything kept
    // from a packet must be copied out.
    buffer_.resize(packet::max_packet_bytes);
}

Client::~Client() {
    // The client holds its own copy of the token, so its session keys are erased with it.
    crypto::wipe(token_.client_to_server_key);
    crypto::wipe(token_.server_to_client_key);
}

Address Client::local_address() const { return socket_ ? socket_->local_address() : Address{}; }

Status Client::open_socket() {
    const Address want = token_.addresses[server_].any_of_family();
    if (socket_ && socket_->local_address().family == want.family &&
        socket_->local_address().is_loopback() == want.is_loopback())
        return Ok{};
    auto s = network_.bind(want);
    if (!s) return core::unexpected(s.error());
    // The old socket is replaced only after the bind succeeded.
    socket_ = std::move(*s);
    return Ok{};
}

Status Client::update(double elapsed_s) {
    if (ended_) return core::unexpected(reason_);
    // Zero or negative steps leave the time alone, so it never runs backwards.
    if (elapsed_s > 0) time_ += elapsed_s;
    for (;;) {
        auto d = socket_->receive(buffer_);
        if (!d) return core::unexpected(d.error());
        // An empty result means that nothing more is waiting.
        if (!*d) break;
        on_packet((*d)->from, std::span<std::uint8_t>(buffer_.data(), (*d)->size));
        if (ended_) return core::unexpected(reason_);
    }

    const double timeout = static_cast<double>(token_.timeout_s);
    // A negative timeout in the token turns the inactivity timeouts off; the token's lifetime
    // still limits the attempt.
    const bool times_out = token_.timeout_s >= 0;
    switch (state_) {
        case ClientState::SendingRequest:
        case ClientState::SendingResponse:
            // The token's lifetime bounds the whole attempt, over every server.
            if (time_ - start_ >= static_cast<double>(token_.expire_time - token_.create_time)) {
                end(ClientState::ConnectTokenExpired, std::string(describe(ClientState::ConnectTokenExpired)));
                break;
            }
            // Counted from entry into the current state: with a timeout of 5 and a state entered
            // at 100, the client gives up on this server at 105. Request and response each get the
            // full time.
            if (times_out && time_ - state_since_ >= timeout) {
                next_server(state_ == ClientState::SendingRequest ? ClientState::RequestTimedOut
                                                                  : ClientState::ResponseTimedOut);
                break;
            }
            if (time_ - last_sent_ >= send_interval_s) {
                if (state_ == ClientState::SendingRequest) {
                    const auto request = packet::write_request(token_);
                    // Requests bypass send_packet() and use up no sequence number.
                    last_sent_ = time_;
                    auto s = socket_->send_to(server_address(), request);
                    if (!s) socket_status_ = s;
                } else {
                    // Each repeat of the response is sealed under a fresh sequence number, though
                    // the challenge inside is the same.
                    send_packet(packet::Type::Response, packet::challenge_data(challenge_sequence_, challenge_));
                }
            }
            break;
        case ClientState::Connected:
            if (times_out && time_ - last_received_ >= timeout) {
                end(ClientState::ConnectionTimedOut, std::string(describe(ClientState::ConnectionTimedOut)));
                break;
            }
            if (time_ - last_sent_ >= send_interval_s)
                send_packet(packet::Type::KeepAlive, packet::keep_alive_data(client_index_, max_clients_));
            break;
        default: break;
    }
    if (ended_) return core::unexpected(reason_);
    // A failed send does not end the connection; it is reported once and then cleared.
    auto status = socket_status_;
    socket_status_ = Ok{};
    return status;
}

void Client::on_packet(const Address& from, std::span<std::uint8_t> data) {
    // Only the server being talked to is heard.
    if (from != server_address()) return;
    auto p = packet::read(data, token_.protocol_id, token_.server_to_client_key, packet::client_reads, &replay_);
    if (!p) return;
    switch (p->type) {
        case packet::Type::Denied:
            if (state_ == ClientState::SendingRequest || state_ == ClientState::SendingResponse)
                next_server(ClientState::Denied);
            break;
        case packet::Type::Challenge:
            // Later challenges are ignored while a response is under way, so they neither replace
            // the stored token nor restart its timeout.
            if (state_ != ClientState::SendingRequest) break;
            challenge_sequence_ = p->token_sequence;
            challenge_ = p->token;
            state_ = ClientState::SendingResponse;
            state_since_ = time_;
            last_sent_ = -1e300;  // answer at once
            break;
        case packet::Type::KeepAlive:
            // The first keep-alive after the response confirms the connection and brings the
            // client's index; later ones only refresh the timeout.
            if (state_ == ClientState::SendingResponse) {
                client_index_ = p->client_index;
                max_clients_ = p->max_clients;
                state_ = ClientState::Connected;
                state_since_ = time_;
                last_received_ = time_;
            } else if (state_ == ClientState::Connected) {
                last_received_ = time_;
            }
            break;
        case packet::Type::Payload:
            // Payloads before the connection is confirmed are discarded.
            if (state_ != ClientState::Connected) break;
            last_received_ = time_;
            // With 1024 payloads waiting, a new one is dropped, but it has still counted as a sign
            // of life. The bytes are copied because the receive buffer is reused.
            if (inbox_.size() < max_queued_payloads) inbox_.emplace_back(p->payload.begin(), p->payload.end());
            break;
        case packet::Type::Disconnect:
            if (state_ == ClientState::Connected) end(ClientState::Disconnected, "disconnected by the server");
            break;
        default: break;
    }
}

void Client::next_server(ClientState failure) {
    // With three servers and server_ at 0, two more can be tried; after the last, the client ends
    // with the latest failure. start_ is left alone, so the token's lifetime covers all tries
    // together.
    while (server_ + 1 < token_.addresses.size()) {
        ++server_;
        if (auto s = open_socket(); !s) continue;  // a family this machine cannot reach
        state_ = ClientState::SendingRequest;
        state_since_ = time_;
        last_sent_ = -1e300;
        // The next server numbers its packets independently, so the old history must not reject
        // them. sequence_ keeps counting instead: the sending key stays the same, and a nonce must
        // not repeat under one key.
        replay_.reset();
        return;
    }
    end(failure, std::string(describe(failure)));
}

void Client::end(ClientState s, std::string reason) {
    state_ = s;
    ended_ = true;
    reason_ = std::move(reason);
    // Payloads not yet read are discarded, so receive() returns nothing after the end.
    inbox_.clear();
}

void Client::send_packet(packet::Type type, bytes::View data) {
    const auto bytes = packet::write(type, sequence_++, data, token_.protocol_id, token_.client_to_server_key);
    // Any packet sent here postpones the next keep-alive, so a client that sends payloads steadily
    // needs none.
    last_sent_ = time_;
    auto s = socket_->send_to(server_address(), bytes);
    if (!s) socket_status_ = s;
}

Status Client::send(bytes::View payload) {
    if (ended_) return core::unexpected(reason_);
    if (state_ != ClientState::Connected) return core::unexpected(std::string("not connected yet"));
    if (payload.empty() || payload.size() > packet::max_payload_bytes)
        return core::unexpected("a payload packet holds 1 to 1200 bytes, got " + std::to_string(payload.size()));
    send_packet(packet::Type::Payload, payload);
    auto status = socket_status_;
    socket_status_ = Ok{};
    return status;
}

std::optional<bytes::Bytes> Client::receive() {
    if (inbox_.empty()) return std::nullopt;
    auto out = std::move(inbox_.front());
    inbox_.pop_front();
    return out;
}

void Client::disconnect() {
    if (ended_) return;
    // Datagrams can be lost, so the notice is repeated, each copy with its own sequence number. It
    // must go out before end(); during the handshake nothing is sent.
    if (state_ == ClientState::Connected)
        for (int i = 0; i < disconnect_packets; ++i) send_packet(packet::Type::Disconnect, {});
    end(ClientState::Disconnected, "disconnected by the client");
}

}  // namespace netcode
