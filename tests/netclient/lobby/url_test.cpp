#include "netclient/lobby/url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace netclient::lobby {
namespace {

TEST(LobbyUrl, Table) {
    struct Case {
        std::string_view text;
        std::optional<Url> want;  // none: refused
        std::string_view host_header = {};
    };
    const Case cases[] = {
        {"ws://127.0.0.1:47900/play", Url{false, "127.0.0.1", 47900, true, "/play"}, "127.0.0.1:47900"},
        {"wss://lobby.example/play?region=eu&v=2", Url{true, "lobby.example", 443, false, "/play?region=eu&v=2"},
         "lobby.example"},
        {"WS://Lobby.Example", Url{false, "Lobby.Example", 80, false, "/"}, "Lobby.Example"},
        {"ws://h:80/", Url{false, "h", 80, true, "/"}, "h"},
        {"wss://h:443?x=1", Url{true, "h", 443, true, "/?x=1"}, "h"},
        // Without a scheme the encrypted one is meant.
        {"lobby.example:47900/play", Url{true, "lobby.example", 47900, true, "/play"}, "lobby.example:47900"},
        {"ws://[::1]:8080/play", Url{false, "::1", 8080, true, "/play"}, "[::1]:8080"},
        {"http://h/play", std::nullopt},
        {"ws:///play", std::nullopt},
        {"ws://h:0/", std::nullopt},
        {"ws://h:65536/", std::nullopt},
        {"ws://h:/", std::nullopt},
        {"ws://h:8x/", std::nullopt},
        {"ws://user:secret@h/", std::nullopt},
        {"ws://h/play#top", std::nullopt},
        {"ws://h/pl ay", std::nullopt},
        {"ws://h/play\r\nX-Evil: 1", std::nullopt},
        {"ws://[::1/play", std::nullopt},
        {"ws://[nothost]/play", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = parse_url(c.text);
        if (!c.want) {
            EXPECT_FALSE(got) << c.text;
            continue;
        }
        ASSERT_TRUE(got) << c.text << ": " << got.error();
        EXPECT_EQ(*got, *c.want) << c.text;
        EXPECT_EQ(got->host_header(), c.host_header) << c.text;
    }
}

TEST(LobbyUrl, LoopbackHosts) {
    for (std::string_view h : {"127.0.0.1", "127.255.3.4", "::1", "0:0:0:0:0:0:0:1", "localhost", "LocalHost"})
        EXPECT_TRUE(is_loopback(h)) << h;
    for (std::string_view h : {"128.0.0.1", "10.0.0.1", "127.0.0.1.example", "localhost.example", "::2", "", "127.1"})
        EXPECT_FALSE(is_loopback(h)) << h;
}

// Mutated and random texts: a URL or an error, and whatever is accepted
// holds nothing that could end or split a request header.
TEST(LobbyUrl, RandomTextIsAUrlOrAnError) {
    const std::string good[] = {"wss://lobby.example:47900/play?region=eu", "ws://[::1]:80/", "lobby.example"};
    std::mt19937 rng(6302);
    for (int round = 0; round < 3000; ++round) {
        std::string t = good[rng() % 3];
        for (int k = 1 + int(rng() % 4); k > 0; --k) {
            const std::size_t at = rng() % (t.size() + 1);
            switch (rng() % 3) {
                case 0: t.insert(at, 1, static_cast<char>(rng())); break;
                case 1: if (at < t.size()) t.erase(at, 1); break;
                default: if (at < t.size()) t[at] = static_cast<char>(rng()); break;
            }
        }
        if (round % 5 == 0) t = std::string(rng() % 40, '\0'), std::generate(t.begin(), t.end(), [&] { return char(rng()); });
        auto u = parse_url(t);
        if (!u) {
            EXPECT_FALSE(u.error().empty());
            continue;
        }
        EXPECT_FALSE(u->host.empty()) << t;
        EXPECT_NE(u->port, 0) << t;
        for (char c : u->host_header() + u->target) EXPECT_TRUE(c > 0x20 && c < 0x7f) << t;
    }
}

}  // namespace
}  // namespace netclient::lobby
