// Messages end to end over a connection: both channel kinds both ways over
// 127.0.0.1, then the lossy network table (seeded loss, duplication,
// reordering and delay), large messages, and the same loss over real
// sockets.
#include <gtest/gtest.h>

#include <map>

#include "message_link.h"

namespace {

using namespace netcode_test;
using netcode::bytes::Bytes;

// What one end has received on a channel, by message number.
struct Got {
    std::vector<std::uint32_t> order;
    std::map<std::uint32_t, int> times;
    int corrupt = 0;

    void drain(const std::function<std::optional<Bytes>()>& next) {
        while (auto m = next()) {
            auto n = number_of(*m);
            if (!n) {
                ++corrupt;
                continue;
            }
            order.push_back(*n);
            ++times[*n];
        }
    }
};

struct Traffic {
    Got up_reliable, up_unreliable, down_reliable, down_unreliable;

    void drain(MessageLink& link) {
        auto& s = *link.server;
        auto& c = *link.client;
        const auto id = link.client_id;
        up_reliable.drain([&] { return s.receive(id, reliable); });
        up_unreliable.drain([&] { return s.receive(id, unreliable); });
        down_reliable.drain([&] { return c.receive(reliable); });
        down_unreliable.drain([&] { return c.receive(unreliable); });
    }
};

std::vector<std::uint32_t> first(std::uint32_t n) {
    std::vector<std::uint32_t> v(n);
    for (std::uint32_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

// Sizes that cover whole messages, a piece and a bit, and several pieces.
std::size_t size_of(std::uint32_t i) {
    static constexpr std::size_t sizes[] = {8, 64, 700, 1024, 1025, 3000, 100, 5000};
    return sizes[i % 8];
}

// Sends `n` messages each way on both channels, `per_step` at a time, and
// steps until every reliable one has arrived or `steps` have run.
Traffic exchange(MessageLink& link, std::uint32_t n, std::uint32_t per_step, int steps) {
    Traffic t;
    std::uint32_t next = 0;
    link.run(steps, [&] {
        for (std::uint32_t k = 0; k < per_step && next < n; ++k, ++next) {
            EXPECT_TRUE(link.client->send(reliable, numbered(next, size_of(next))).has_value());
            EXPECT_TRUE(link.client->send(unreliable, numbered(next, size_of(next + 3))).has_value());
            EXPECT_TRUE(link.server->send(link.client_id, reliable, numbered(next, size_of(next + 5))).has_value());
            EXPECT_TRUE(link.server->send(link.client_id, unreliable, numbered(next, size_of(next + 1))).has_value());
        }
        t.drain(link);
        return next == n && t.up_reliable.order.size() >= n && t.down_reliable.order.size() >= n;
    });
    t.drain(link);
    return t;
}

void expect_at_most_once(const Got& g, std::uint32_t n) {
    EXPECT_EQ(g.corrupt, 0);
    for (const auto& [index, times] : g.times) {
        EXPECT_LT(index, n);
        EXPECT_EQ(times, 1) << "message " << index;
    }
}

TEST(Channels, BothKindsBothWaysOverLoopback) {
    netcode::UdpNetwork udp;
    MessageLink link(udp, true);
    ASSERT_TRUE(link.connect());
    const auto t = exchange(link, 60, 10, 400);
    EXPECT_EQ(t.up_reliable.order, first(60));
    EXPECT_EQ(t.down_reliable.order, first(60));
    expect_at_most_once(t.up_unreliable, 60);
    expect_at_most_once(t.down_unreliable, 60);
    // Nothing is lost on the loopback at this rate.
    EXPECT_EQ(t.up_unreliable.order.size(), 60u);
    EXPECT_EQ(t.down_unreliable.order.size(), 60u);
}

TEST(Channels, LossyNetworkTable) {
    struct Case {
        const char* name;
        Loss loss;
        std::uint64_t seed;
    };
    const Case cases[] = {
        {"10% loss", {.loss = 0.10}, 1},
        {"30% loss", {.loss = 0.30}, 2},
        {"10% loss, duplicates, reordering, 30 ms delay",
         {.loss = 0.10, .duplicate = 0.10, .reorder = 0.20, .delay_s = 0.03}, 3},
        {"30% loss, duplicates, reordering, 50 ms delay",
         {.loss = 0.30, .duplicate = 0.20, .reorder = 0.30, .delay_s = 0.05, .reorder_s = 0.05}, 4},
        {"every packet twice, the copy late", {.duplicate = 1.0, .reorder = 0.5, .reorder_s = 0.3}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        netcode::MemoryNetwork mem;
        LossyNetwork lossy(mem, c.loss, c.seed);
        MessageLink link(lossy, false, &lossy);
        ASSERT_TRUE(link.connect());
        const std::uint32_t n = 300;
        const auto t = exchange(link, n, 5, 6000);
        // Reliable: every one exactly once, in order.
        EXPECT_EQ(t.up_reliable.order, first(n));
        EXPECT_EQ(t.down_reliable.order, first(n));
        // Unreliable: at most once and whole, in whatever order.
        expect_at_most_once(t.up_unreliable, n);
        expect_at_most_once(t.down_unreliable, n);
        if (c.loss.loss > 0) { EXPECT_LT(t.down_unreliable.order.size(), n); }
        EXPECT_GT(t.down_unreliable.order.size(), 0u);
        EXPECT_TRUE(link.client->connected());
        EXPECT_EQ(link.server->connection(link.client_id)->stats().bad_packets, 0u);
        EXPECT_EQ(link.client->connection().stats().bad_packets, 0u);
    }
}

TEST(Channels, LargeMessagesCrossLoss) {
    netcode::MemoryNetwork mem;
    LossyNetwork lossy(mem, {.loss = 0.10, .reorder = 0.1}, 14);
    MessageLink link(lossy, false, &lossy);
    ASSERT_TRUE(link.connect());

    // A 1 MiB reliable message arrives intact.
    const Bytes big = numbered(7, 1 << 20);
    ASSERT_TRUE(link.server->send(link.client_id, reliable, big).has_value());
    std::optional<Bytes> got;
    ASSERT_TRUE(link.run(3000, [&] { return (got = link.client->receive(reliable)).has_value(); }));
    EXPECT_EQ(*got, big);
    EXPECT_GT(link.server->connection(link.client_id)->sending_stats(reliable)->resent, 0u);

    // 20 KiB unreliable messages arrive whole or not at all, each way.
    const std::uint32_t n = 60;
    Got down, up;
    for (std::uint32_t i = 0; i < n; ++i) {
        ASSERT_TRUE(link.server->send(link.client_id, unreliable, numbered(i, 20 * 1024)).has_value());
        ASSERT_TRUE(link.client->send(unreliable, numbered(i, 20 * 1024)).has_value());
        link.step();
        down.drain([&] { return link.client->receive(unreliable); });
        up.drain([&] { return link.server->receive(link.client_id, unreliable); });
    }
    link.run(200, [] { return false; });
    down.drain([&] { return link.client->receive(unreliable); });
    up.drain([&] { return link.server->receive(link.client_id, unreliable); });
    for (const Got* g : {&down, &up}) {
        expect_at_most_once(*g, n);
        EXPECT_GT(g->order.size(), 0u);   // 0.9^20: about one in eight gets through
        EXPECT_LT(g->order.size(), n);
    }
    // What never completed was let go: nothing is held for it.
    EXPECT_EQ(link.client->connection().receiving_stats(unreliable)->held_receiving, 0u);
    EXPECT_EQ(link.server->connection(link.client_id)->receiving_stats(unreliable)->held_receiving, 0u);
}

TEST(Channels, LossOverLoopbackSockets) {
    netcode::UdpNetwork udp;
    LossyNetwork lossy(udp, {.loss = 0.10, .duplicate = 0.05, .reorder = 0.1}, 21);
    MessageLink link(lossy, true, &lossy);
    ASSERT_TRUE(link.connect());
    const std::uint32_t n = 80;
    const auto t = exchange(link, n, 8, 3000);
    EXPECT_EQ(t.up_reliable.order, first(n));
    EXPECT_EQ(t.down_reliable.order, first(n));
    expect_at_most_once(t.up_unreliable, n);
    expect_at_most_once(t.down_unreliable, n);
    EXPECT_GT(lossy.counts().lost, 0u);
}

}  // namespace
