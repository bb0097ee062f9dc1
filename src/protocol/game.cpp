/*
 * Assembles the message layer's settings from the shared constants, with one unreliable and one
 * reliable ordered channel in each direction.
 */
#include "protocol/game.h"

namespace protocol::game {

netcode::message::ConnectionConfig connection_config() {
    using netcode::message::ChannelKind;
    // 200 / 1000.0 gives 0.2 seconds; an integer divisor would cut it to 0.
    const double resend_s = resend_ms / 1000.0;
    netcode::message::ConnectionConfig c;
    c.bytes_per_update = bytes_per_update;
    c.server_channels = {{unreliable_channel, ChannelKind::Unreliable, server_unreliable_limit, 0},
                         {reliable_channel, ChannelKind::ReliableOrdered, server_reliable_limit, resend_s}};
    c.client_channels = {{unreliable_channel, ChannelKind::Unreliable, client_unreliable_limit, 0},
                         {reliable_channel, ChannelKind::ReliableOrdered, client_reliable_limit, resend_s}};
    return c;
}

}  // namespace protocol::game
