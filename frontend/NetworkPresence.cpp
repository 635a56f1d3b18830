/*
 * Looks the network manager up anew on each call, so no pointer to it is kept here; without an
 * engine or a manager the answers are false and 0.
 */
#include "frontend/NetworkPresence.h"

#include "platform/engine/engine.h"
#include "platform/net/network_manager.h"

namespace {
engine::PerEngine<std::function<bool()>> listeningQuery;

net::NetworkManager* CurrentManager() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->FindService<net::NetworkManager>() : nullptr;
}
}  // namespace

bool NetworkPresence::IsListening() {
    const auto& q = listeningQuery.get();
    // An installed query replaces the manager for this answer only; IsServer and ServerTime still
    // ask the manager.
    if (q) return q();
    auto* nm = CurrentManager();
    return nm && nm->IsListening();
}

bool NetworkPresence::IsServer() {
    auto* nm = CurrentManager();
    return nm && nm->IsServer();
}

double NetworkPresence::ServerTime() {
    auto* nm = CurrentManager();
    return nm && nm->IsListening() ? nm->ServerTime() : 0.0;
}

void NetworkPresence::SetListeningQuery(std::function<bool()> query) { listeningQuery.get() = std::move(query); }
