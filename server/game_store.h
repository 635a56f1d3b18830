// Game services on the server's SQLite database: leaderboards (one best score per player and
// board) and saved games (named texts per player). Callers have checked names and sizes; every
// storage failure comes back as 17500 and is logged, never thrown.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/clock.h"
#include "server/failure.h"
#include "server/log.h"

struct sqlite3;

namespace server {

// One row of a board. Rows are ordered by score (highest first), then by who reached it first.
struct ScoreEntry {
    int64_t rank = 0;  // 1-based
    std::string playerId;
    int64_t score = 0;
    int64_t updatedMs = 0;  // when the kept score was reached
};

struct ScoreSubmitted {
    int64_t score = 0;      // the player's kept (best) score after the call
    bool improved = false;  // the submitted score replaced the kept one
    int64_t rank = 0;
};

struct ScorePage {
    int64_t total = 0;                // players on the board
    std::optional<ScoreEntry> player;  // the caller's row, if the caller is on the board
    std::vector<ScoreEntry> entries;
};

struct SavedGameInfo {
    std::string name;
    std::string description;
    int64_t playedMs = 0;
    int64_t updatedMs = 0;
    int64_t bytes = 0;  // length of the stored text
};

class GameStore {
public:
    // `db` belongs to the server's Storage and outlives every call made here.
    GameStore(sqlite3* db, std::shared_ptr<const Clock> clock, std::shared_ptr<Logger> log);

    // Keeps `score` when the player has none on `board` or it beats the kept one.
    Result<ScoreSubmitted> SubmitScore(const std::string& player, const std::string& board, int64_t score);
    // `rows` rows from rank `offset + 1`, or (aroundPlayer) centred on the caller's row; a caller
    // who is not on the board gets the top rows.
    Result<ScorePage> LoadScores(const std::string& player, const std::string& board, bool aroundPlayer, int64_t rows,
                                 int64_t offset);

    // The player's saved games, most recently written first.
    Result<std::vector<SavedGameInfo>> ListSavedGames(const std::string& player);
    // 17001 when the player has no saved game of that name.
    Result<SavedGameInfo> SavedGameMetadata(const std::string& player, const std::string& name);
    Result<std::string> SavedGameData(const std::string& player, const std::string& name);
    // Creates or replaces the saved game; a new one beyond `maxGames` is 17413.
    Result<SavedGameInfo> CommitSavedGame(const std::string& player, const std::string& name, const std::string& data,
                                          int64_t playedMs, const std::string& description, size_t maxGames);
    // 17001 when there is none.
    Status DeleteSavedGame(const std::string& player, const std::string& name);

private:
    Failure StorageFailure(const char* what);
    std::optional<ScoreEntry> Row(const std::string& player, const std::string& board, bool& failed);
    int64_t RankOf(const std::string& board, const ScoreEntry& e, bool& failed);

    sqlite3* db_;
    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<Logger> log_;
    std::mutex mutex_;  // one caller at a time: reads and their writes stay consistent
};

}  // namespace server
