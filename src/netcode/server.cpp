/*
 * Runs the connection layer for many clients over one socket. update() moves the clock, reads
 * datagrams within a budget, then times out silent slots, sends keep-alives and forgets stale
 * handshakes. A valid request makes a Pending entry and is answered with a challenge; the response
 * to it turns the entry into a Slot, whose keys open the client's later packets and whose inbox
 * holds its payloads. Clients gained and lost are queued as events. A failed send is held in
 * socket_status_ until update() or send() returns it.
 */
#include "netcode/server.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace netcode {

namespace {

double wall_clock_s() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double steady_clock_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The clock is read again after this many datagrams: often enough to keep
// within the budget at a microsecond or two per datagram, rarely enough to
// cost nothing.
constexpr std::size_t clock_every = 16;

// A negative timeout never expires. The limit itself counts as expired: last heard at 100 with a
// timeout of 5 ends at 105.
bool timed_out(double last, std::int32_t timeout_s, double now) {
    return timeout_s >= 0 && now - last >= static_cast<double>(timeout_s);
}

}  // namespace

core::Result<std::unique_ptr<Server>, std::string> Server::create(const ServerConfig& config, Network& network) {
    // The system clock is read only here. Later time comes from update() and the monotonic clock,
    // so a change of the system clock does not disturb timeouts.
    const double now = wall_clock_s();
    if (now < 0) return core::unexpected(std::string("the system clock is before 1970"));
    return create_at(config, network, now);
}

core::Result<std::unique_ptr<Server>, std::string> Server::create_at(const ServerConfig& config, Network& network,
                                                                     double unix_time) {
    if (config.max_clients < 1) return core::unexpected(std::string("a server needs at least one client slot"));
    // Written as !(x > 0) so that a NaN setting is refused as well.
    if (config.max_datagrams_per_update < 1 || !(config.read_budget_s > 0) || !(config.request_share > 0) ||
        config.request_share > 1)
        return core::unexpected(std::string(
            "a server must read at least one datagram per update, with a positive budget and request share of at most 1"));
    // Must come before the constructor, which draws a random key.
    if (!crypto::ready()) return core::unexpected(std::string("the crypto library could not start"));
    auto socket = network.bind(config.bind_address);
    if (!socket) return core::unexpected(socket.error());
    return std::unique_ptr<Server>(new Server(config, std::move(*socket), unix_time));
}

Server::Server(const ServerConfig& config, std::unique_ptr<Socket> socket, double unix_time)
    : config_(config),
      socket_(std::move(socket)),
      time_(unix_time),
      elapsed_total_(unix_time),
      slots_(config.max_clients) {
    // Only differences between readings are used, so a supplied clock may start anywhere.
    if (!config_.monotonic_clock) config_.monotonic_clock = steady_clock_s;
    // The address a token must list to be accepted in on_request(); without a configured one, the
    // bound address stands in.
    public_address_ = config.public_address.value_or(socket_->local_address());
    // A fresh key and sequence at every start: challenge tokens of an earlier
    // run cannot be replayed against this one.
    challenge_key_ = crypto::random_key();
    history_.reserve(token_history_size);
    // One buffer serves every datagram, so whatever must outlive the next receive has to be copied
    // out of it.
    buffer_.resize(packet::max_packet_bytes);
}

Status Server::update(double elapsed_s) {
    // A zero, negative or NaN step adds nothing.
    if (elapsed_s > 0) elapsed_total_ += elapsed_s;
    // The callers' time catches up with what reading added last time; the
    // server's time never goes back.
    time_ = std::max(time_, elapsed_total_);
    // Reading comes before the timeout checks, so a packet already waiting in the socket still
    // keeps its client connected.
    if (auto s = read_datagrams(); !s) return s;
    for (auto& slot : slots_) {
        if (!slot.connected) continue;
        if (timed_out(slot.last_received, slot.timeout_s, time_)) {
            reset(slot, "timed out");
            continue;
        }
        // Every packet sent to a slot updates last_sent, so only clients that were sent nothing
        // for the interval get a keep-alive.
        if (time_ - slot.last_sent >= keep_alive_interval_s)
            send_to_slot(slot, packet::Type::KeepAlive, packet::keep_alive_data(
                static_cast<std::uint32_t>(&slot - slots_.data()), max_clients()));
    }
    std::erase_if(pending_, [&](const Pending& p) { return timed_out(p.created, p.timeout_s, time_); });
    // Takes a failure noted by any send since the last report and clears it, so it is returned
    // once.
    auto status = socket_status_;
    socket_status_ = Ok{};
    return status;
}

Status Server::read_datagrams() {
    Reading reading;
    reading.started = config_.monotonic_clock();
    reading.now = reading.started;
    for (std::size_t n = 0;; ++n) {
        if (n > 0 && n % clock_every == 0) {
            // With elapsed_total_ at 1000 and 0.004 s spent reading, time_ becomes 1000.004. If
            // the next update() adds 0.016, it moves on to 1000.016, so reading time is not
            // counted twice.
            reading.now = config_.monotonic_clock();
            // Packets read now are stamped with the time they were read.
            time_ = std::max(time_, elapsed_total_ + (reading.now - reading.started));
        }
        // The time used is the last clock reading, so the budget can be overrun by up to 16
        // datagrams. On the first pass it is zero, so at least one receive is tried per update.
        if (n == config_.max_datagrams_per_update || reading.now - reading.started >= config_.read_budget_s) {
            ++flood_.updates_cut_short;
            return Ok{};
        }
        auto d = socket_->receive(buffer_);
        if (!d) return core::unexpected(d.error());
        // Success without a datagram means that nothing more is waiting.
        if (!*d) return Ok{};
        on_datagram((*d)->from, std::span<std::uint8_t>(buffer_.data(), (*d)->size), reading);
    }
}

std::vector<ServerEvent> Server::take_events() { return std::exchange(events_, {}); }

void Server::on_datagram(const Address& from, std::span<std::uint8_t> data, Reading& reading) {
    if (data.empty()) return;
    // No sealed packet can start with a zero byte, since the high half of its prefix counts at
    // least one sequence byte.
    if (data[0] == 0) {
        on_request(from, data, reading);
        return;
    }
    if (Slot* slot = slot_of_address(from)) {
        auto p = packet::read(data, config_.protocol_id, slot->receive_key, packet::server_reads, &slot->replay);
        if (p) on_connected_packet(*slot, *p);
        // Returns even when the packet did not read: a connected address is never also treated as
        // a handshake.
        return;
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].address != from) continue;
        // No window yet: only a response can be read from a stranger.
        auto p = packet::read(data, config_.protocol_id, pending_[i].receive_key, packet::bit(packet::Type::Response),
                              nullptr);
        if (p) on_response(from, i, *p);
        // on_request() keeps one pending entry per address, so there is no further match to look
        // for.
        return;
    }
}

// Checks run from cheap to costly, and a request that fails one is dropped without an answer. Only
// a full server replies with Denied.
void Server::on_request(const Address& from, bytes::View data, Reading& reading) {
    auto q = packet::read_request(data);
    if (!q) return;
    if (q->protocol_id != config_.protocol_id) return;
    if (static_cast<double>(q->expire_time) <= time_) return;
    // The checks above cost nothing; the decryption below is what a flood
    // of requests aims at, so only so many get that far in one update.
    if (reading.requests >= config_.max_requests_per_update ||
        reading.now - reading.started >= config_.read_budget_s * config_.request_share) {
        ++flood_.requests_dropped;
        return;
    }
    // Counted before decrypting, so requests with a bad private part use up the allowance too.
    ++reading.requests;
    auto p = token::open_private(q->private_part, q->nonce, q->expire_time, config_.private_key, config_.protocol_id);
    if (!p) return;
    // Refuses a token that was issued for other servers only.
    if (std::find(p->addresses.begin(), p->addresses.end(), public_address_) == p->addresses.end()) return;
    if (slot_of_address(from)) return;
    if (slot_of_client(p->client_id)) return;
    UsedToken used;
    // The authentication tag at the end of the private part serves as the token's identity in the
    // history.
    std::copy_n(q->private_part.end() - crypto::tag_bytes, crypto::tag_bytes, used.mac.begin());
    used.address = from;
    // The same token from the same address passes, so a repeated request gets a new challenge;
    // from another address it is refused.
    if (token_used_elsewhere(used)) return;
    remember_token(used);
    // No slot is reserved at this point. Several pending clients may compete for the last one, so
    // on_response() looks again.
    if (!free_slot()) {
        send_to_stranger(from, p->server_to_client_key, packet::Type::Denied, {});
        return;
    }
    Pending m;
    m.address = from;
    m.send_key = p->server_to_client_key;
    m.receive_key = p->client_to_server_key;
    m.timeout_s = p->timeout_s;
    m.created = time_;
    // A new request from an address replaces its old entry and keys. Otherwise the list grows up
    // to max_pending, after which the oldest entry gives way.
    auto same = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& x) { return x.address == from; });
    if (same != pending_.end()) {
        *same = m;
    } else if (pending_.size() < max_pending) {
        pending_.push_back(m);
    } else {
        *std::min_element(pending_.begin(), pending_.end(),
                          [](const Pending& a, const Pending& b) { return a.created < b.created; }) = m;
    }
    // The sequence is the nonce under challenge_key_, so each token takes a new one. It also
    // travels beside the token, since the response must return it for opening.
    const std::uint64_t seq = challenge_sequence_++;
    const auto token = packet::seal_challenge_token(p->client_id, p->user_data, seq, challenge_key_);
    send_to_stranger(from, m.send_key, packet::Type::Challenge, packet::challenge_data(seq, token));
    // The pending entry has its own copies of the keys; these decrypted ones are no longer needed.
    crypto::wipe(p->client_to_server_key);
    crypto::wipe(p->server_to_client_key);
}

void Server::on_response(const Address& from, std::size_t pending_index, const packet::Packet& p) {
    // The client id and user data come back inside the sealed token, so a pending entry need not
    // store them.
    auto c = packet::open_challenge_token(p.token, p.token_sequence, challenge_key_);
    if (!c) return;
    // Checked again because things may have changed since the request: one client can have
    // handshakes pending from two addresses, and only the first to respond gets a slot.
    if (slot_of_address(from)) return;
    if (slot_of_client(c->client_id)) return;
    // A copy, because the erase below removes the entry while its keys are still needed.
    const Pending m = pending_[pending_index];
    Slot* slot = free_slot();
    if (!slot) {
        send_to_stranger(from, m.send_key, packet::Type::Denied, {});
        return;
    }
    // Erased only once a slot is found, so a client denied here can respond again while its entry
    // lasts.
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(pending_index));
    *slot = Slot{};
    slot->connected = true;
    // Stays false until a keep-alive or payload arrives from the client; until then send() puts a
    // keep-alive before each payload.
    slot->confirmed = false;
    slot->client_id = c->client_id;
    slot->address = from;
    slot->send_key = m.send_key;
    slot->receive_key = m.receive_key;
    slot->timeout_s = m.timeout_s;
    // Starts the timeout at the moment of connecting rather than at zero.
    slot->last_received = time_;
    slot->last_sent = time_;
    slot->user_data = c->user_data;
    // The index is the slot's place in slots_, which is sized once in the constructor, so it holds
    // for the whole connection.
    const auto index = static_cast<std::uint32_t>(slot - slots_.data());
    events_.push_back({ServerEvent::Kind::Connected, c->client_id, index, c->user_data, {}});
    send_to_slot(*slot, packet::Type::KeepAlive, packet::keep_alive_data(index, max_clients()));
}

void Server::on_connected_packet(Slot& slot, const packet::Packet& p) {
    switch (p.type) {
        case packet::Type::KeepAlive:
            slot.last_received = time_;
            slot.confirmed = true;
            break;
        case packet::Type::Payload:
            slot.last_received = time_;
            slot.confirmed = true;
            // The payload is a view into the shared buffer, so it is copied. When the inbox is
            // full it is dropped, though it still counted as a sign of life above.
            if (slot.inbox.size() < max_queued_payloads) slot.inbox.emplace_back(p.payload.begin(), p.payload.end());
            break;
        case packet::Type::Disconnect: reset(slot, "disconnected by the client"); break;
        default: break;  // a response or denial from a connected address means nothing
    }
}

Status Server::send(std::uint64_t client_id, bytes::View payload) {
    if (payload.empty() || payload.size() > packet::max_payload_bytes)
        return core::unexpected("a payload packet holds 1 to 1200 bytes, got " + std::to_string(payload.size()));
    Slot* slot = slot_of_client(client_id);
    if (!slot) return core::unexpected("client " + std::to_string(client_id) + " is not connected");
    // An unconfirmed client learns its index from the keep-alive, which it
    // needs before it reads any payload.
    if (!slot->confirmed)
        send_to_slot(*slot, packet::Type::KeepAlive,
                     packet::keep_alive_data(static_cast<std::uint32_t>(slot - slots_.data()), max_clients()));
    send_to_slot(*slot, packet::Type::Payload, payload);
    auto status = socket_status_;
    socket_status_ = Ok{};
    return status;
}

std::optional<bytes::Bytes> Server::receive(std::uint64_t client_id) {
    Slot* slot = slot_of_client(client_id);
    // An unknown client and an empty inbox give the same answer.
    if (!slot || slot->inbox.empty()) return std::nullopt;
    auto out = std::move(slot->inbox.front());
    slot->inbox.pop_front();
    return out;
}

void Server::disconnect(std::uint64_t client_id) {
    Slot* slot = slot_of_client(client_id);
    if (!slot) return;
    // Datagrams can be lost and nothing confirms this one, so it is sent several times. It must go
    // before reset(), which wipes the key and address it needs.
    for (int i = 0; i < disconnect_packets; ++i) send_to_slot(*slot, packet::Type::Disconnect, {});
    reset(*slot, "disconnected by the server");
}

void Server::disconnect_all() {
    // disconnect() clears a slot in place without resizing slots_, so the loop stays valid.
    for (auto& slot : slots_)
        if (slot.connected) disconnect(slot.client_id);
}

bool Server::is_connected(std::uint64_t client_id) const { return slot_of_client(client_id) != nullptr; }

std::optional<std::uint32_t> Server::client_index(std::uint64_t client_id) const {
    const Slot* s = slot_of_client(client_id);
    if (!s) return std::nullopt;
    return static_cast<std::uint32_t>(s - slots_.data());
}

const token::UserData* Server::user_data(std::uint64_t client_id) const {
    const Slot* s = slot_of_client(client_id);
    // Points into the slot, so the contents are cleared when the client's connection ends.
    return s ? &s->user_data : nullptr;
}

std::vector<std::uint64_t> Server::connected_clients() const {
    std::vector<std::uint64_t> out;
    for (const auto& s : slots_)
        if (s.connected) out.push_back(s.client_id);
    return out;
}

Server::Slot* Server::slot_of_address(const Address& a) {
    // The connected flag is tested because a free slot still holds a default address and id that
    // could match.
    for (auto& s : slots_)
        if (s.connected && s.address == a) return &s;
    return nullptr;
}

Server::Slot* Server::slot_of_client(std::uint64_t client_id) {
    for (auto& s : slots_)
        if (s.connected && s.client_id == client_id) return &s;
    return nullptr;
}

const Server::Slot* Server::slot_of_client(std::uint64_t client_id) const {
    for (const auto& s : slots_)
        if (s.connected && s.client_id == client_id) return &s;
    return nullptr;
}

Server::Slot* Server::free_slot() {
    // The lowest free slot is taken first, so client indexes are reused.
    for (auto& s : slots_)
        if (!s.connected) return &s;
    return nullptr;
}

bool Server::token_used_elsewhere(const UsedToken& t) const {
    for (const auto& h : history_)
        if (h.mac == t.mac && h.address != t.address) return true;
    return false;
}

void Server::remember_token(const UsedToken& t) {
    // A repeat from the same address is not stored again, so resent requests do not push other
    // tokens out.
    for (const auto& h : history_)
        if (h.mac == t.mac && h.address == t.address) return;
    if (history_.size() < token_history_size) {
        history_.push_back(t);
        return;
    }
    // Once full, the history works as a ring and each new token overwrites the next place in turn.
    history_[history_next_] = t;
    history_next_ = (history_next_ + 1) % token_history_size;
}

void Server::send_to_slot(Slot& slot, packet::Type type, bytes::View data) {
    // Every packet takes the slot's next sequence; the client would see a repeated one as already
    // received.
    const auto bytes = packet::write(type, slot.sequence++, data, config_.protocol_id, slot.send_key);
    slot.last_sent = time_;
    ++packets_sent_;
    auto s = socket_->send_to(slot.address, bytes);
    // Only failures are stored, so a later successful send does not hide an earlier one.
    if (!s) socket_status_ = s;
}

void Server::send_to_stranger(const Address& to, const crypto::Key& key, packet::Type type, bytes::View data) {
    // A stranger has no slot to count in, so these packets share one server-wide sequence.
    const auto bytes = packet::write(type, stranger_sequence_++, data, config_.protocol_id, key);
    ++packets_sent_;
    auto s = socket_->send_to(to, bytes);
    if (!s) socket_status_ = s;
}

void Server::reset(Slot& slot, std::string reason) {
    // The event is queued first, because it reads the client id that the lines below clear.
    events_.push_back({ServerEvent::Kind::Disconnected, slot.client_id,
                       static_cast<std::uint32_t>(&slot - slots_.data()), {}, std::move(reason)});
    crypto::wipe(slot.send_key);
    crypto::wipe(slot.receive_key);
    // Back to defaults, which frees the slot, empties its replay window and drops payloads not yet
    // received by the caller.
    slot = Slot{};
}

}  // namespace netcode
