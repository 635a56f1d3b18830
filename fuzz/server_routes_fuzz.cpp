// libFuzzer target: one request into the server's routes, without sockets. The input is a
// control byte (method, caller), a path with its query string up to the first newline, and the
// body. In the path, {L} is a lobby the callers share, {A} the host's relay allocation, {H} and
// {G} the two players' ids. Every answer but the time's must be a JSON object with a status the API uses, and
// no handler may throw (the routes' guard would answer "internal error").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/api.h"
#include "server/memory_lobby_store.h"
#include "server/storage.h"

namespace {

struct World {
    std::shared_ptr<server::ManualClock> clock = std::make_shared<server::ManualClock>();
    std::shared_ptr<server::Logger> log = std::make_shared<server::Logger>(server::LogLevel::Off);
    std::unique_ptr<server::Storage> storage = server::Storage::Open(":memory:", log);
    std::shared_ptr<server::ApiContext> ctx = std::make_shared<server::ApiContext>();
    server::Routes routes;
    std::string hostToken, guestToken, hostId, guestId, lobbyId, allocationId;
    server::Settings settings;

    World() {
        server::Settings& s = settings;
        s.longPollMaxMs = 0;  // an events request answers at once
        s.requestBurst = s.joinBurst = s.signInBurst = 1e12;
        s.maxSavedGameBytes = 4096;
        s.lobbyHeartbeatTimeoutMs = int64_t(1) << 50;  // the shared lobby outlives the clock's moves
        ctx->clock = clock;
        ctx->settings = std::make_shared<server::SettingsHub>(s);
        ctx->log = log;
        ctx->sessions = std::make_shared<server::MemorySessionStore>(clock, ctx->settings);
        ctx->lobbies = std::make_shared<server::MemoryLobbyStore>(clock, ctx->settings, log, 4);
        ctx->relay = std::make_shared<server::RelayState>(clock, ctx->settings, log, "127.0.0.1", 7778);
        ctx->games = std::make_shared<server::GameStore>(storage->handle(), clock, log);
        routes = server::ApiRoutes(ctx, true);
        auto host = ctx->sessions->SignInAnonymously("fuzz-host-device-secret-0123456789");
        auto guest = ctx->sessions->SignInAnonymously("fuzz-guest-device-secret-0123456789");
        if (!host.ok() || !guest.ok()) std::abort();
        hostToken = host.value().token;
        hostId = host.value().playerId;
        guestToken = guest.value().token;
        guestId = guest.value().playerId;
        auto lobby = ctx->lobbies->Create(hostId, server::CreateLobbyRequest{"FuzzLobby", 4, false, {}, {}});
        if (!lobby.ok()) std::abort();
        lobbyId = lobby.value().id;
        ctx->lobbies->JoinByCode(guestId, lobby.value().code, {});
        auto grant = ctx->relay->CreateAllocation(hostId, 1, "");
        if (!grant.ok()) std::abort();
        allocationId = grant.value().allocationId;
    }
};

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // What the inputs create (players, lobbies, saved games) is dropped now and then.
    static std::unique_ptr<World> world;
    static int uses = 0;
    if (!world || ++uses == 4000) {
        world.reset();
        world = std::make_unique<World>();
        uses = 0;
    }
    World& w = *world;
    if (size < 1) return 0;
    static const char* const kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    const uint8_t control = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t newline = text.find('\n');
    std::string target = text.substr(0, newline);
    httplib::Request req;
    req.method = kMethods[(control & 7) % 5];
    req.body = newline == std::string::npos ? "" : text.substr(newline + 1);
    req.remote_addr = (control & 0x40) ? "10.0.0.1" : "127.0.0.1";
    ReplaceAll(target, "{L}", w.lobbyId);
    ReplaceAll(target, "{A}", w.allocationId);
    ReplaceAll(target, "{H}", w.hostId);
    ReplaceAll(target, "{G}", w.guestId);
    size_t q = target.find('?');
    req.path = target.substr(0, q);
    if (q != std::string::npos) httplib::detail::parse_query_text(target.substr(q + 1), req.params);
    switch ((control >> 3) & 3) {
        case 0: req.headers.emplace("Authorization", "Bearer " + w.hostToken); break;
        case 1: req.headers.emplace("Authorization", "Bearer " + w.guestToken); break;
        case 2: break;
        case 3: req.headers.emplace("Authorization", "Bearer " + req.body.substr(0, 64)); break;
    }
    // Each input starts from the target's settings, whatever a settings request before it set: a
    // raised events wait would make later requests wait for real, and an expiry or a rate of zero
    // would have every later request refused.
    w.ctx->settings->Update([&w](server::Settings& s) { s = w.settings; });
    httplib::Response res;
    w.clock->Advance(control & 0x80 ? 20000 : 10);
    const bool armed = !w.ctx->faults->Snapshot().empty();  // an armed fault may answer anything
    if (!w.routes.Dispatch(req, res)) return 0;
    if (res.status < 200 || res.status > 599) std::abort();
    if (res.get_header_value("Content-Type") == "text/plain") return 0;  // the time of day
    auto answer = nlohmann::json::parse(res.body, nullptr, false);
    if (!answer.is_object()) std::abort();  // every answer, refusals too, is a JSON object
    // A handler that threw answers "internal error: ..." (the routes' guard): a reader threw.
    auto message = answer.find("message");
    if (!armed && message != answer.end() && message->is_string() &&
        message->get<std::string>().rfind("internal error", 0) == 0)
        std::abort();
    return 0;
}
