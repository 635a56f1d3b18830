/*
 * Turns each lobby and relay operation into an authenticated HTTP call and its JSON answer into a
 * typed Result. The public methods build a path and body, go through Call, and pass the answer to
 * Read or AsDone, so token renewal and failure mapping live in one place. Call signs in first when
 * the token is missing or due for renewal, then sends through one of two lazily created workers,
 * one for ordinary requests and one for long polls. A lobby subscription starts with one immediate
 * events request and then runs PollLoop, which hands answers to Deliver. The loop and the caller's
 * handle share one State, whose active flag is how either side ends the subscription.
 */
#include "platform/online/online_services.h"

#include <chrono>

#include "platform/engine/engine.h"
#include "platform/online/device_secret.h"
#include "platform/online/http_worker.h"
#include "platform/online/reasons.h"
#include "platform/online/wire_json.h"

namespace online {

using nlohmann::json;

namespace {

constexpr size_t kRequestThreads = 3;
constexpr size_t kPollThreads = 2;
constexpr int kRequestTimeoutMs = 10000;
constexpr int kPollSlackMs = 10000;        // on top of the server-side wait
constexpr int kPollRetryMs = 1000;         // after a failed events request
constexpr double kRenewBeforeExpirySeconds = 60;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Path segments come from the server (ids) or the game (codes); keep them to safe characters.
std::string PathSafe(const std::string& s) {
    // Every byte outside the kept set becomes a percent escape of its two hex digits: "a/b" turns
    // into "a%2Fb", as '/' is 0x2F. An id holding a slash or a question mark therefore cannot
    // change the route.
    std::string out;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        // The cast to uint8_t matters where char is signed: a byte of 0x80 or above would
        // otherwise give a negative table index.
        out += ok ? std::string(1, c) : "%" + std::string(1, "0123456789ABCDEF"[uint8_t(c) >> 4]) +
                                           std::string(1, "0123456789ABCDEF"[uint8_t(c) & 15]);
    }
    return out;
}

ServiceError BadAnswer(ServiceKind s) { return ServiceError{s, InternalReason(s), "unexpected answer from the server"}; }

// Logs whatever a game callback throws and swallows it. Without this, the exception would unwind
// through Deliver and stop the poll loop; with it, the version already recorded stands and later
// events still arrive.
template <class F>
void SafeCallback(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::LogError(std::string("online: ") + what + " callback failed: " + e.what());
    } catch (...) {
        engine::LogError(std::string("online: ") + what + " callback failed");
    }
}

}  // namespace

// --- subscription handle ---

struct LobbyEventSubscription::State {
    // Owned jointly by the handle and PollLoop. Dropping the handle only clears active; the loop's
    // own reference keeps the callbacks and version alive until its pending request has answered.
    std::string lobbyId;
    uint64_t version = 0;
    bool active = true;
    LobbyEventCallbacks callbacks;
};

LobbyEventSubscription::~LobbyEventSubscription() { Unsubscribe(); }
void LobbyEventSubscription::Unsubscribe() { s_->active = false; }
bool LobbyEventSubscription::subscribed() const { return s_->active; }
uint64_t LobbyEventSubscription::version() const { return s_->version; }
const std::string& LobbyEventSubscription::lobbyId() const { return s_->lobbyId; }

// --- service ---

OnlineServices::OnlineServices(engine::Engine& engine) : engine_(engine) {}

// Defined here because the header only forward-declares HttpWorker, and destroying the unique_ptr
// members needs the complete type.
OnlineServices::~OnlineServices() = default;

void OnlineServices::SetServerUrl(const std::string& url) {
    // Setting the same URL again keeps the connections and the sign-in.
    if (url == url_) return;
    url_ = url;
    // Calls already sent finish on the old connections; new calls go to the new server.
    if (requests_) retired_.push_back(std::move(requests_));
    if (polls_) retired_.push_back(std::move(polls_));
    // The token and player id belong to the old server. The device secret stays, so the next call
    // signs in to the new server with the same secret.
    token_.clear();
    playerId_.clear();
}

HttpWorker& OnlineServices::Requests() {
    if (!requests_) requests_ = std::make_unique<HttpWorker>(url_, kRequestThreads);
    return *requests_;
}

// Long polls have their own worker, so requests held open at the server do not take up the threads
// that ordinary calls use.
HttpWorker& OnlineServices::Polls() {
    if (!polls_) polls_ = std::make_unique<HttpWorker>(url_, kPollThreads);
    return *polls_;
}

engine::Task<Result<std::string>> OnlineServices::SignInAnonymously() {
    // The secret is read once and then kept; if loading gave nothing, the next sign-in tries
    // again.
    if (deviceSecret_.empty()) deviceSecret_ = LoadOrCreateDeviceSecret(engine_.dataDir());
    if (deviceSecret_.empty())
        co_return ServiceError{ServiceKind::Authentication, kAuthInvalidRequest, "no device secret (data folder not writable)"};
    HttpRequest req{"POST", "/v1/auth/anonymous", "", json{{"deviceSecret", deviceSecret_}}.dump(), kRequestTimeoutMs};
    HttpReply r = co_await Requests().Send(std::move(req));
    // No answer at all is kept apart from a refusal, because Call maps the two to different
    // reasons.
    if (!r.reached)
        co_return ServiceError{ServiceKind::Authentication, kAuthUnreachable, "server unreachable: " + r.error};
    // With exceptions turned off, a body that is not JSON parses to a discarded value. Its
    // is_object() is false, so the checks below fall back to their defaults instead of throwing.
    json j = json::parse(r.body, nullptr, false);
    if (r.status != 200) {
        int reason = j.is_object() && j.contains("reason") && j["reason"].is_number_integer() ? j["reason"].get<int>()
                                                                                             : kAuthInvalidRequest;
        std::string message = j.is_object() && j.contains("message") && j["message"].is_string()
                                  ? j["message"].get<std::string>()
                                  : "sign-in refused (HTTP " + std::to_string(r.status) + ")";
        co_return ServiceError{ServiceKind::Authentication, reason, message};
    }
    // Both fields are checked before either is stored, so a malformed answer leaves the previous
    // token and player id untouched.
    if (!j.is_object() || !j.contains("token") || !j["token"].is_string() || !j.contains("playerId") ||
        !j["playerId"].is_string())
        co_return BadAnswer(ServiceKind::Authentication);
    token_ = j["token"].get<std::string>();
    playerId_ = j["playerId"].get<std::string>();
    // Example: expiresInMs 3600000 is a life of 3600 s, so renewal is due 3540 s from now. A
    // missing field, or a life of 60 s or less, makes renewal due immediately, and the next call
    // signs in again.
    double life = j.contains("expiresInMs") && j["expiresInMs"].is_number() ? j["expiresInMs"].get<double>() / 1000 : 0;
    tokenRenewAt_ = SteadySeconds() + std::max(0.0, life - kRenewBeforeExpirySeconds);
    co_return playerId_;
}

engine::Task<Result<json>> OnlineServices::Call(ServiceKind service, std::string method, std::string path,
                                                std::string body, bool poll) {
    // The second pass exists only for a token the server refused; every other outcome returns from
    // the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (token_.empty() || SteadySeconds() >= tokenRenewAt_) {
            auto signedIn = co_await SignInAnonymously();
            if (!signedIn) {
                // The caller asked a lobby or relay question: answer in that service's terms.
                const ServiceError& e = signedIn.error();
                // Only an unreachable server keeps its meaning here. Any other sign-in failure,
                // such as kAuthRateLimited, reaches the caller as the service's unauthorized
                // reason, with the detail left in the message.
                int reason = e.reason == kAuthUnreachable ? UnreachableReason(service) : UnauthorizedReason(service);
                co_return ServiceError{service, reason, "sign-in failed: " + e.message};
            }
        }
        // The client must wait longer than the server does, or a quiet lobby would look like a
        // dead server. With the default wait, a poll times out after 20000 + 10000 = 30000 ms.
        int timeout = poll ? pollWaitMs_ + kPollSlackMs : kRequestTimeoutMs;
        // The arguments are not moved, because a second attempt sends them again. The token is
        // read here, after any sign-in above.
        HttpRequest req{method, path, token_, body, timeout};
        HttpReply r = co_await (poll ? Polls() : Requests()).Send(std::move(req));
        if (!r.reached) co_return ServiceError{service, UnreachableReason(service), "server unreachable: " + r.error};
        json j = json::parse(r.body, nullptr, false);
        if (r.status == 200) {
            // Calls that yield only Done need an object body too: an empty 200 answer ends as
            // BadAnswer.
            if (!j.is_object()) co_return BadAnswer(service);
            co_return j;
        }
        // These defaults stand when the error body is not JSON or lacks a usable reason or
        // message.
        int reason = InternalReason(service);
        std::string message = "HTTP " + std::to_string(r.status);
        if (j.is_object() && j.contains("reason") && j["reason"].is_number_integer()) reason = j["reason"].get<int>();
        if (j.is_object() && j.contains("message") && j["message"].is_string()) message = j["message"].get<std::string>();
        if (reason == UnauthorizedReason(service) && attempt == 0) {
            token_.clear();  // expired or forgotten by a restarted server: sign in again, once
            continue;
        }
        co_return ServiceError{service, reason, message};
    }
    co_return ServiceError{service, UnauthorizedReason(service), "token refused after signing in again"};
}

namespace {
// `read` returns an optional: an empty one means the JSON lacked something required. That and a
// JSON type exception both become BadAnswer, which keeps the promise that calls do not throw.
template <class T, class F>
Result<T> Read(const Result<json>& r, ServiceKind s, F&& read) {
    if (!r) return r.error();
    try {
        auto v = read(r.value());
        if (!v) return BadAnswer(s);
        return std::move(*v);
    } catch (const std::exception&) {
        return BadAnswer(s);
    }
}
auto AsLobby = [](const json& j) { return ReadLobby(j); };
auto AsAllocation = [](const json& j) { return ReadAllocation(j); };
Result<Done> AsDone(const Result<json>& r) {
    if (!r) return r.error();
    return Done{};
}
}  // namespace

engine::Task<Result<Lobby>> OnlineServices::CreateLobby(std::string name, int maxPlayers, CreateLobbyOptions o) {
    json body{{"name", name}, {"maxPlayers", maxPlayers}, {"isPrivate", o.isPrivate}};
    // An empty patch is left out of the body rather than sent as an empty object.
    if (!o.data.empty()) body["data"] = WritePatch(o.data);
    if (!o.playerData.empty()) body["playerData"] = WritePatch(o.playerData);
    // The replace handler swaps invalid UTF-8 in game-supplied text for the replacement character;
    // the default handler would throw from dump. The other bodies carrying caller text do the
    // same.
    auto r = co_await Call(ServiceKind::Lobby, "POST", "/v1/lobbies", body.dump(-1, ' ', false, json::error_handler_t::replace));
    co_return Read<Lobby>(r, ServiceKind::Lobby, AsLobby);
}

engine::Task<Result<Lobby>> OnlineServices::JoinLobbyByCode(std::string code, JoinLobbyOptions o) {
    json body{{"code", code}};
    if (!o.playerData.empty()) body["playerData"] = WritePatch(o.playerData);
    auto r = co_await Call(ServiceKind::Lobby, "POST", "/v1/lobbies/join", body.dump(-1, ' ', false, json::error_handler_t::replace));
    co_return Read<Lobby>(r, ServiceKind::Lobby, AsLobby);
}

engine::Task<Result<Lobby>> OnlineServices::GetLobby(std::string lobbyId) {
    auto r = co_await Call(ServiceKind::Lobby, "GET", "/v1/lobbies/" + PathSafe(lobbyId), "");
    co_return Read<Lobby>(r, ServiceKind::Lobby, AsLobby);
}

engine::Task<Result<std::vector<std::string>>> OnlineServices::GetJoinedLobbies() {
    auto r = co_await Call(ServiceKind::Lobby, "GET", "/v1/lobbies/joined", "");
    co_return Read<std::vector<std::string>>(r, ServiceKind::Lobby, [](const json& j) {
        std::optional<std::vector<std::string>> ids;
        // contains must come first: j is const, and operator[] on a const object with a missing
        // key is undefined.
        if (!j.contains("lobbyIds") || !j["lobbyIds"].is_array()) return ids;
        // Creating the list here separates "no lobbies", a successful empty vector, from a missing
        // array, which Read reports as BadAnswer. Entries that are not strings are skipped.
        ids.emplace();
        for (const json& id : j["lobbyIds"])
            if (id.is_string()) ids->push_back(id.get<std::string>());
        return ids;
    });
}

engine::Task<Result<Lobby>> OnlineServices::UpdateLobbyData(std::string lobbyId, DataPatch data) {
    json body{{"data", WritePatch(data)}};
    auto r = co_await Call(ServiceKind::Lobby, "PATCH", "/v1/lobbies/" + PathSafe(lobbyId) + "/data",
                           body.dump(-1, ' ', false, json::error_handler_t::replace));
    co_return Read<Lobby>(r, ServiceKind::Lobby, AsLobby);
}

engine::Task<Result<Lobby>> OnlineServices::UpdatePlayerData(std::string lobbyId, std::string playerId, DataPatch data) {
    json body{{"data", WritePatch(data)}};
    // Each id is escaped on its own, so the slashes added here stay the only separators in the
    // path.
    auto r = co_await Call(ServiceKind::Lobby, "PATCH",
                           "/v1/lobbies/" + PathSafe(lobbyId) + "/players/" + PathSafe(playerId) + "/data",
                           body.dump(-1, ' ', false, json::error_handler_t::replace));
    co_return Read<Lobby>(r, ServiceKind::Lobby, AsLobby);
}

engine::Task<Result<Done>> OnlineServices::RemovePlayer(std::string lobbyId, std::string playerId) {
    auto r = co_await Call(ServiceKind::Lobby, "DELETE",
                           "/v1/lobbies/" + PathSafe(lobbyId) + "/players/" + PathSafe(playerId), "");
    co_return AsDone(r);
}

engine::Task<Result<Done>> OnlineServices::DeleteLobby(std::string lobbyId) {
    auto r = co_await Call(ServiceKind::Lobby, "DELETE", "/v1/lobbies/" + PathSafe(lobbyId), "");
    co_return AsDone(r);
}

// Sends a single beat; nothing in this class repeats it, so the caller has to.
engine::Task<Result<Done>> OnlineServices::SendHeartbeat(std::string lobbyId) {
    auto r = co_await Call(ServiceKind::Lobby, "POST", "/v1/lobbies/" + PathSafe(lobbyId) + "/heartbeat", "");
    co_return AsDone(r);
}

bool OnlineServices::Deliver(LobbyEventSubscription::State& s, const json& answer) {
    // A resync carries the whole lobby in place of single events. Its version is taken over
    // without comparison, unlike the event path below, which only moves forward.
    if (answer.contains("resync") && answer["resync"].is_object()) {
        auto lobby = ReadLobby(answer["resync"]);
        if (!lobby) return true;
        LobbyChanges c;
        c.version = lobby->version;
        c.snapshot = std::make_shared<const Lobby>(*lobby);
        // The version is stored before the callback runs, so a handle asked from inside the
        // callback already reports it.
        s.version = lobby->version;
        if (s.callbacks.LobbyChanged) SafeCallback("lobby changed", [&] { s.callbacks.LobbyChanged(c); });
        return s.active;
    }
    if (!answer.contains("events") || !answer["events"].is_array()) return true;
    for (const json& e : answer["events"]) {
        // Checked for each event, since the callback for the previous one may have unsubscribed.
        if (!s.active) return false;
        auto c = ReadChanges(e);
        // Skips unreadable events and those already delivered. At version 5, events 4, 5 and 6
        // lead to one callback, for 6.
        if (!c || c->version <= s.version) continue;
        s.version = c->version;
        if (s.callbacks.LobbyChanged) SafeCallback("lobby changed", [&] { s.callbacks.LobbyChanged(*c); });
        if (c->deleted) {
            // Cleared before KickedFromLobby runs, so subscribed() is already false inside it.
            s.active = false;
            if (s.callbacks.KickedFromLobby) SafeCallback("kicked", [&] { s.callbacks.KickedFromLobby(); });
            return false;
        }
    }
    // The answer's version may lie beyond its last event; at 6, an answer saying 9 makes the next
    // poll ask since 9. The max keeps an older number from moving the subscription back.
    if (answer.contains("version") && answer["version"].is_number_unsigned())
        s.version = std::max(s.version, answer["version"].get<uint64_t>());
    return s.active;
}

engine::Task<Result<std::shared_ptr<LobbyEventSubscription>>> OnlineServices::SubscribeToLobbyEvents(
    std::string lobbyId, uint64_t fromVersion, LobbyEventCallbacks callbacks) {
    auto s = std::make_shared<LobbyEventSubscription::State>();
    s->lobbyId = lobbyId;
    s->version = fromVersion;
    s->callbacks = std::move(callbacks);
    // A first request that does not wait proves membership, so a refusal reaches the caller.
    auto first = co_await Call(ServiceKind::Lobby, "GET",
                               "/v1/lobbies/" + PathSafe(lobbyId) + "/events?since=" + std::to_string(fromVersion) +
                                   "&waitMs=0",
                               "");
    // On a refusal no handle exists and no callback has run.
    if (!first) co_return first.error();
    auto handle = std::make_shared<LobbyEventSubscription>(s);
    // Deliver can run callbacks before the caller holds the handle. If it ends the subscription,
    // the handle is still returned, with subscribed() false.
    if (Deliver(*s, first.value())) PollLoop(s);  // runs on by itself until unsubscribed
    co_return handle;
}

engine::Task<> OnlineServices::PollLoop(std::shared_ptr<LobbyEventSubscription::State> s) {
    while (s->active) {
        auto r = co_await Call(ServiceKind::Lobby, "GET",
                               "/v1/lobbies/" + PathSafe(s->lobbyId) + "/events?since=" + std::to_string(s->version) +
                                   "&waitMs=" + std::to_string(pollWaitMs_),
                               "", true);
        // The handle may have been dropped during the wait; the answer is then discarded without a
        // callback.
        if (!s->active) co_return;
        if (!r) {
            int reason = r.error().reason;
            // Only these two reasons mean membership is over. Any other failure is retried from
            // the same version, so no change is skipped.
            if (reason == kLobbyForbidden || reason == kLobbyNotFound) {
                s->active = false;
                if (s->callbacks.KickedFromLobby) SafeCallback("kicked", [&] { s->callbacks.KickedFromLobby(); });
                co_return;
            }
            co_await engine::Delay(kPollRetryMs);  // unreachable or busy: ask again shortly
            continue;
        }
        if (!Deliver(*s, r.value())) co_return;
        const json& j = r.value();
        // The server can space out polls with this field. Without it the next request goes out at
        // once, and the wait at the server sets the pace.
        if (j.contains("retryAfterMs") && j["retryAfterMs"].is_number())
            co_await engine::Delay(j["retryAfterMs"].get<double>());
    }
}

engine::Task<Result<Allocation>> OnlineServices::CreateAllocation(int maxConnections, std::optional<std::string> region) {
    json body{{"maxConnections", maxConnections}, {"connectionType", "udp"}};
    // Without a region the key is absent from the body, not null.
    if (region) body["region"] = *region;
    auto r = co_await Call(ServiceKind::Relay, "POST", "/v1/relay/allocations", body.dump(-1, ' ', false, json::error_handler_t::replace));
    co_return Read<Allocation>(r, ServiceKind::Relay, AsAllocation);
}

engine::Task<Result<std::string>> OnlineServices::GetJoinCode(std::string allocationId) {
    auto r = co_await Call(ServiceKind::Relay, "GET", "/v1/relay/allocations/" + PathSafe(allocationId) + "/joincode", "");
    co_return Read<std::string>(r, ServiceKind::Relay, [](const json& j) {
        std::optional<std::string> code;
        // A missing or non-string code leaves the optional empty, which Read turns into BadAnswer.
        if (j.contains("joinCode") && j["joinCode"].is_string()) code = j["joinCode"].get<std::string>();
        return code;
    });
}

engine::Task<Result<Allocation>> OnlineServices::JoinAllocation(std::string joinCode) {
    json body{{"joinCode", joinCode}, {"connectionType", "udp"}};
    auto r = co_await Call(ServiceKind::Relay, "POST", "/v1/relay/join", body.dump(-1, ' ', false, json::error_handler_t::replace));
    co_return Read<Allocation>(r, ServiceKind::Relay, AsAllocation);
}

}  // namespace online
