// The lobby service's routes (see server/api.h for the table).
#include <charconv>

#include "platform/online/reasons.h"
#include "server/api.h"
#include "server/http_util.h"
#include "server/lobby_json.h"

namespace server::api {

using nlohmann::json;
using namespace online;

namespace {

// Each use adds one capture group, so the ids of a route arrive as matches[1], matches[2] in path
// order; matches[0] is the whole path. No slash is allowed, which keeps an id within one path
// segment.
constexpr const char* kId = "([A-Za-z0-9_-]{1,64})";

std::string Route(const std::string& tail) { return "/v1/lobbies/" + std::string(kId) + tail; }

std::optional<uint64_t> ParseUnsigned(const std::string& text) {
    // At 19 digits the largest value is 9999999999999999999, still below the 64-bit limit of
    // 18446744073709551615, so accepted lengths can't overflow.
    if (text.empty() || text.size() > 19) return std::nullopt;
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops quietly at the first character that is not a digit, so "12x" is caught by
    // the end check; "-1" and " 1" fail through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

using Handler = std::function<void(const std::string& caller, const httplib::Request&, httplib::Response&)>;

// Wraps a lobby handler: authentication, rate limit, armed faults, exception guard.
httplib::Server::Handler Lobby(std::shared_ptr<ApiContext> ctx, const char* op, Handler h) {
    // The copied shared_ptr keeps the context alive as long as the route exists. op is copied as a
    // bare pointer, so pass a string literal or something that lives as long.
    return [ctx, op, h](const httplib::Request& req, httplib::Response& res) {
        Guard(res, kLobbyInternal, [&] {
            auto caller = Begin(*ctx, req, res, op, kLobbyUnauthorized, kLobbyRateLimited);
            // Without a caller the handler is not run and nothing more is written to the response
            // here.
            if (caller) h(*caller, req, res);
        });
    };
}

// server::Lobby is spelled out because plain Lobby names the wrapper function above in this
// namespace.
void SendLobby(httplib::Response& res, const Result<server::Lobby>& r, const std::string& caller) {
    if (!r.ok()) return SendFailure(res, r.failure());
    SendJson(res, 200, LobbyToJson(r.value(), caller));
}

void SendStatus(httplib::Response& res, const Status& s) {
    // A Status that holds something is a failure, the reverse of Result's ok(). Success has
    // nothing to report and is sent as an empty object, so the body is JSON either way.
    if (s) return SendFailure(res, *s);
    SendJson(res, 200, json::object());
}

}  // namespace

void RegisterLobbyRoutes(Routes& http, std::shared_ptr<ApiContext> ctx) {
    http.Post("/v1/lobbies", Lobby(ctx, "createLobby", [ctx](const std::string& caller, const httplib::Request& req,
                                                              httplib::Response& res) {
        // One copy of the settings serves the whole request, so the rate limit and the body checks
        // go by the same values even if the settings change meanwhile.
        Settings s = ctx->settings->Get();
        // One address signs in many players cheaply: creations are counted per address too.
        if (!ctx->limiter->Allow("create:" + PeerAddress(*ctx, req), ctx->clock->NowMs(), s.lobbyCreateBurst,
                                 s.lobbyCreatesPerSecond))
            return SendFailure(res, Fail(kLobbyRateLimited, "too many lobbies created from this address; wait a little"));
        auto r = ParseCreateLobbyBody(req.body, s);
        if (!r.ok()) return SendFailure(res, r.failure());
        SendLobby(res, ctx->lobbies->Create(caller, r.value()), caller);
    }));

    http.Post("/v1/lobbies/join", Lobby(ctx, "joinLobbyByCode", [ctx](const std::string& caller,
                                                                      const httplib::Request& req, httplib::Response& res) {
        Settings s = ctx->settings->Get();
        // Keyed by the caller, so players who share an address don't use up each other's tries;
        // the "join:" prefix keeps these keys apart from "create:" in the same limiter. It is
        // asked before the body is parsed, so malformed and wrong codes come under the limit too.
        if (!ctx->limiter->Allow("join:" + caller, ctx->clock->NowMs(), s.joinBurst, s.joinsPerSecond))
            return SendFailure(res, Fail(kLobbyRateLimited, "too many join attempts; wait a little"));
        auto r = ParseJoinBody(req.body, s);
        if (!r.ok()) return SendFailure(res, r.failure());
        SendLobby(res, ctx->lobbies->JoinByCode(caller, r.value().code, r.value().playerData), caller);
    }));

    // "joined" and "public" also fit the id pattern of getLobby, so these two routes must be
    // registered before it: where patterns are tried in order of registration, as httplib does,
    // getLobby would otherwise take the words for lobby ids.
    http.Get("/v1/lobbies/joined", Lobby(ctx, "listJoinedLobbies", [ctx](const std::string& caller,
                                                                          const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, json{{"lobbyIds", ctx->lobbies->ListJoined(caller)}});
    }));

    http.Get("/v1/lobbies/public", Lobby(ctx, "listPublicLobbies", [ctx](const std::string& caller,
                                                                          const httplib::Request&, httplib::Response& res) {
        json list = json::array();
        // Filtered for the caller lobby by lobby, so one the caller belongs to also shows its
        // member data, while the others show public values only.
        for (const auto& l : ctx->lobbies->ListPublic()) list.push_back(LobbyToJson(l, caller));
        SendJson(res, 200, json{{"lobbies", list}});
    }));

    http.Get(Route(""), Lobby(ctx, "getLobby", [ctx](const std::string& caller, const httplib::Request& req,
                                                      httplib::Response& res) {
        SendLobby(res, ctx->lobbies->Get(caller, req.matches[1]), caller);
    }));

    http.Patch(Route("/data"), Lobby(ctx, "updateLobbyData", [ctx](const std::string& caller,
                                                                   const httplib::Request& req, httplib::Response& res) {
        Settings s = ctx->settings->Get();
        // Lobby and player data share this parser; only the key limit passed in differs.
        auto patch = ParseDataUpdateBody(req.body, s, s.maxLobbyKeys);
        if (!patch.ok()) return SendFailure(res, patch.failure());
        SendLobby(res, ctx->lobbies->UpdateLobbyData(caller, req.matches[1], patch.value()), caller);
    }));

    // matches[1] is the lobby and matches[2] the player whose data changes. The caller is handed
    // on separately, as the route itself doesn't compare the two.
    http.Patch(Route("/players/" + std::string(kId) + "/data"),
               Lobby(ctx, "updatePlayerData", [ctx](const std::string& caller, const httplib::Request& req,
                                                    httplib::Response& res) {
                   Settings s = ctx->settings->Get();
                   auto patch = ParseDataUpdateBody(req.body, s, s.maxPlayerKeys);
                   if (!patch.ok()) return SendFailure(res, patch.failure());
                   SendLobby(res, ctx->lobbies->UpdatePlayerData(caller, req.matches[1], req.matches[2], patch.value()),
                             caller);
               }));

    http.Delete(Route("/players/" + std::string(kId)),
                Lobby(ctx, "removePlayer", [ctx](const std::string& caller, const httplib::Request& req,
                                                 httplib::Response& res) {
                    // The player removed may be the caller or someone else; both take this one
                    // path, with the caller passed along.
                    SendStatus(res, ctx->lobbies->RemovePlayer(caller, req.matches[1], req.matches[2]));
                }));

    http.Delete(Route(""), Lobby(ctx, "deleteLobby", [ctx](const std::string& caller, const httplib::Request& req,
                                                            httplib::Response& res) {
        SendStatus(res, ctx->lobbies->Delete(caller, req.matches[1]));
    }));

    http.Post(Route("/heartbeat"), Lobby(ctx, "heartbeat", [ctx](const std::string& caller, const httplib::Request& req,
                                                                 httplib::Response& res) {
        SendStatus(res, ctx->lobbies->Heartbeat(caller, req.matches[1]));
    }));

    http.Get(Route("/events"), Lobby(ctx, "lobbyEvents", [ctx](const std::string& caller, const httplib::Request& req,
                                                               httplib::Response& res) {
        // A missing parameter reads as empty text, which ParseUnsigned refuses, so "since" is
        // required while "waitMs" may be left out.
        auto since = ParseUnsigned(req.get_param_value("since"));
        if (!since) return SendFailure(res, Fail(kLobbyInvalidRequest, "\"since\" must be a version number"));
        int64_t waitMs = ctx->settings->Get().longPollMaxMs;
        if (req.has_param("waitMs")) {
            auto w = ParseUnsigned(req.get_param_value("waitMs"));
            if (!w) return SendFailure(res, Fail(kLobbyInvalidRequest, "\"waitMs\" must be a number of milliseconds"));
            // A client can shorten the wait but not stretch it: with a limit of 25000, a waitMs of
            // 60000 becomes 25000 and 0 stays 0. The comparison is made unsigned, before the cast,
            // so a value above the int64_t range can't turn negative.
            waitMs = int64_t(std::min<uint64_t>(*w, uint64_t(waitMs)));
        }
        auto r = ctx->lobbies->WaitEvents(caller, req.matches[1], *since, waitMs);
        if (!r.ok()) return SendFailure(res, r.failure());
        const EventBatch& b = r.value();
        json out{{"version", b.version}};
        // The answer holds either the full lobby or a list of events, never both; "version" is
        // sent with each, even when the list is empty.
        if (b.resync) {
            out["resync"] = LobbyToJson(*b.resync, caller);
        } else {
            json events = json::array();
            for (const auto& e : b.events) events.push_back(EventToJson(e, b.hostId, caller));
            out["events"] = events;
        }
        // Left out unless above 0, so a client must treat its absence as no delay asked for.
        if (b.retryAfterMs > 0) out["retryAfterMs"] = b.retryAfterMs;
        SendJson(res, 200, out);
    }));
}

}  // namespace server::api
