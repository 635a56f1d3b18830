#include "platform/online/game_services.h"

#include "platform/engine/engine.h"
#include "platform/online/online_services.h"
#include "platform/online/reasons.h"

namespace online {

using nlohmann::json;

namespace {

constexpr ServiceKind kGames = ServiceKind::GameServices;
constexpr int64_t kMaxScore = (int64_t(1) << 53) - 1;

// Board and saved-game names as the server accepts them; they go into the path unescaped.
bool IsName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return s != "." && s != "..";
}

ServiceError BadName(const std::string& what, const std::string& name) {
    return ServiceError{kGames, kGamesInvalidRequest,
                        what + " \"" + name + "\" must be 1..64 characters of A-Z a-z 0-9 _ - ."};
}

ServiceError BadAnswer() { return ServiceError{kGames, kGamesInternal, "unexpected answer from the server"}; }

int64_t IntOr(const json& j, const char* key, int64_t fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

std::optional<LeaderboardEntry> ReadEntry(const json& j, const std::string& self) {
    if (!j.is_object() || !j.contains("playerId") || !j["playerId"].is_string() || !j.contains("score") ||
        !j["score"].is_number_integer())
        return std::nullopt;
    LeaderboardEntry e;
    e.rank = IntOr(j, "rank", 0);
    e.playerId = j["playerId"].get<std::string>();
    e.score = j["score"].get<int64_t>();
    e.isSelf = !self.empty() && e.playerId == self;
    return e;
}

std::optional<SavedGameMetadata> ReadMetadata(const json& j) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return std::nullopt;
    SavedGameMetadata m;
    m.name = j["name"].get<std::string>();
    if (j.contains("description") && j["description"].is_string()) m.description = j["description"].get<std::string>();
    m.playedMs = IntOr(j, "playedMs", 0);
    m.updatedMs = IntOr(j, "updatedMs", 0);
    m.exists = true;
    return m;
}

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

GameServices::GameServices(engine::Engine& engine) : engine_(engine) {}

OnlineServices& GameServices::online() { return engine_.Service<OnlineServices>(); }

const std::string& GameServices::PlayerId() const {
    static const std::string kNone;
    auto* o = engine_.FindService<OnlineServices>();
    return o ? o->PlayerId() : kNone;
}

engine::Task<Result<std::string>> GameServices::SignIn(bool interactive) {
    OnlineServices& o = online();
    if (!interactive && o.IsSignedIn()) co_return o.PlayerId();
    auto r = co_await o.SignInAnonymously();
    if (!r) {
        const ServiceError& e = r.error();
        int reason = e.reason == kAuthUnreachable ? kGamesUnreachable : kGamesUnauthorized;
        co_return ServiceError{kGames, reason, "sign-in failed: " + e.message};
    }
    co_return r.value();
}

engine::Task<Result<ScoreSubmission>> GameServices::SubmitScore(std::string board, int64_t score) {
    if (!IsName(board)) co_return BadName("leaderboard", board);
    if (score < 0 || score > kMaxScore)
        co_return ServiceError{kGames, kGamesInvalidRequest, "score " + std::to_string(score) + " is out of range"};
    std::string body = Dump(json{{"score", score}});  // kept out of the awaited expression (compiler bug)
    auto r = co_await online().Request(kGames, "POST", "/v1/games/leaderboards/" + board + "/scores", std::move(body));
    if (!r) co_return r.error();
    const json& j = r.value();
    if (!j.contains("score") || !j["score"].is_number_integer()) co_return BadAnswer();
    co_return ScoreSubmission{j["score"].get<int64_t>(), j.value("improved", false), IntOr(j, "rank", 0)};
}

engine::Task<Result<LeaderboardPage>> GameServices::LoadScores(std::string board, LeaderboardStart start, int rows,
                                                               int offset) {
    if (!IsName(board)) co_return BadName("leaderboard", board);
    if (rows < 1 || offset < 0)
        co_return ServiceError{kGames, kGamesInvalidRequest, "rows must be at least 1 and offset at least 0"};
    std::string query = std::string("?start=") + (start == LeaderboardStart::PlayerCentered ? "player" : "top") +
                        "&rows=" + std::to_string(rows) + "&offset=" + std::to_string(offset);
    auto r = co_await online().Request(kGames, "GET", "/v1/games/leaderboards/" + board + "/scores" + query, "");
    if (!r) co_return r.error();
    const json& j = r.value();
    if (!j.contains("entries") || !j["entries"].is_array()) co_return BadAnswer();
    const std::string& self = PlayerId();
    LeaderboardPage page;
    page.board = board;
    page.total = IntOr(j, "total", 0);
    if (j.contains("player")) page.player = ReadEntry(j["player"], self);
    for (const json& e : j["entries"])
        if (auto entry = ReadEntry(e, self)) page.entries.push_back(*entry);
    co_return page;
}

engine::Task<Result<std::vector<SavedGameMetadata>>> GameServices::ListSavedGames() {
    auto r = co_await online().Request(kGames, "GET", "/v1/games/saves", "");
    if (!r) co_return r.error();
    const json& j = r.value();
    if (!j.contains("savedGames") || !j["savedGames"].is_array()) co_return BadAnswer();
    std::vector<SavedGameMetadata> out;
    for (const json& g : j["savedGames"])
        if (auto m = ReadMetadata(g)) out.push_back(*m);
    co_return out;
}

engine::Task<Result<SavedGameMetadata>> GameServices::OpenSavedGame(std::string name) {
    if (!IsName(name)) co_return BadName("saved game", name);
    auto r = co_await online().Request(kGames, "GET", "/v1/games/saves/" + name, "");
    if (!r) {
        // Opening a saved game that was never written gives an empty one, as a new file would.
        if (r.error().reason == kGamesNotFound) co_return SavedGameMetadata{name, "", 0, 0, false};
        co_return r.error();
    }
    auto m = ReadMetadata(r.value());
    if (!m) co_return BadAnswer();
    co_return *m;
}

engine::Task<Result<std::string>> GameServices::ReadSavedGame(SavedGameMetadata game) {
    if (!IsName(game.name)) co_return BadName("saved game", game.name);
    if (!game.exists) co_return std::string();
    auto r = co_await online().Request(kGames, "GET", "/v1/games/saves/" + game.name + "/data", "");
    if (!r) {
        if (r.error().reason == kGamesNotFound) co_return std::string();  // deleted since it was opened
        co_return r.error();
    }
    const json& j = r.value();
    if (!j.contains("data") || !j["data"].is_string()) co_return BadAnswer();
    co_return j["data"].get<std::string>();
}

engine::Task<Result<SavedGameMetadata>> GameServices::CommitSavedGame(SavedGameMetadata game, std::string data,
                                                                      int64_t playedMs, std::string description) {
    if (!IsName(game.name)) co_return BadName("saved game", game.name);
    std::string body = Dump(json{{"data", data}, {"playedMs", std::max<int64_t>(0, playedMs)}, {"description", description}});
    auto r = co_await online().Request(kGames, "PUT", "/v1/games/saves/" + game.name, std::move(body));
    if (!r) co_return r.error();
    auto m = ReadMetadata(r.value());
    if (!m) co_return BadAnswer();
    co_return *m;
}

engine::Task<Result<Done>> GameServices::DeleteSavedGame(std::string name) {
    if (!IsName(name)) co_return BadName("saved game", name);
    auto r = co_await online().Request(kGames, "DELETE", "/v1/games/saves/" + name, "");
    if (!r) co_return r.error();
    co_return Done{};
}

}  // namespace online
