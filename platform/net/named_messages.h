// Named messages: byte payloads addressed by a name instead of an object (transform sync etc.).
//
// Reliable named messages are ordered with the sender's other reliable messages; unreliable
// ones travel alone on the unsequenced channel and may be lost, duplicated or reordered.
// Payloads are written with a Writer (packed integers and the rest of codec.h); a handler gets
// the sender's client id (from the transport) and a bounded Reader over the payload.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/net/buffer.h"
#include "platform/net/protocol.h"

namespace net {

class NetworkManager;

enum class NetworkDelivery { Reliable, Unreliable };

class CustomMessagingManager {
public:
    using Handler = std::function<void(uint64_t senderClientId, Reader& payload)>;

    explicit CustomMessagingManager(NetworkManager& manager) : manager_(manager) {}

    // Installs (or replaces) the handler of `name`; handlers stay across shutdown and restart.
    void RegisterNamedMessageHandler(const std::string& name, Handler fn);
    void UnregisterNamedMessageHandler(const std::string& name);
    // Sends to one peer: a client may address only the server (client id 0); the server any
    // connected client (its own client id runs the handler at once). False (logged) when
    // dropped: not listening, unknown client, or an overflowed writer.
    bool SendNamedMessage(const std::string& name, uint64_t clientId, const Writer& payload,
                          NetworkDelivery delivery = NetworkDelivery::Reliable);
    // Server: sends to every connected client but its own.
    bool SendNamedMessageToAll(const std::string& name, const Writer& payload,
                               NetworkDelivery delivery = NetworkDelivery::Reliable);

    // ---- used by the library ----
    void Receive(uint64_t sender, const NamedMsg& msg);

private:
    NetworkManager& manager_;
    std::unordered_map<uint64_t, std::pair<std::string, Handler>> handlers_;
};

}  // namespace net
