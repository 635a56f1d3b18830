// The HTTP/JSON API of snowvault-server.
//
//   POST   /v1/auth/anonymous                   {"deviceSecret"} -> {"playerId","token","expiresInMs"}
//   POST   /v1/lobbies                          {"name","maxPlayers","isPrivate"?,"data"?,"playerData"?} -> lobby
//   POST   /v1/lobbies/join                     {"code","playerData"?} -> lobby
//   GET    /v1/lobbies/joined                   -> {"lobbyIds": [...]}
//   GET    /v1/lobbies/public                   -> {"lobbies": [lobby, ...]} (public lobbies with room)
//   GET    /v1/lobbies/{id}                     -> lobby
//   PATCH  /v1/lobbies/{id}/data                {"data": patch} -> lobby              (host only)
//   PATCH  /v1/lobbies/{id}/players/{pid}/data  {"data": patch} -> lobby              (own entry only)
//   DELETE /v1/lobbies/{id}/players/{pid}       -> {}                                 (self, or host)
//   DELETE /v1/lobbies/{id}                     -> {}                                 (host only)
//   POST   /v1/lobbies/{id}/heartbeat           -> {}                                 (host only)
//   GET    /v1/lobbies/{id}/events?since=V&waitMs=W
//          -> {"version", "events": [event...]} | {"version", "resync": lobby} (+ "retryAfterMs")
//   POST   /v1/relay/allocations                {"maxConnections": 1, "region"?, "connectionType"?}
//          -> {"allocationId","region","serverData"}
//   GET    /v1/relay/allocations/{id}/joincode  -> {"joinCode"}                       (owner only)
//   POST   /v1/relay/join                       {"joinCode","connectionType"?} -> {"allocationId","region","serverData"}
//   POST   /v1/games/leaderboards/{board}/scores {"score"} -> {"board","score","improved","rank"}
//   GET    /v1/games/leaderboards/{board}/scores?start=top|player&rows=N&offset=K
//          -> {"board","total","player": entry|null,"entries": [entry...]}
//   GET    /v1/games/saves                      -> {"savedGames": [metadata...]}
//   GET    /v1/games/saves/{name}               -> metadata                          (17001 when none)
//   GET    /v1/games/saves/{name}/data          -> {"name","data"}                   (17001 when none)
//   PUT    /v1/games/saves/{name}               {"data","playedMs"?,"description"?} -> metadata
//   DELETE /v1/games/saves/{name}               -> {}
//   (game services: server/game_routes.cpp)
//   GET    /v1/time                             -> "MM/dd/yyyy HH:mm:ss" (text/plain, UTC; no token)
//
// Every call but sign-in and the time carries "Authorization: Bearer <token>"; the caller is the token's
// player, never a body field. Lobby and event JSON: server/lobby_json.h. Patches:
// {key: {"value": text, "visibility": "public"|"member"|"private"} | null}. serverData:
// {"connectionType":"udp","host","port","allocationId" (32 hex),"key" (base64url, 32 bytes),
// "role":"host"|"joiner"}. Failures: {"reason","message"} (platform/online/reasons.h).
//
// Change events are delivered by long polling: a member asks for the events after the version
// it holds; the server answers at once when there are some, else holds the request until one
// happens or `waitMs` (at most 25 s) passes, answering {"version", "events": []}. A member whose
// version is older than the kept events gets "resync" with the whole lobby instead. A player
// removed from the lobby still receives the event of its removal (and a deleted lobby's final
// event), then 16403 / 16001.
//
// Limits (server/settings.h, all settable through /admin/settings), each refused in the failure
// form: the HTTP front door (server/http_gate.h) takes a request's head and body within
// `requestReadTimeoutMs` (5 s) of its first byte, else 408/11408; closes a connection with no request
// under way after `idleConnectionTimeoutMs` (15 s); drops a client that reads none of its
// answer for `answerWriteTimeoutMs` (10 s); lets one address hold `maxConnectionsPerAddress` (32)
// open connections and all together `maxConnections` (512), else 429/11429; heads of at most
// `maxRequestHeadBytes` (16 KiB, else 431/11431) and bodies of `maxRequestBodyBytes` (128 KiB, else
// the service's own "too large" reason). A player hosts at most `maxHostedLobbies` (3) live lobbies (413/16413) and is in at
// most `maxMemberships` (8); one address creates lobbies at `lobbyCreateBurst` (20) then
// `lobbyCreatesPerSecond` (0.5) (429/16429) and signs in at `signInBurst` (60) then
// `signInsPerSecond` (10) (429/10429); a player calls at `requestBurst` (120) then
// `requestsPerSecond` (40).
//
// Admin hooks (only with --admin, only from loopback): GET /admin/lobbies, POST
// /admin/lobbies/{id}/expire, GET /admin/relay, POST /admin/relay/{id}/expire, POST
// /admin/relay/{id}/blackhole {"role","on"}, GET|POST /admin/faults {"operation","count",
// "reason","message"?}, GET|POST /admin/settings {field: number...}, POST /admin/sweep.
#pragma once
#include <httplib.h>

#include <memory>

#include "server/clock.h"
#include "server/fault_injector.h"
#include "server/game_store.h"
#include "server/lobby_store.h"
#include "server/log.h"
#include "server/rate_limiter.h"
#include "server/relay_state.h"
#include "server/routes.h"
#include "server/session_store.h"
#include "server/settings.h"

namespace server {

struct ApiContext {
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<SettingsHub> settings;
    std::shared_ptr<Logger> log;
    std::shared_ptr<SessionStore> sessions;
    std::shared_ptr<LobbyStore> lobbies;
    std::shared_ptr<RelayDirectory> relay;
    std::shared_ptr<GameStore> games;
    std::shared_ptr<FaultInjector> faults = std::make_shared<FaultInjector>();
    std::shared_ptr<RateLimiter> limiter = std::make_shared<RateLimiter>();
    // Shown by the HTTP front door on every request it forwards (server/http_gate.h); empty when
    // the API is served without it.
    std::string gateSecret;
    // Events requests the front door holds parked (counted with the store's own waiters in the
    // admin snapshot); null when served without it.
    std::function<size_t()> parkedPolls;
};

// True when the request came through the front door (it carries the door's secret).
bool FromGate(const ApiContext& ctx, const httplib::Request& req);
// The caller's remote address: the one the front door saw, else the socket's.
std::string PeerAddress(const ApiContext& ctx, const httplib::Request& req);

// Every /v1 route (and the admin routes when `admin`).
Routes ApiRoutes(std::shared_ptr<ApiContext> ctx, bool admin);
// Registers ApiRoutes on the HTTP server plus JSON error pages.
void RegisterApi(httplib::Server& http, std::shared_ptr<ApiContext> ctx, bool admin);

// Pieces the route files share.
namespace api {
// Authenticates the request and applies the per-player rate limit and armed faults of
// `operation`; answers the failure itself and returns nullopt when the call must stop.
// `unauthorized`, `rateLimited`: the reasons of the calling service.
std::optional<std::string> Begin(ApiContext& ctx, const httplib::Request& req, httplib::Response& res,
                                 const char* operation, int unauthorized, int rateLimited);
// Runs a handler, turning any escaped exception into a 500 with `internal`.
void Guard(httplib::Response& res, int internal, const std::function<void()>& fn);
void RegisterAuthRoutes(Routes& http, std::shared_ptr<ApiContext> ctx);
void RegisterLobbyRoutes(Routes& http, std::shared_ptr<ApiContext> ctx);
void RegisterRelayRoutes(Routes& http, std::shared_ptr<ApiContext> ctx);
void RegisterGameRoutes(Routes& http, std::shared_ptr<ApiContext> ctx);
void RegisterAdminRoutes(Routes& http, std::shared_ptr<ApiContext> ctx);
void RegisterTimeRoutes(Routes& http, std::shared_ptr<ApiContext> ctx);
// The clock's time in UTC as "MM/dd/yyyy HH:mm:ss", what GET /v1/time answers.
std::string TimeText(const Clock& clock);
}  // namespace api

}  // namespace server
