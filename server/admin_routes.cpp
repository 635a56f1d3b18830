// Admin and test hooks, registered only with --admin and answered only to loopback callers.
#include <limits>
#include <variant>

#include "platform/online/reasons.h"
#include "server/api.h"
#include "server/http_util.h"

namespace server::api {

using nlohmann::json;
using namespace online;

namespace {

// A bad admin body, field or setting is answered with the lobby service's reason, whichever store
// the hook touches.
constexpr int kAdminInvalid = kLobbyInvalidRequest;

// Every tunable by its JSON name.
using Field = std::variant<int64_t Settings::*, size_t Settings::*, int Settings::*, double Settings::*>;
// Built once, on first use, then shared by reading and writing: a name listed here is both shown
// by GET /admin/settings and accepted by POST, and a name left out is refused as unknown. A
// setting of a type outside the four in Field needs a new alternative there.
const std::vector<std::pair<const char*, Field>>& SettingFields() {
    static const std::vector<std::pair<const char*, Field>> fields = {
        {"lobbyHeartbeatTimeoutMs", &Settings::lobbyHeartbeatTimeoutMs},
        {"tokenLifetimeMs", &Settings::tokenLifetimeMs},
        {"bindingSilenceMs", &Settings::bindingSilenceMs},
        {"unboundAllocationMs", &Settings::unboundAllocationMs},
        {"tombstoneMs", &Settings::tombstoneMs},
        {"longPollMaxMs", &Settings::longPollMaxMs},
        {"maxNameBytes", &Settings::maxNameBytes},
        {"maxKeyBytes", &Settings::maxKeyBytes},
        {"maxValueBytes", &Settings::maxValueBytes},
        {"maxLobbyKeys", &Settings::maxLobbyKeys},
        {"maxPlayerKeys", &Settings::maxPlayerKeys},
        {"maxPlayersLimit", &Settings::maxPlayersLimit},
        {"maxMemberships", &Settings::maxMemberships},
        {"eventsKept", &Settings::eventsKept},
        {"maxPublicList", &Settings::maxPublicList},
        {"maxTombstones", &Settings::maxTombstones},
        {"maxSavedGameBytes", &Settings::maxSavedGameBytes},
        {"maxSavedGames", &Settings::maxSavedGames},
        {"maxScoresPage", &Settings::maxScoresPage},
        {"requestBurst", &Settings::requestBurst},
        {"requestsPerSecond", &Settings::requestsPerSecond},
        {"joinBurst", &Settings::joinBurst},
        {"joinsPerSecond", &Settings::joinsPerSecond},
        {"signInBurst", &Settings::signInBurst},
        {"signInsPerSecond", &Settings::signInsPerSecond},
        {"relayBurst", &Settings::relayBurst},
        {"relayPerSecond", &Settings::relayPerSecond},
        {"lobbyCreateBurst", &Settings::lobbyCreateBurst},
        {"lobbyCreatesPerSecond", &Settings::lobbyCreatesPerSecond},
        {"maxHostedLobbies", &Settings::maxHostedLobbies},
        {"requestReadTimeoutMs", &Settings::requestReadTimeoutMs},
        {"idleConnectionTimeoutMs", &Settings::idleConnectionTimeoutMs},
        {"answerWriteTimeoutMs", &Settings::answerWriteTimeoutMs},
        {"maxConnectionsPerAddress", &Settings::maxConnectionsPerAddress},
        {"maxConnections", &Settings::maxConnections},
        {"maxRequestHeadBytes", &Settings::maxRequestHeadBytes},
        {"maxRequestBodyBytes", &Settings::maxRequestBodyBytes},
    };
    return fields;
}

json SettingsJson(const Settings& s) {
    json out = json::object();
    // std::visit hands the lambda the real member pointer, so each value enters the JSON with its
    // own type: whole numbers stay whole and doubles keep their fraction.
    for (const auto& entry : SettingFields())
        std::visit([&](auto member) { out[entry.first] = s.*member; }, entry.second);
    return out;
}

// Applies {name: number} changes; refuses the whole request on an unknown name or bad number.
Status ApplySettings(SettingsHub& hub, const json& body) {
    // Changes go into this copy and reach the live settings only after the loop. If the third of
    // three entries is bad, the first two are dropped with it.
    Settings s = hub.Get();
    for (auto it = body.begin(); it != body.end(); ++it) {
        const Field* field = nullptr;
        // The pointer refers into the static table, so it stays valid after this loop. Names must
        // match exactly, including case.
        for (const auto& [name, f] : SettingFields())
            if (it.key() == name) field = &f;
        if (!field) return Fail(kAdminInvalid, "unknown setting \"" + it.key() + "\"");
        // The type test has to come first: reading a JSON string as a double throws, and Guard
        // would answer that as an internal error instead of an invalid request. Zero is allowed.
        if (!it->is_number() || it->get<double>() < 0)
            return Fail(kAdminInvalid, "setting \"" + it.key() + "\" must be a number >= 0");
        const double v = it->get<double>();
        // The check depends on the field's own type: 3000000000 is too large for an int but fits
        // an int64_t. The comparison is strict because the largest int64_t rounds up to 2^63 as a
        // double, which no longer fits; as a result the exact maximum of a type is refused too.
        const bool fits = std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(s.*member)>;
                // Converting a value past the type's range is undefined: refuse it instead.
                if (!(v < static_cast<double>(std::numeric_limits<T>::max()))) return false;
                // The cast drops any fraction for whole-number fields, so 2.9 is stored as 2,
                // while a double field keeps it.
                s.*member = static_cast<T>(v);
                return true;
            },
            *field);
        if (!fits) return Fail(kAdminInvalid, "setting \"" + it.key() + "\" is too large");
    }
    hub.Update([&](Settings& live) { live = s; });
    return std::nullopt;
}

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Wraps a handler so that the caller's address is checked before any of it runs. PeerAddress is
// used rather than the socket's address because a request forwarded by the front door must be
// judged by the address the door saw. Guard encloses both the check and the handler, so an
// exception from either becomes a JSON failure.
httplib::Server::Handler Admin(const std::shared_ptr<ApiContext>& ctx, Handler h) {
    return [ctx, h](const httplib::Request& req, httplib::Response& res) {
        Guard(res, kLobbyInternal, [&] {
            if (!IsLoopback(PeerAddress(*ctx, req)))
                return SendFailure(res, Fail(kLobbyForbidden, "admin hooks answer loopback callers only"));
            h(req, res);
        });
    };
}

// A Status holds a failure or nothing; nothing means success and is answered with 200 and an empty
// object.
void SendStatus(httplib::Response& res, const Status& s) {
    if (s) return SendFailure(res, *s);
    SendJson(res, 200, json::object());
}

}  // namespace

// Each handler captures the shared pointer by value, so the context lives at least as long as the
// routes that use it.
void RegisterAdminRoutes(Routes& http, std::shared_ptr<ApiContext> ctx) {
    http.Get("/admin/lobbies", Admin(ctx, [ctx](const httplib::Request&, httplib::Response& res) {
        json snapshot = ctx->lobbies->AdminSnapshot();
        // The store counts only its own waiters. Requests parked at the front door are added so
        // the total covers both: 2 in the store and 3 parked give 5.
        if (ctx->parkedPolls) snapshot["waiters"] = snapshot["waiters"].get<size_t>() + ctx->parkedPolls();
        SendJson(res, 200, snapshot);
    }));
    // The pattern limits what can reach the store: an id with other characters, or longer than 64,
    // does not match this route. matches[1] is the id captured by the parentheses.
    http.Post("/admin/lobbies/([A-Za-z0-9_-]{1,64})/expire", Admin(ctx, [ctx](const httplib::Request& req, httplib::Response& res) {
        SendStatus(res, ctx->lobbies->AdminExpire(req.matches[1]));
    }));
    http.Get("/admin/relay", Admin(ctx, [ctx](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, ctx->relay->AdminSnapshot());
    }));
    http.Post("/admin/relay/([0-9a-f]{32})/expire", Admin(ctx, [ctx](const httplib::Request& req, httplib::Response& res) {
        SendStatus(res, ctx->relay->AdminExpire(req.matches[1]));
    }));
    http.Post("/admin/relay/([0-9a-f]{32})/blackhole", Admin(ctx, [ctx](const httplib::Request& req, httplib::Response& res) {
        auto body = ParseObject(req.body, kAdminInvalid);
        if (!body.ok()) return SendFailure(res, body.failure());
        auto role = StringField(body.value(), "role", kAdminInvalid);
        auto on = OptionalBoolField(body.value(), "on", kAdminInvalid);
        // The role is read only once it is known to have parsed, and this test leaves just two
        // values, so the choice below can treat anything but "host" as the joiner.
        if (!role.ok() || (role.value() != "host" && role.value() != "joiner"))
            return SendFailure(res, Fail(kAdminInvalid, "\"role\" must be \"host\" or \"joiner\""));
        if (!on.ok()) return SendFailure(res, on.failure());
        // Leaving out "on" means true: {"role":"host"} switches the blackhole on for the host, and
        // {"role":"host","on":false} switches it off.
        SendStatus(res, ctx->relay->AdminBlackhole(req.matches[1],
                                                   role.value() == "host" ? relay::Role::Host : relay::Role::Joiner,
                                                   on.value().value_or(true)));
    }));
    http.Get("/admin/faults", Admin(ctx, [ctx](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, ctx->faults->Snapshot());
    }));
    http.Post("/admin/faults", Admin(ctx, [ctx](const httplib::Request& req, httplib::Response& res) {
        auto body = ParseObject(req.body, kAdminInvalid);
        if (!body.ok()) return SendFailure(res, body.failure());
        auto op = StringField(body.value(), "operation", kAdminInvalid);
        if (!op.ok()) return SendFailure(res, op.failure());
        if (!IsKnownOperation(op.value())) return SendFailure(res, Fail(kAdminInvalid, "unknown operation " + op.value()));
        // Both number ranges lie well inside int, so the casts in the Arm call lose nothing.
        auto count = IntField(body.value(), "count", 0, 1000000, kAdminInvalid);
        if (!count.ok()) return SendFailure(res, count.failure());
        auto reason = IntField(body.value(), "reason", 1, 99999, kAdminInvalid);
        if (!reason.ok()) return SendFailure(res, reason.failure());
        auto message = OptionalStringField(body.value(), "message", kAdminInvalid);
        if (!message.ok()) return SendFailure(res, message.failure());
        // The armed failure is what Begin later takes for this operation and sends instead of
        // letting the call go on.
        ctx->faults->Arm(op.value(), int(count.value()),
                         Fail(int(reason.value()), message.value().value_or("failure injected by admin")));
        SendJson(res, 200, ctx->faults->Snapshot());
    }));
    http.Get("/admin/settings", Admin(ctx, [ctx](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, SettingsJson(ctx->settings->Get()));
    }));
    http.Post("/admin/settings", Admin(ctx, [ctx](const httplib::Request& req, httplib::Response& res) {
        auto body = ParseObject(req.body, kAdminInvalid);
        if (!body.ok()) return SendFailure(res, body.failure());
        if (auto bad = ApplySettings(*ctx->settings, body.value())) return SendFailure(res, *bad);
        // Answers with the settings read back from the hub, so the caller sees the stored values,
        // including any fraction that was cut off.
        SendJson(res, 200, SettingsJson(ctx->settings->Get()));
    }));
    http.Post("/admin/sweep", Admin(ctx, [ctx](const httplib::Request&, httplib::Response& res) {
        ctx->lobbies->Sweep();
        ctx->sessions->Sweep();
        // The counts are taken after both sweeps, so the lobby number reflects what the sweep
        // left.
        SendJson(res, 200, json{{"lobbies", ctx->lobbies->LiveCount()}, {"allocations", ctx->relay->LiveCount()}});
    }));
}

}  // namespace server::api
