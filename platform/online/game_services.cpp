/*
 * Turns leaderboard and saved-game calls into HTTP requests sent through OnlineServices, and its
 * answers into typed results. Each request method that takes a name checks it before building a
 * path, awaits the request, passes a request error on and, where it expects a body, parses it with
 * a reader from wire_json. A body the reader cannot parse becomes kGamesInternal. The object holds
 * just the engine reference; the player id and session stay in OnlineServices. Arguments are taken
 * by value because a coroutine outlives the caller's expression while it is suspended.
 */
#include "platform/online/game_services.h"

#include "platform/engine/engine.h"
#include "platform/online/online_services.h"
#include "platform/online/reasons.h"
#include "platform/online/wire_json.h"

namespace online {

using nlohmann::json;

namespace {

constexpr ServiceKind kGames = ServiceKind::GameServices;
// 2^53 - 1 = 9007199254740991, the largest whole number up to which a JSON reader using doubles
// keeps every integer exact; a larger score could come back changed.
constexpr int64_t kMaxScore = (int64_t(1) << 53) - 1;

// Board and saved-game names as the server accepts them; they go into the path unescaped.
bool IsName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    // Both pass the character test, but as path segments they mean the current and the parent
    // directory and would point the request at another route.
    return s != "." && s != "..";
}

ServiceError BadName(const std::string& what, const std::string& name) {
    return ServiceError{kGames, kGamesInvalidRequest,
                        what + " \"" + name + "\" must be 1..64 characters of A-Z a-z 0-9 _ - ."};
}

ServiceError BadAnswer() { return ServiceError{kGames, kGamesInternal, "unexpected answer from the server"}; }

// Compact JSON. Invalid UTF-8 in a string is replaced with U+FFFD; the default handler would throw
// from dump, and these tasks report failures as results.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

GameServices::GameServices(engine::Engine& engine) : engine_(engine) {}

OnlineServices& GameServices::online() { return engine_.Service<OnlineServices>(); }

// Looks the online service up without requiring it, so asking for the id works before that service
// exists. The empty text is static because a reference to it is returned.
const std::string& GameServices::PlayerId() const {
    static const std::string kNone;
    auto* o = engine_.FindService<OnlineServices>();
    return o ? o->PlayerId() : kNone;
}

// Silent sign-in with a live session answers from memory, with no request. In every other case the
// result of SignInAnonymously decides.
engine::Task<Result<std::string>> GameServices::SignIn(bool interactive) {
    OnlineServices& o = online();
    if (!interactive && o.IsSignedIn()) co_return o.PlayerId();
    auto r = co_await o.SignInAnonymously();
    if (!r) {
        const ServiceError& e = r.error();
        // Authentication reasons are folded into two game-service ones: an unreachable server
        // stays distinguishable, so a caller can retry later, and every other failure counts as
        // unauthorized.
        int reason = e.reason == kAuthUnreachable ? kGamesUnreachable : kGamesUnauthorized;
        co_return ServiceError{kGames, reason, "sign-in failed: " + e.message};
    }
    co_return r.value();
}

engine::Task<Result<ScoreSubmission>> GameServices::SubmitScore(std::string board, int64_t score) {
    if (!IsName(board)) co_return BadName("leaderboard", board);
    // Zero is accepted. Out-of-range scores are answered here, before any request is made.
    if (score < 0 || score > kMaxScore)
        co_return ServiceError{kGames, kGamesInvalidRequest, "score " + std::to_string(score) + " is out of range"};
    std::string body = Dump(json{{"score", score}});  // kept out of the awaited expression (compiler bug)
    auto r = co_await online().Request(kGames, "POST", "/v1/games/leaderboards/" + board + "/scores", std::move(body));
    if (!r) co_return r.error();
    auto sent = ReadScoreSubmission(r.value());
    if (!sent) co_return BadAnswer();
    co_return *sent;
}

engine::Task<Result<LeaderboardPage>> GameServices::LoadScores(std::string board, LeaderboardStart start, int rows,
                                                               int offset) {
    if (!IsName(board)) co_return BadName("leaderboard", board);
    if (rows < 1 || offset < 0)
        co_return ServiceError{kGames, kGamesInvalidRequest, "rows must be at least 1 and offset at least 0"};
    // For example PlayerCentered with 10 rows and offset 0 gives "?start=player&rows=10&offset=0".
    // The values need no escaping: two fixed words and two integers.
    std::string query = std::string("?start=") + (start == LeaderboardStart::PlayerCentered ? "player" : "top") +
                        "&rows=" + std::to_string(rows) + "&offset=" + std::to_string(offset);
    auto r = co_await online().Request(kGames, "GET", "/v1/games/leaderboards/" + board + "/scores" + query, "");
    if (!r) co_return r.error();
    // The reader is given the board and the player id as well as the body. The id is fetched after
    // the await, so it is the one current when the answer is read.
    auto page = ReadLeaderboardPage(r.value(), board, PlayerId());
    if (!page) co_return BadAnswer();
    co_return std::move(*page);
}

engine::Task<Result<std::vector<SavedGameMetadata>>> GameServices::ListSavedGames() {
    auto r = co_await online().Request(kGames, "GET", "/v1/games/saves", "");
    if (!r) co_return r.error();
    auto games = ReadSavedGames(r.value());
    if (!games) co_return BadAnswer();
    co_return std::move(*games);
}

engine::Task<Result<SavedGameMetadata>> GameServices::OpenSavedGame(std::string name) {
    if (!IsName(name)) co_return BadName("saved game", name);
    auto r = co_await online().Request(kGames, "GET", "/v1/games/saves/" + name, "");
    if (!r) {
        // Opening a saved game that was never written gives an empty one, as a new file would.
        if (r.error().reason == kGamesNotFound) co_return SavedGameMetadata{name, "", 0, 0, false};
        co_return r.error();
    }
    auto m = ReadSavedGameMetadata(r.value());
    if (!m) co_return BadAnswer();
    co_return *m;
}

engine::Task<Result<std::string>> GameServices::ReadSavedGame(SavedGameMetadata game) {
    if (!IsName(game.name)) co_return BadName("saved game", game.name);
    // Metadata from OpenSavedGame for a game never written has exists = false, so the empty text
    // is answered without a request.
    if (!game.exists) co_return std::string();
    auto r = co_await online().Request(kGames, "GET", "/v1/games/saves/" + game.name + "/data", "");
    if (!r) {
        if (r.error().reason == kGamesNotFound) co_return std::string();  // deleted since it was opened
        co_return r.error();
    }
    auto data = ReadSavedGameData(r.value());
    if (!data) co_return BadAnswer();
    co_return std::move(*data);
}

engine::Task<Result<SavedGameMetadata>> GameServices::CommitSavedGame(SavedGameMetadata game, std::string data,
                                                                      int64_t playedMs, std::string description) {
    if (!IsName(game.name)) co_return BadName("saved game", game.name);
    // A negative play time is sent as 0, so -5 becomes 0. The body is built before the await, as
    // in SubmitScore.
    std::string body = Dump(json{{"data", data}, {"playedMs", std::max<int64_t>(0, playedMs)}, {"description", description}});
    auto r = co_await online().Request(kGames, "PUT", "/v1/games/saves/" + game.name, std::move(body));
    if (!r) co_return r.error();
    auto m = ReadSavedGameMetadata(r.value());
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
