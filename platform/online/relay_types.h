// What the relay service hands the client: allocations and the server data a transport needs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/online/relay_wire.h"

namespace online {

// Everything a transport needs to reach the other side through the relay (see relay_wire.h for
// the datagram format): where to send, which allocation, which side, and the bind key.
struct RelayServerData {
    std::string connectionType = "udp";
    std::string host;  // dotted IPv4 of the relay
    uint16_t port = 0;
    relay::AllocationId allocationId{};
    relay::Key key{};
    relay::Role role = relay::Role::Host;
};

// An allocation made by the host (role Host) or taken by a joiner (role Joiner).
struct Allocation {
    std::string allocationId;  // 32 hex digits
    std::string region;
    RelayServerData serverData;
};

// The server data of an allocation for a connection type; only "udp" is served.
std::optional<RelayServerData> ServerDataFor(const Allocation& allocation, const std::string& connectionType);

}  // namespace online
