// The game services' routes: leaderboards and saved games (see server/api.h for the table). The
// caller is always the token's player; a board or saved-game name is 1..64 characters of
// A-Z a-z 0-9 _ - . and a score a whole number from 0 to 2^53 - 1 (exact in every JSON reader).
#include <charconv>

#include "platform/online/reasons.h"
#include "server/api.h"
#include "server/http_util.h"
#include "server/text_rules.h"

namespace server::api {

using nlohmann::json;
using namespace online;

namespace {

// The parentheses make the name available as req.matches[1]. The character set has no slash, so a
// path ending in "/data" can't match the plain saved-game route.
constexpr const char* kName = "([A-Za-z0-9_.-]{1,64})";
constexpr int64_t kMaxScore = (int64_t(1) << 53) - 1;
// A hundred years of 365 days. The first factor is 64-bit so that the whole product is: the
// seconds alone, 3,153,600,000, would not fit a 32-bit int.
constexpr int64_t kMaxPlayedMs = int64_t(100) * 365 * 24 * 3600 * 1000;
constexpr size_t kMaxDescriptionBytes = 256;
constexpr int64_t kDefaultRows = 10;

using Handler = std::function<void(const std::string& caller, const httplib::Request&, httplib::Response&)>;

// Wraps a route's handler in the steps every game route shares: Guard around everything, then
// Begin to find the caller. Without a caller, h never runs. The returned lambda outlives this
// call, so it copies ctx and h; op is copied only as a pointer, so pass a string literal.
httplib::Server::Handler Games(std::shared_ptr<ApiContext> ctx, const char* op, Handler h) {
    return [ctx, op, h](const httplib::Request& req, httplib::Response& res) {
        Guard(res, kGamesInternal, [&] {
            auto caller = Begin(*ctx, req, res, op, kGamesUnauthorized, kGamesRateLimited);
            if (caller) h(*caller, req, res);
        });
    };
}

// An absent parameter gives the fallback as it stands, without a range check, so callers must pass
// one that is in range. An empty result means the parameter was there but malformed or outside
// min..max.
std::optional<int64_t> QueryInt(const httplib::Request& req, const char* key, int64_t fallback, int64_t min,
                                int64_t max) {
    if (!req.has_param(key)) return fallback;
    std::string text = req.get_param_value(key);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it can't use, so the end test is what refuses
    // "12abc". A leading space or plus sign fails too, while "-1" parses and is then refused by a
    // minimum of 0.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

json EntryJson(const ScoreEntry& e) {
    return json{{"rank", e.rank}, {"playerId", e.playerId}, {"score", e.score}, {"updatedMs", e.updatedMs}};
}

// Shared by the list, open and commit routes, so a saved game looks the same in each. The text
// itself is left out and only its size given; clients fetch it from the "/data" route.
json InfoJson(const SavedGameInfo& g) {
    return json{{"name", g.name},
                {"description", g.description},
                {"playedMs", g.playedMs},
                {"updatedMs", g.updatedMs},
                {"bytes", g.bytes}};
}

struct Commit {
    std::string data;
    int64_t playedMs = 0;
    std::string description;
};

// Checks the body field by field and returns the first failure, so the store is reached only with
// values that passed. Settings come from the caller, which keeps the size limit and the later
// count limit from one snapshot.
Result<Commit> ParseCommitBody(const std::string& body, const Settings& s) {
    auto parsed = ParseObject(body, kGamesInvalidRequest);
    if (!parsed.ok()) return parsed.failure();
    const json& b = parsed.value();
    if (auto bad = OnlyKeys(b, {"data", "playedMs", "description"}, kGamesInvalidRequest)) return *bad;
    auto data = StringField(b, "data", kGamesInvalidRequest);
    if (!data.ok()) return data.failure();
    // Compares the extracted field, not the raw request body; a text of exactly the limit is
    // accepted.
    if (data.value().size() > s.maxSavedGameBytes)
        return Fail(kGamesLimitExceeded, "\"data\" is longer than " + std::to_string(s.maxSavedGameBytes) + " bytes");
    auto played = OptionalIntField(b, "playedMs", 0, kMaxPlayedMs, kGamesInvalidRequest);
    if (!played.ok()) return played.failure();
    auto description = OptionalStringField(b, "description", kGamesInvalidRequest);
    if (!description.ok()) return description.failure();
    // A missing description and an empty one both become "", which skips the display-text check.
    std::string d = description.value().value_or("");
    if (!d.empty() && !IsValidDisplayText(d, kMaxDescriptionBytes))
        return Fail(kGamesInvalidRequest, "\"description\" must be at most " + std::to_string(kMaxDescriptionBytes) +
                                              " bytes without control characters");
    // Omitted fields turn into 0 and "", and the store overwrites every column. Committing only
    // "data" over an existing save therefore resets its played time and description.
    return Commit{data.value(), played.value().value_or(0), d};
}

}  // namespace

void RegisterGameRoutes(Routes& http, std::shared_ptr<ApiContext> ctx) {
    const std::string board = std::string("/v1/games/leaderboards/") + kName + "/scores";
    const std::string save = std::string("/v1/games/saves/") + kName;

    http.Post(board, Games(ctx, "submitScore", [ctx](const std::string& caller, const httplib::Request& req,
                                                     httplib::Response& res) {
        auto parsed = ParseObject(req.body, kGamesInvalidRequest);
        if (!parsed.ok()) return SendFailure(res, parsed.failure());
        // The body may carry nothing but the score; the player comes from the token and the board
        // from the path.
        if (auto bad = OnlyKeys(parsed.value(), {"score"}, kGamesInvalidRequest)) return SendFailure(res, *bad);
        auto score = IntField(parsed.value(), "score", 0, kMaxScore, kGamesInvalidRequest);
        if (!score.ok()) return SendFailure(res, score.failure());
        std::string id = req.matches[1];
        auto r = ctx->games->SubmitScore(caller, id, score.value());
        if (!r.ok()) return SendFailure(res, r.failure());
        // "score" is the kept best, which may differ from the one sent: submitting 50 with 80 on
        // the board answers 80 with "improved" false.
        SendJson(res, 200, json{{"board", id}, {"score", r.value().score}, {"improved", r.value().improved},
                                {"rank", r.value().rank}});
    }));

    http.Get(board, Games(ctx, "loadScores", [ctx](const std::string& caller, const httplib::Request& req,
                                                   httplib::Response& res) {
        std::string start = req.has_param("start") ? req.get_param_value("start") : "top";
        if (start != "top" && start != "player")
            return SendFailure(res, Fail(kGamesInvalidRequest, "\"start\" must be \"top\" or \"player\""));
        // Read once, so the default, the range check and the error message agree even if the
        // settings change meanwhile.
        int64_t maxRows = int64_t(ctx->settings->Get().maxScoresPage);
        // The min keeps the default legal when the page limit is below 10: with a limit of 5, a
        // request without "rows" gets 5. QueryInt would not catch a fallback that is too large.
        auto rows = QueryInt(req, "rows", std::min(kDefaultRows, maxRows), 1, maxRows);
        if (!rows) return SendFailure(res, Fail(kGamesInvalidRequest, "\"rows\" must be 1.." + std::to_string(maxRows)));
        // Validated for both values of "start", though the store works out its own offset when
        // "start" is "player".
        auto offset = QueryInt(req, "offset", 0, 0, 1000000000);
        if (!offset) return SendFailure(res, Fail(kGamesInvalidRequest, "\"offset\" must be 0..1000000000"));
        std::string id = req.matches[1];
        auto r = ctx->games->LoadScores(caller, id, start == "player", *rows, *offset);
        if (!r.ok()) return SendFailure(res, r.failure());
        json entries = json::array();
        for (const auto& e : r.value().entries) entries.push_back(EntryJson(e));
        // "player" is present in every successful answer, as null when the caller has no score on
        // this board. It does not depend on whether the caller's row falls within the returned
        // page.
        SendJson(res, 200, json{{"board", id},
                                {"total", r.value().total},
                                {"player", r.value().player ? EntryJson(*r.value().player) : json(nullptr)},
                                {"entries", entries}});
    }));

    http.Get("/v1/games/saves", Games(ctx, "listSavedGames", [ctx](const std::string& caller, const httplib::Request&,
                                                                   httplib::Response& res) {
        auto r = ctx->games->ListSavedGames(caller);
        if (!r.ok()) return SendFailure(res, r.failure());
        json list = json::array();
        for (const auto& g : r.value()) list.push_back(InfoJson(g));
        SendJson(res, 200, json{{"savedGames", list}});
    }));

    http.Get(save, Games(ctx, "openSavedGame", [ctx](const std::string& caller, const httplib::Request& req,
                                                     httplib::Response& res) {
        auto r = ctx->games->SavedGameMetadata(caller, req.matches[1]);
        if (!r.ok()) return SendFailure(res, r.failure());
        SendJson(res, 200, InfoJson(r.value()));
    }));

    // Separate from the metadata route, so that a client can look at a save's details without
    // downloading its text.
    http.Get(save + "/data", Games(ctx, "readSavedGame", [ctx](const std::string& caller, const httplib::Request& req,
                                                               httplib::Response& res) {
        std::string name = req.matches[1];
        auto r = ctx->games->SavedGameData(caller, name);
        if (!r.ok()) return SendFailure(res, r.failure());
        SendJson(res, 200, json{{"name", name}, {"data", r.value()}});
    }));

    http.Put(save, Games(ctx, "commitSavedGame", [ctx](const std::string& caller, const httplib::Request& req,
                                                       httplib::Response& res) {
        // One snapshot supplies both limits used here: the byte size checked while parsing and the
        // number of games checked by the store.
        Settings s = ctx->settings->Get();
        auto c = ParseCommitBody(req.body, s);
        if (!c.ok()) return SendFailure(res, c.failure());
        auto r = ctx->games->CommitSavedGame(caller, req.matches[1], c.value().data, c.value().playedMs,
                                             c.value().description, s.maxSavedGames);
        if (!r.ok()) return SendFailure(res, r.failure());
        SendJson(res, 200, InfoJson(r.value()));
    }));

    http.Delete(save, Games(ctx, "deleteSavedGame", [ctx](const std::string& caller, const httplib::Request& req,
                                                          httplib::Response& res) {
        // A Status is set on failure and empty on success, the reverse of testing a Result with
        // ok().
        if (auto f = ctx->games->DeleteSavedGame(caller, req.matches[1])) return SendFailure(res, *f);
        SendJson(res, 200, json::object());
    }));
}

}  // namespace server::api
