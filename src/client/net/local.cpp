#include "client/net/local.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "logging/logging.h"
#include "netcode/crypto.h"
#include "protocol/ticket.h"
#include "server/net/net_server.h"

namespace client::net::local {

namespace {

constexpr const char* target = "client::net::local";

std::atomic<std::size_t> running{0};

struct ServerJob {
    std::unique_ptr<server::net::NetServer> net;
    server::session::Session session;
    server::host::HostSettings settings;
};

void serve(ServerJob job);

// The servers' threads, kept so that the client ends and joins them before
// it exits: a thread still hosting while the process tears down its
// statics would log into a destroyed log.
class Servers {
public:
    // The servers log to their last line, so the log is made before this
    // keeper and therefore outlives it.
    Servers() { logging::flush(); }
    ~Servers() { stop_all(); }

    // Throws std::system_error when the system refuses a thread.
    void start(ServerJob job) {
        std::lock_guard lock(mutex_);
        reap();
        auto stop = std::make_shared<std::atomic<bool>>(false);
        job.settings.stop = [stop] { return stop->load(); };
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([job = std::move(job), done]() mutable {
            serve(std::move(job));
            done->store(true);
        });
        kept_.push_back({std::move(thread), std::move(stop), std::move(done)});
    }

    void stop_all() {
        std::vector<Kept> kept;
        {
            std::lock_guard lock(mutex_);
            kept.swap(kept_);
        }
        for (Kept& k : kept) k.stop->store(true);
        for (Kept& k : kept) k.thread.join();
    }

private:
    struct Kept {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> stop;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::vector<Kept> kept_;

    // Joins the threads whose match is over (they have nothing left to do).
    void reap() {
        std::erase_if(kept_, [](Kept& k) {
            if (!k.done->load()) return false;
            k.thread.join();
            return true;
        });
    }
};

Servers& servers() {
    static Servers kept;
    return kept;
}

void serve(ServerJob job) {
    server::host::SteadyClock clock;
    auto hosted = server::host::host(*job.net, std::move(job.session), job.settings, clock);
    if (hosted) {
        const std::string winner = *hosted ? std::to_string(static_cast<unsigned>(**hosted)) : std::string("none");
        logging::info(target, "local match over", {{"winner", winner}});
    } else {
        logging::error(target, "local server stopped: " + hosted.error().message());
    }
    job.net.reset();  // closes the socket
    running.fetch_sub(1);
}

}  // namespace

core::Result<std::vector<protocol::game::SeatInfo>, std::string> lineup(const data::model::GameData& data,
                                                                        std::uint8_t seat, const std::string& name,
                                                                        const std::string& hero) {
    const auto players = static_cast<std::uint8_t>(data.rules.match.players);
    std::vector<const std::string*> heroes;
    for (const auto& [key, def] : data.heroes) heroes.push_back(&key);
    std::vector<protocol::game::SeatInfo> seats;
    for (unsigned s = 0; s < players; ++s) {
        if (s == seat) {
            seats.push_back({static_cast<std::uint8_t>(s), name, hero, false});
            continue;
        }
        // Without a hero the bot's seat cannot be filled (and the modulo
        // would divide by zero).
        if (heroes.empty()) return core::unexpected(std::string("the game data defines no heroes"));
        seats.push_back({static_cast<std::uint8_t>(s), "Bot " + std::to_string(s + 1), *heroes[s % heroes.size()], true});
    }
    return seats;
}

std::uint64_t frame_stride(float speed) {
    if (std::isnan(speed)) return 1;
    const double up = std::ceil(static_cast<double>(speed));
    if (!(up >= 1.0)) return 1;
    // 2^64 as a double: every value at or above it saturates.
    if (up >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(up);
}

server::host::Nanos load_wait(float seconds) {
    if (std::isnan(seconds) || seconds < 0) return server::host::Nanos{0};
    return server::host::from_seconds(static_cast<double>(seconds));
}

core::Result<Started, std::string> start(data::model::GameData data, std::uint8_t seat, const std::string& name,
                                         const std::string& hero, float speed, bool reveal_all) {
    auto seats = lineup(data, seat, name, hero);
    if (!seats) return core::unexpected(seats.error());
    if (!netcode::crypto::ready()) return core::unexpected(std::string("the secure random generator is not available"));

    const netcode::crypto::Key key = netcode::crypto::random_key();
    auto address = netcode::Address::parse("127.0.0.1:0");
    if (!address) return core::unexpected(std::string("bad address"));
    // A slot per seat of the line-up, and one more for a player who comes
    // back before their lost connection has timed out.
    auto net = server::net::NetServer::bind(*address, std::nullopt, key,
                                            server::net::client_slots(static_cast<std::uint32_t>(seats->size())));
    if (!net) return core::unexpected(net.error().message());

    Started started;
    started.lineup = {std::move(*seats), match_id, netcode::crypto::random_u64()};
    started.frame_stride = frame_stride(speed);
    started.address = (*net)->address();
    const float wait_s = data.matchmaking.load_wait_s;
    auto session = server::session::Session::create(std::move(data), started.lineup, started.frame_stride);
    if (!session) return core::unexpected(session.error().message());
    if (reveal_all) session->set_reveal_all(true);

    using namespace std::chrono_literals;
    ServerJob job{std::move(*net), std::move(*session),
                  server::host::HostSettings{30s, load_wait(wait_s), 3s, 5s, speed}};
    running.fetch_add(1);
    try {
        servers().start(std::move(job));
    } catch (const std::system_error& e) {
        running.fetch_sub(1);
        return core::unexpected("could not start the local server thread: " + std::string(e.what()));
    }

    auto token = protocol::ticket::seat_token(
        {started.address, match_id, seat, netcode::crypto::random_u64(), token_expiry_s, token_timeout_s}, key);
    if (!token) return core::unexpected(token.error());
    started.token = std::move(*token);
    return started;
}

std::size_t running_servers() { return running.load(); }

void stop_servers() { servers().stop_all(); }

}  // namespace client::net::local
