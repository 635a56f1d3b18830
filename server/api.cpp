/*
 * Ties the services' routes into one API and holds the checks their handlers share. ApiRoutes
 * collects the routes, and RegisterApi installs them and adds JSON bodies for errors no handler
 * answered. Begin turns a request into a player id or answers the failure itself, and Guard
 * catches what a handler throws. FromGate decides whether the front door's headers are believed,
 * and both Begin and PeerAddress rely on it.
 */
#include "server/api.h"

#include "platform/online/reasons.h"
#include "server/http_gate.h"
#include "server/http_util.h"
#include "server/security.h"

namespace server {

using nlohmann::json;
using namespace online;

namespace api {

std::optional<std::string> Begin(ApiContext& ctx, const httplib::Request& req, httplib::Response& res,
                                 const char* operation, int unauthorized, int rateLimited) {
    auto token = BearerToken(req);
    if (!token) {
        SendFailure(res, Fail(unauthorized, "missing \"Authorization: Bearer <token>\" header"));
        return std::nullopt;
    }
    auto player = ctx.sessions->Authenticate(*token);
    if (!player.ok()) {
        SendFailure(res, Fail(unauthorized, player.failure().message));
        return std::nullopt;
    }
    // The front door asking again for a waiting events request: already counted and checked.
    if (FromGate(ctx, req) && req.has_header(kGateRepollHeader)) return player.value();
    // Settings are read on every call, so a new limit applies from the next request. The key is
    // the player id, so all tokens of one player share one allowance.
    Settings s = ctx.settings->Get();
    if (!ctx.limiter->Allow("req:" + player.value(), ctx.clock->NowMs(), s.requestBurst, s.requestsPerSecond)) {
        SendFailure(res, Fail(rateLimited, "too many requests; slow down"));
        return std::nullopt;
    }
    // Faults come last: a call refused for its token or its rate never uses up an armed one.
    if (auto f = ctx.faults->Take(operation)) {
        SendFailure(res, *f);
        return std::nullopt;
    }
    return player.value();
}

void Guard(httplib::Response& res, int internal, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        SendFailure(res, Fail(internal, std::string("internal error: ") + e.what()));
    } catch (...) {
        SendFailure(res, Fail(internal, "internal error"));
    }
}

}  // namespace api

Routes ApiRoutes(std::shared_ptr<ApiContext> ctx, bool admin) {
    Routes routes;
    api::RegisterAuthRoutes(routes, ctx);
    api::RegisterLobbyRoutes(routes, ctx);
    api::RegisterRelayRoutes(routes, ctx);
    api::RegisterGameRoutes(routes, ctx);
    api::RegisterTimeRoutes(routes, ctx);
    // Without the flag the admin paths are not registered at all and end as unknown endpoints.
    if (admin) api::RegisterAdminRoutes(routes, ctx);
    return routes;
}

bool FromGate(const ApiContext& ctx, const httplib::Request& req) {
    // Only the front door knows the secret, so a caller cannot pass for it.
    return !ctx.gateSecret.empty() && req.has_header(kGateSecretHeader) &&
           ConstantTimeEqual(req.get_header_value(kGateSecretHeader), ctx.gateSecret);
}

std::string PeerAddress(const ApiContext& ctx, const httplib::Request& req) {
    // The header counts only when the secret matches; otherwise any caller could name a loopback
    // address and pass the admin check.
    if (FromGate(ctx, req) && req.has_header(kGatePeerHeader)) return req.get_header_value(kGatePeerHeader);
    return req.remote_addr;
}

void RegisterApi(httplib::Server& http, std::shared_ptr<ApiContext> ctx, bool admin) {
    ApiRoutes(ctx, admin).Install(http);

    // Answers that no route wrote (unknown paths, bodies over the size limit) get a JSON body too.
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        // A body already written by a handler is left as it is.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        // rfind with position 0 can match only at the start, so this is a prefix test. It picks
        // the service whose reason codes the client expects; /admin and other paths fall back to
        // the lobby's.
        bool relay = req.path.rfind("/v1/relay", 0) == 0;
        bool auth = req.path.rfind("/v1/auth", 0) == 0;
        bool games = req.path.rfind("/v1/games", 0) == 0;
        int invalid = relay ? kRelayInvalidRequest : auth ? kAuthInvalidRequest : games ? kGamesInvalidRequest : kLobbyInvalidRequest;
        int status = res.status;
        Failure f;
        // 413 needs its own branch ahead of the general one, since it is also below 500 and would
        // otherwise read "bad request".
        if (status == 413)
            f = Fail(BodyTooLargeReason(req.path), "request body too large");
        else if (status == 404) f = Fail(invalid, "no such endpoint: " + req.method + " " + req.path);
        else if (status < 500) f = Fail(invalid, "bad request");
        else f = Fail(relay ? kRelayInternal : games ? kGamesInternal : kLobbyInternal, "internal error");
        res.set_content(json{{"reason", f.reason}, {"message", f.message}}.dump(), "application/json");
        res.status = status;
        return httplib::Server::HandlerResponse::Handled;
    }));
    // Last resort for exceptions thrown outside Guard; the answer carries no detail of them.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        SendFailure(res, Fail(kLobbyInternal, "internal error"));
    });
}

}  // namespace server
