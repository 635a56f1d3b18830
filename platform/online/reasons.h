// Numeric failure reasons of the online back end, shared by snowvault-server and the client layer.
//
// Every failed HTTP call answers a JSON body {"reason": N, "message": "..."} with the HTTP status
// given below; the relay data plane sends the relay reasons in its error datagram. A client that
// cannot reach the server reports the "unreachable" reason of the service it called; that reason
// never comes from the server itself.
#pragma once

namespace online {

// Authentication (POST /v1/auth/anonymous).
inline constexpr int kAuthInvalidRequest = 10400;  // 400: body is not a JSON object with a valid "deviceSecret"
inline constexpr int kAuthUnauthorized = 10401;    // 401: missing, malformed, unknown or expired bearer token
inline constexpr int kAuthRateLimited = 10429;     // 429: too many sign-ins from one address
inline constexpr int kAuthUnreachable = 10503;     // client only: the server did not answer

// Lobby service (/v1/lobbies...).
inline constexpr int kLobbyInternal = 16000;           // 500: the server failed unexpectedly
inline constexpr int kLobbyNotFound = 16001;           // 404: no live lobby with that id or room code
inline constexpr int kLobbyFull = 16002;               // 409: the lobby has no free player slot
inline constexpr int kLobbyInvalidRequest = 16400;     // 400: malformed JSON, wrong types, bad keys, invalid UTF-8
inline constexpr int kLobbyUnauthorized = 16401;       // 401: missing, malformed, unknown or expired bearer token
inline constexpr int kLobbyForbidden = 16403;          // 403: the caller may not do this (not host, not member, ...)
inline constexpr int kLobbyPlayerNotFound = 16404;     // 404: the named player is not a member of the lobby
inline constexpr int kLobbyAlreadyMember = 16409;      // 409: the caller is already a member of that lobby
inline constexpr int kLobbyLimitExceeded = 16413;      // 413: too many keys or memberships, value or body too large
inline constexpr int kLobbyRateLimited = 16429;        // 429: too many calls (or joins) by this player
inline constexpr int kLobbyUnreachable = 16503;        // client only: the server did not answer

// Relay service (/v1/relay/... and the UDP data plane).
inline constexpr int kRelayAllocationNotFound = 15008;  // 404: the allocation does not exist or has expired
inline constexpr int kRelayJoinCodeNotFound = 15009;    // 404: no allocation was ever given that join code
inline constexpr int kRelayInvalidRequest = 15400;      // 400: malformed request or unsupported connection type
inline constexpr int kRelayUnauthorized = 15401;        // 401/403: bad token, not the owner, bad bind proof
inline constexpr int kRelayAllocationFull = 15409;      // 409: another player holds the live joiner slot
inline constexpr int kRelayBindingExpired = 15410;      // data plane: this address's binding expired or was replaced
inline constexpr int kRelayRateLimited = 15429;         // 429: too many calls by this player
inline constexpr int kRelayInternal = 15500;            // 500: the server failed unexpectedly
inline constexpr int kRelayUnreachable = 15503;         // client only: the server did not answer

// Game services (/v1/games/...: leaderboards and saved games).
inline constexpr int kGamesNotFound = 17001;        // 404: no saved game of that name
inline constexpr int kGamesInvalidRequest = 17400;  // 400: malformed JSON, wrong types, bad names or scores
inline constexpr int kGamesUnauthorized = 17401;    // 401: missing, malformed, unknown or expired bearer token
inline constexpr int kGamesLimitExceeded = 17413;   // 413: saved game or body too large, too many saved games
inline constexpr int kGamesRateLimited = 17429;     // 429: too many calls by this player
inline constexpr int kGamesInternal = 17500;        // 500: the server failed unexpectedly
inline constexpr int kGamesUnreachable = 17503;     // client only: the server did not answer

// The HTTP front door, on any path, before a request reaches its service (the connection closes).
// A body over the size limit is refused with its service's reason, as the service would.
inline constexpr int kHttpBadRequest = 11400;          // 400: malformed head, bad Content-Length, chunked body
inline constexpr int kHttpRequestTimeout = 11408;      // 408: the head and body did not arrive in time
inline constexpr int kHttpTooManyConnections = 11429;  // 429: too many open connections from this address
inline constexpr int kHttpHeadTooLarge = 11431;        // 431: the request head is larger than the server takes
inline constexpr int kHttpUnavailable = 11503;         // 503: the server could not take the request now

}  // namespace online
