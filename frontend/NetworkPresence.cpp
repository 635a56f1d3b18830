#include "frontend/NetworkPresence.h"

#include "platform/engine/engine.h"

namespace {
engine::PerEngine<std::function<bool()>> listeningQuery;
}

bool NetworkPresence::IsListening() {
    const auto& q = listeningQuery.get();
    return q ? q() : false;
}

void NetworkPresence::SetListeningQuery(std::function<bool()> query) { listeningQuery.get() = std::move(query); }
