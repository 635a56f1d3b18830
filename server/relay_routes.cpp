// The relay service's routes: allocations, join codes, joins (see server/api.h).
#include "platform/online/reasons.h"
#include "server/api.h"
#include "server/http_util.h"
#include "server/security.h"

namespace server::api {

using nlohmann::json;
using namespace online;

namespace {

json ServerDataJson(const RelayServerData& d) {
    return json{{"connectionType", d.connectionType},
                {"host", d.host},
                {"port", d.port},
                {"allocationId", d.allocationId},
                {"key", ToBase64Url(d.key)},
                {"role", d.role == relay::Role::Host ? "host" : "joiner"}};
}

void SendGrant(httplib::Response& res, const Result<AllocationGrant>& g) {
    if (!g.ok()) return SendFailure(res, g.failure());
    SendJson(res, 200, json{{"allocationId", g.value().allocationId},
                            {"region", g.value().region},
                            {"serverData", ServerDataJson(g.value().serverData)}});
}

using Handler = std::function<void(const std::string& caller, const httplib::Request&, httplib::Response&)>;

httplib::Server::Handler Relay(std::shared_ptr<ApiContext> ctx, const char* op, Handler h) {
    return [ctx, op, h](const httplib::Request& req, httplib::Response& res) {
        Guard(res, kRelayInternal, [&] {
            auto caller = Begin(*ctx, req, res, op, kRelayUnauthorized, kRelayRateLimited);
            if (caller) h(*caller, req, res);
        });
    };
}

}  // namespace

void RegisterRelayRoutes(Routes& http, std::shared_ptr<ApiContext> ctx) {
    http.Post("/v1/relay/allocations", Relay(ctx, "createAllocation", [ctx](const std::string& caller,
                                                                            const httplib::Request& req,
                                                                            httplib::Response& res) {
        auto r = ParseAllocationBody(req.body);
        if (!r.ok()) return SendFailure(res, r.failure());
        SendGrant(res, ctx->relay->CreateAllocation(caller, r.value().maxConnections, r.value().region));
    }));

    http.Get("/v1/relay/allocations/([0-9a-fA-F]{32})/joincode",
             Relay(ctx, "getJoinCode", [ctx](const std::string& caller, const httplib::Request& req,
                                             httplib::Response& res) {
                 std::string id = req.matches[1];
                 for (char& c : id) c = char(std::tolower(static_cast<unsigned char>(c)));
                 auto code = ctx->relay->JoinCode(caller, id);
                 if (!code.ok()) return SendFailure(res, code.failure());
                 SendJson(res, 200, json{{"joinCode", code.value()}});
             }));

    http.Post("/v1/relay/join", Relay(ctx, "joinAllocation", [ctx](const std::string& caller,
                                                                   const httplib::Request& req, httplib::Response& res) {
        auto code = ParseRelayJoinBody(req.body);
        if (!code.ok()) return SendFailure(res, code.failure());
        SendGrant(res, ctx->relay->Join(caller, code.value()));
    }));
}

}  // namespace server::api
