// The lobby link as an engine resource: present exactly while the client has
// a lobby connection. Behind it a small port, the real link thread or, in
// tests, a script of events that records the requests sent.
//
//   commands.insert_resource(client::net::LobbyLink::open(launch.lobby));
//   link.send({protocol::lobby::ClientRequest::Queue{30.0f}});
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "netclient/lobby/link.h"
#include "protocol/lobby/messages.h"

namespace client::net {

class LobbyPort {
public:
    virtual ~LobbyPort() = default;
    // Queues one request; never blocks. False when the link has ended and
    // the request went nowhere.
    virtual bool send(protocol::lobby::ClientRequest request) = 0;
    // Every event that has arrived, oldest first, without waiting.
    virtual std::vector<netclient::lobby::LobbyEvent> poll() = 0;
};

// The link thread of the network client.
class ThreadPort final : public LobbyPort {
public:
    explicit ThreadPort(netclient::lobby::LobbyLink link) : link_(std::move(link)) {}
    bool send(protocol::lobby::ClientRequest request) override { return link_.send(std::move(request)); }
    std::vector<netclient::lobby::LobbyEvent> poll() override { return link_.poll(); }
    // Whether the link thread has finished (for a caller that must outlive it).
    netclient::lobby::LobbyLink::Ended ended() const { return link_.ended(); }

private:
    netclient::lobby::LobbyLink link_;
};

struct LobbyLink {
    std::unique_ptr<LobbyPort> port;
    // The lobby has answered "welcome" on this link.
    bool welcomed = false;

    // Starts a link to the URL; returns at once (a failure arrives as the
    // link's one Closed event).
    static LobbyLink open(std::string url);

    // False when the request went nowhere: no port, or a link that ended.
    bool send(protocol::lobby::ClientRequest request) { return port && port->send(std::move(request)); }
    std::vector<netclient::lobby::LobbyEvent> poll() { return port ? port->poll() : std::vector<netclient::lobby::LobbyEvent>{}; }
};

}  // namespace client::net
