/*
 * Routes byte payloads to handlers found by the hash of a name. Sending checks the session, the
 * payload and the target, then passes an encoded message to the manager or, when the server
 * addresses itself, calls Receive directly. Receive looks up the handler and logs what it throws.
 * The message carries the hash and not the name, so sender and receiver must use the same
 * spelling.
 */
#include "platform/net/named_messages.h"

#include <exception>

#include "platform/net/network_manager.h"

namespace net {

using engine::LogError;

void CustomMessagingManager::RegisterNamedMessageHandler(const std::string& name, Handler fn) {
    uint64_t h = HashName(name);
    auto it = handlers_.find(h);
    // Names with equal hashes share one slot, and the later registration wins. Registering the
    // same name again replaces its handler without a log line.
    if (it != handlers_.end() && it->second.first != name)
        LogError("named message \"" + name + "\" has the same hash as \"" + it->second.first + "\"; it replaces it");
    handlers_[h] = {name, std::move(fn)};
}

void CustomMessagingManager::UnregisterNamedMessageHandler(const std::string& name) { handlers_.erase(HashName(name)); }

bool CustomMessagingManager::SendNamedMessage(const std::string& name, uint64_t clientId, const Writer& payload,
                                              NetworkDelivery delivery) {
    NetworkManager& m = manager_;
    engine::Engine::Scope scope(m.engine());
    std::string what = "named message \"" + name + "\"";
    if (!m.IsListening()) {
        LogError(what + ": the network is not running; not sent");
        return false;
    }
    if (payload.overflowed()) {
        LogError(what + ": the payload overflowed its writer; not sent");
        return false;
    }
    NamedMsg msg{HashName(name), payload.bytes()};
    if (!m.IsServer()) {
        if (clientId != NetworkManager::ServerClientId) {
            LogError(what + ": a client can only send to the server; not sent");
            return false;
        }
    } else if (clientId == m.LocalClientId()) {
        // The server's message to itself runs the handler before this call returns, whatever the
        // delivery, and is not encoded.
        Receive(m.LocalClientId(), msg);
        return true;
    }
    Writer w;
    msg.Encode(w);
    return delivery == NetworkDelivery::Reliable ? m.SendReliable(clientId, MessageKind::NamedMessage, w)
                                                 : m.SendUnreliable(clientId, MessageKind::NamedMessage, w);
}

bool CustomMessagingManager::SendNamedMessageToAll(const std::string& name, const Writer& payload,
                                                   NetworkDelivery delivery) {
    NetworkManager& m = manager_;
    engine::Engine::Scope scope(m.engine());
    if (!m.IsServer()) {
        LogError("named message \"" + name + "\": only the server sends to every client; not sent");
        return false;
    }
    bool ok = true;
    // The send stands before "&& ok" so that one failure does not skip the clients after it: if
    // the second of three fails, the third is still tried and the result is false. With no remote
    // clients the result is true.
    for (uint64_t c : m.RemoteClients()) ok = SendNamedMessage(name, c, payload, delivery) && ok;
    return ok;
}

void CustomMessagingManager::Receive(uint64_t sender, const NamedMsg& msg) {
    auto it = handlers_.find(msg.nameHash);
    if (it == handlers_.end()) {
        engine::LogWarning("network: named message from client " + std::to_string(sender) +
                           " has no handler here; dropped");
        return;
    }
    // Runs a copy, because unregistering or replacing the handler from inside it would otherwise
    // destroy the function while it is running.
    Handler fn = it->second.second;
    std::string name = it->second.first;  // the handler may unregister itself
    Reader r(msg.payload);
    try {
        fn(sender, r);
    } catch (const std::exception& e) {
        LogError("named message \"" + name + "\" handler failed: " + e.what());
    } catch (...) {
        LogError("named message handler failed");
    }
}

}  // namespace net
