// The game's client of snowvault-server's game services: sign-in, leaderboards and saved games,
// as engine tasks over the online client (same server URL, same device secret and token). One
// per engine (a service):
//
//   auto& games = engine::Engine::Current().Service<online::GameServices>();
//   auto sent = co_await games.SubmitScore("snowvault_high_score", 42);
//
// Every task resumes on the engine's main thread and never throws; failures are ServiceError
// with ServiceKind::GameServices and a 17xxx reason (platform/online/reasons.h), 17503 when the
// server did not answer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/task.h"
#include "platform/online/result.h"

namespace engine {
class Engine;
}

namespace online {

class OnlineServices;

struct LeaderboardEntry {
    int64_t rank = 0;  // 1-based
    std::string playerId;
    int64_t score = 0;
    bool isSelf = false;  // the signed-in player's row
};

struct LeaderboardPage {
    std::string board;
    int64_t total = 0;                       // players on the board
    std::optional<LeaderboardEntry> player;  // the signed-in player's row, when on the board
    std::vector<LeaderboardEntry> entries;
};

enum class LeaderboardStart { TopScores, PlayerCentered };

struct ScoreSubmission {
    int64_t best = 0;  // the player's kept score after the call
    bool improved = false;
    int64_t rank = 0;
};

struct SavedGameMetadata {
    std::string name;
    std::string description;
    int64_t playedMs = 0;
    int64_t updatedMs = 0;
    bool exists = false;  // false: opened but never written (no content yet)
};

class GameServices {
public:
    explicit GameServices(engine::Engine& engine);

    // Signs in with the device's anonymous identity; answers the player id. `interactive` always
    // asks the server; a silent sign-in reuses a live session of the online client.
    engine::Task<Result<std::string>> SignIn(bool interactive);
    // The signed-in player id; empty before the first sign-in.
    const std::string& PlayerId() const;

    // Keeps `score` (a whole number >= 0) as the player's score on `board` when it is the best.
    engine::Task<Result<ScoreSubmission>> SubmitScore(std::string board, int64_t score);
    // `rows` rows of `board` from the top (from rank `offset + 1`) or centred on the player.
    engine::Task<Result<LeaderboardPage>> LoadScores(std::string board, LeaderboardStart start, int rows,
                                                     int offset = 0);

    // The player's saved games, most recently written first.
    engine::Task<Result<std::vector<SavedGameMetadata>>> ListSavedGames();
    // Opens `name`: its metadata, or exists = false for a saved game never written.
    engine::Task<Result<SavedGameMetadata>> OpenSavedGame(std::string name);
    // The text of an opened saved game (empty for one never written).
    engine::Task<Result<std::string>> ReadSavedGame(SavedGameMetadata game);
    // Writes the whole text with its metadata; answers the new metadata.
    engine::Task<Result<SavedGameMetadata>> CommitSavedGame(SavedGameMetadata game, std::string data, int64_t playedMs,
                                                            std::string description);
    engine::Task<Result<Done>> DeleteSavedGame(std::string name);

private:
    OnlineServices& online();
    engine::Engine& engine_;
};

}  // namespace online
