/*
 * Passes datagrams to an inner network's sockets while losing, doubling or holding back some of
 * them. Sockets bound through one network share one state: the random generator, the clock, the
 * counters and the queue of held datagrams. send_to settles each datagram's fate and either sends
 * it at once or queues it; advance moves the clock and sends what is due. Receiving goes straight
 * to the inner socket, so faults arise on sending only.
 */
#include "lossy.h"

#include <algorithm>
#include <random>
#include <vector>

namespace netcode_test {

struct LossyNetwork::State {
    struct Held {
        double due = 0;
        std::uint64_t order = 0;
        netcode::Socket* via = nullptr;
        netcode::Address to;
        netcode::bytes::Bytes data;
    };
    Loss loss;
    std::mt19937_64 rng;
    double now = 0;
    std::uint64_t next_order = 0;
    std::vector<Held> held;
    Counts counts;
    std::map<netcode::Address, std::uint64_t> payload_bytes;

    double chance() { return std::uniform_real_distribution<double>(0, 1)(rng); }
};

namespace {

class LossySocket final : public netcode::Socket {
public:
    LossySocket(std::unique_ptr<netcode::Socket> inner, std::shared_ptr<LossyNetwork::State> s)
        : inner_(std::move(inner)), state_(std::move(s)) {}
    ~LossySocket() override {
        // Held datagrams point at the inner socket without owning it, and the shared state can
        // outlive this socket, so they must go before inner_ is destroyed or advance would send
        // through a dangling pointer.
        std::erase_if(state_->held, [&](const LossyNetwork::State::Held& h) { return h.via == inner_.get(); });
    }

    netcode::Address local_address() const override { return inner_->local_address(); }

    netcode::Status send_to(const netcode::Address& to, netcode::bytes::View data) override {
        auto& s = *state_;
        ++s.counts.sent;
        // Counted before the loss draw, so it measures what the sender handed over, once per
        // datagram even when two copies go out.
        if (!data.empty() && (data[0] & 0x0F) == 5) s.payload_bytes[local_address()] += data.size();
        if (s.chance() < s.loss.loss) {
            ++s.counts.lost;
            return netcode::Ok{};
        }
        const int copies = s.chance() < s.loss.duplicate ? 2 : 1;
        if (copies == 2) ++s.counts.duplicated;
        for (int i = 0; i < copies; ++i) {
            double due = s.now + s.loss.delay_s;
            if (s.chance() < s.loss.reorder) {
                ++s.counts.reordered;
                // The tiny addition keeps due above now even when the draw is 0, so a copy counted
                // as reordered is queued.
                due += s.chance() * s.loss.reorder_s + 1e-9;
            }
            if (due <= s.now) {
                if (auto r = inner_->send_to(to, data); !r) return r;
                continue;
            }
            s.held.push_back({due, s.next_order++, inner_.get(), to, netcode::bytes::Bytes(data.begin(), data.end())});
        }
        return netcode::Ok{};
    }

    core::Result<std::optional<netcode::Datagram>, std::string> receive(std::span<std::uint8_t> buffer) override {
        return inner_->receive(buffer);
    }

private:
    std::unique_ptr<netcode::Socket> inner_;
    std::shared_ptr<LossyNetwork::State> state_;
};

}  // namespace

LossyNetwork::LossyNetwork(netcode::Network& inner, Loss loss, std::uint64_t seed)
    : inner_(inner), state_(std::make_shared<State>()) {
    state_->loss = loss;
    state_->rng.seed(seed);
}

LossyNetwork::~LossyNetwork() = default;

core::Result<std::unique_ptr<netcode::Socket>, std::string> LossyNetwork::bind(const netcode::Address& address) {
    auto s = inner_.bind(address);
    if (!s) return core::unexpected(s.error());
    return std::unique_ptr<netcode::Socket>(std::make_unique<LossySocket>(std::move(*s), state_));
}

void LossyNetwork::advance(double elapsed_s) {
    auto& s = *state_;
    if (elapsed_s > 0) s.now += elapsed_s;
    // What is due leaves the queue first and is then sorted, because held is in queueing order,
    // not due order; equal times fall back to queueing order.
    std::vector<State::Held> due;
    std::erase_if(s.held, [&](State::Held& h) {
        if (h.due > s.now) return false;
        due.push_back(std::move(h));
        return true;
    });
    std::sort(due.begin(), due.end(),
              [](const State::Held& a, const State::Held& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (const auto& h : due) (void)h.via->send_to(h.to, h.data);
}

LossyNetwork::Counts LossyNetwork::counts() const { return state_->counts; }

std::map<netcode::Address, std::uint64_t> LossyNetwork::take_payload_bytes() {
    return std::exchange(state_->payload_bytes, {});
}

}  // namespace netcode_test
