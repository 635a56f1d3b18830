/*
 * Maps each ServiceKind to its name for logs and to the reason numbers used for three outcomes: no
 * answer, internal failure and refused token. The functions keep no state.
 */
#include "platform/online/result.h"

#include "platform/online/reasons.h"

namespace online {

std::string Describe(const ServiceError& e) {
    // GameServices is the last case of the chain, so a value outside the enum also reads "game".
    const char* s = e.service == ServiceKind::Authentication ? "authentication"
                    : e.service == ServiceKind::Lobby        ? "lobby"
                    : e.service == ServiceKind::Relay        ? "relay"
                                                             : "game";
    return std::string(s) + " service error " + std::to_string(e.reason) + ": " + e.message;
}

int UnreachableReason(ServiceKind s) {
    switch (s) {
    case ServiceKind::Authentication: return kAuthUnreachable;
    case ServiceKind::Lobby: return kLobbyUnreachable;
    case ServiceKind::Relay: return kRelayUnreachable;
    case ServiceKind::GameServices: return kGamesUnreachable;
    }
    // Reached only by a value outside the enumerators; it then counts as the lobby, which is also
    // ServiceError's default service.
    return kLobbyUnreachable;
}

int InternalReason(ServiceKind s) {
    switch (s) {
    // Authentication answers its invalid-request reason here, where the other kinds have an
    // internal one.
    case ServiceKind::Authentication: return kAuthInvalidRequest;
    case ServiceKind::Lobby: return kLobbyInternal;
    case ServiceKind::Relay: return kRelayInternal;
    case ServiceKind::GameServices: return kGamesInternal;
    }
    return kLobbyInternal;
}

int UnauthorizedReason(ServiceKind s) {
    switch (s) {
    case ServiceKind::Authentication: return kAuthUnauthorized;
    case ServiceKind::Lobby: return kLobbyUnauthorized;
    case ServiceKind::Relay: return kRelayUnauthorized;
    case ServiceKind::GameServices: return kGamesUnauthorized;
    }
    return kLobbyUnauthorized;
}

}  // namespace online
