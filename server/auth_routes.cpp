// POST /v1/auth/anonymous: a device secret in, a player id and a bearer token out.
#include "platform/online/reasons.h"
#include "server/api.h"
#include "server/http_util.h"

namespace server::api {

using nlohmann::json;
using namespace online;

// The lambda keeps its own shared_ptr to the context, because it runs long after this function has
// returned.
void RegisterAuthRoutes(Routes& http, std::shared_ptr<ApiContext> ctx) {
    http.Post("/v1/auth/anonymous", [ctx](const httplib::Request& req, httplib::Response& res) {
        Guard(res, kLobbyInternal, [&] {
            Settings s = ctx->settings->Get();
            // The limiter runs before the body is parsed, so malformed requests use up the
            // allowance too. The key is the peer address because there is no player id yet.
            if (!ctx->limiter->Allow("signin:" + PeerAddress(*ctx, req), ctx->clock->NowMs(), s.signInBurst, s.signInsPerSecond))
                return SendFailure(res, Fail(kAuthRateLimited, "too many sign-ins from this address"));
            // Taken after the limiter, so a rate-limited request leaves the armed count alone,
            // while one with a bad body still uses one up.
            if (auto f = ctx->faults->Take("signIn")) return SendFailure(res, *f);
            auto secret = ParseSignInBody(req.body);
            if (!secret.ok()) return SendFailure(res, secret.failure());
            auto r = ctx->sessions->SignInAnonymously(secret.value());
            if (!r.ok()) return SendFailure(res, r.failure());
            SendJson(res, 200,
                     json{{"playerId", r.value().playerId}, {"token", r.value().token}, {"expiresInMs", r.value().expiresInMs}});
        });
    });
}

}  // namespace server::api
