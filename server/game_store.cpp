/*
 * Runs the leaderboard and saved-game queries on one SQLite connection. Each public method locks
 * the mutex for its whole duration, so a read and the write that depends on it can't interleave
 * with another call on this store. Scores go through Row, which finds a player's entry and asks
 * RankOf for its place; ranks are computed on demand, not stored. SQLite errors pass through
 * StorageFailure, which logs the detail and returns a general message.
 */
#include "server/game_store.h"

#include <sqlite3.h>

#include "platform/online/reasons.h"

namespace server {

using namespace online;

namespace {

// A prepared statement that finalizes itself.
class Stmt {
public:
    // If preparing fails, st_ stays null, which sqlite3_finalize accepts, and ok_ stays false, so
    // Bind and Step never touch the statement.
    Stmt(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return ok_; }
    // Returns itself for chaining. One failed bind keeps ok_ false, so checking Step's result is
    // enough. SQLITE_TRANSIENT makes SQLite copy the text, so the argument need not outlive the
    // call.
    Stmt& Bind(int i, const std::string& s) {
        ok_ = ok_ && sqlite3_bind_text(st_, i, s.data(), int(s.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Stmt& Bind(int i, int64_t v) {
        ok_ = ok_ && sqlite3_bind_int64(st_, i, v) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE, or an error code (also when preparing or binding failed).
    int Step() { return ok_ ? sqlite3_step(st_) : SQLITE_ERROR; }
    // Columns count from 0, while Bind's parameters count from 1. Read columns only after Step has
    // returned SQLITE_ROW.
    int64_t Int(int col) { return sqlite3_column_int64(st_, col); }
    std::string Text(int col) {
        // The text is fetched before its length, since fetching may convert the value and the byte
        // count must describe the converted form. Using the count keeps embedded zero bytes; SQL
        // NULL reads as an empty string.
        const unsigned char* p = sqlite3_column_text(st_, col);
        int n = sqlite3_column_bytes(st_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(n)) : std::string();
    }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

// Must stay in step with the comparison in RankOf, or listed ranks and a player's own rank would
// disagree. The player id settles equal scores reached in the same millisecond, so the order is
// total and pages don't overlap on an unchanged board.
constexpr const char* kOrder = " ORDER BY score DESC, updated_ms ASC, player_id ASC ";

}  // namespace

GameStore::GameStore(sqlite3* db, std::shared_ptr<const Clock> clock, std::shared_ptr<Logger> log)
    : db_(db), clock_(std::move(clock)), log_(std::move(log)) {}

// Call it right after the failing step, before any other use of the connection, because
// sqlite3_errmsg describes the most recent call. Only `what` reaches the client; SQLite's own text
// stays in the log.
Failure GameStore::StorageFailure(const char* what) {
    log_->Error(std::string("game services: ") + what + " failed: " + sqlite3_errmsg(db_));
    return Fail(kGamesInternal, std::string("storage error while ") + what);
}

// An empty result with `failed` untouched means the player is not on the board. Test `failed`
// first: if only the ranking fails, an entry with rank 0 still comes back. The flag is set but
// never cleared here. The caller must already hold mutex_, which can't be locked twice by one
// thread.
std::optional<ScoreEntry> GameStore::Row(const std::string& player, const std::string& board, bool& failed) {
    Stmt q(db_, "SELECT score, updated_ms FROM leaderboard_scores WHERE board = ?1 AND player_id = ?2;");
    q.Bind(1, board).Bind(2, player);
    int rc = q.Step();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        failed = true;
        return std::nullopt;
    }
    ScoreEntry e;
    e.playerId = player;
    e.score = q.Int(0);
    e.updatedMs = q.Int(1);
    e.rank = RankOf(board, e, failed);
    return e;
}

// Counts the rows ahead of `e` and adds one. With 90, 80 reached at time 100 and 80 reached at
// time 200, the last has two rows ahead and ranks 3.
int64_t GameStore::RankOf(const std::string& board, const ScoreEntry& e, bool& failed) {
    Stmt q(db_,
           "SELECT COUNT(*) FROM leaderboard_scores WHERE board = ?1 AND (score > ?2 OR (score = ?2 AND "
           "(updated_ms < ?3 OR (updated_ms = ?3 AND player_id < ?4))));");
    q.Bind(1, board).Bind(2, e.score).Bind(3, e.updatedMs).Bind(4, e.playerId);
    if (q.Step() != SQLITE_ROW) {
        failed = true;
        return 0;
    }
    return q.Int(0) + 1;
}

Result<ScoreSubmitted> GameStore::SubmitScore(const std::string& player, const std::string& board, int64_t score) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool failed = false;
    std::optional<ScoreEntry> kept = Row(player, board, failed);
    if (failed) return StorageFailure("reading a score");
    ScoreSubmitted out;
    // Strictly greater, so repeating one's best writes nothing and keeps the earlier time, and
    // with it the place among equal scores.
    if (!kept || score > kept->score) {
        Stmt w(db_,
               "INSERT INTO leaderboard_scores (board, player_id, score, updated_ms) VALUES (?1, ?2, ?3, ?4) "
               "ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, updated_ms = excluded.updated_ms;");
        w.Bind(1, board).Bind(2, player).Bind(3, score).Bind(4, clock_->NowMs());
        if (w.Step() != SQLITE_DONE) return StorageFailure("writing a score");
        out.improved = true;
        // Read again because the new score changes the rank as well; a row missing just after its
        // write counts as a storage failure.
        kept = Row(player, board, failed);
        if (failed || !kept) return StorageFailure("reading a score");
    }
    out.score = kept->score;
    out.rank = kept->rank;
    return out;
}

Result<ScorePage> GameStore::LoadScores(const std::string& player, const std::string& board, bool aroundPlayer,
                                        int64_t rows, int64_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    ScorePage page;
    bool failed = false;
    {
        Stmt q(db_, "SELECT COUNT(*) FROM leaderboard_scores WHERE board = ?1;");
        q.Bind(1, board);
        if (q.Step() != SQLITE_ROW) return StorageFailure("counting scores");
        page.total = q.Int(0);
    }
    page.player = Row(player, board, failed);
    if (failed) return StorageFailure("reading a score");
    // Puts the caller in the middle: rank 10 with 5 rows gives 9 - 2 = 7, so ranks 8 to 12. With
    // an even count the extra row falls below the caller. Near the top the offset stops at 0.
    if (aroundPlayer) offset = page.player ? std::max<int64_t>(0, page.player->rank - 1 - (rows - 1) / 2) : 0;
    // Slides the window up at the end of the board so the page stays full: with 11 players, offset
    // 7 and 5 rows becomes offset 6, ranks 7 to 11. A board shorter than the page starts at 0.
    if (aroundPlayer && offset + rows > page.total) offset = std::max<int64_t>(0, page.total - rows);
    // The joined string is a temporary that lasts until the constructor returns; that suffices, as
    // sqlite3_prepare_v2 keeps its own copy of the SQL.
    Stmt q(db_, (std::string("SELECT player_id, score, updated_ms FROM leaderboard_scores WHERE board = ?1") + kOrder +
                 "LIMIT ?2 OFFSET ?3;")
                    .c_str());
    q.Bind(1, board).Bind(2, rows).Bind(3, offset);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        // The rank follows from the position, without a query per row: at offset 20 the first row
        // is 21. This relies on kOrder matching RankOf.
        ScoreEntry e{offset + int64_t(page.entries.size()) + 1, q.Text(0), q.Int(1), q.Int(2)};
        page.entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) return StorageFailure("listing scores");
    return page;
}

Result<std::vector<SavedGameInfo>> GameStore::ListSavedGames(const std::string& player) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The cast makes length() count bytes; on text it counts characters, so "é" would be 1 instead
    // of 2. This matches the data.size() that CommitSavedGame reports.
    Stmt q(db_,
           "SELECT name, description, played_ms, updated_ms, length(CAST(data AS BLOB)) FROM saved_games "
           "WHERE player_id = ?1 ORDER BY updated_ms DESC, name ASC;");
    q.Bind(1, player);
    std::vector<SavedGameInfo> out;
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) out.push_back({q.Text(0), q.Text(1), q.Int(2), q.Int(3), q.Int(4)});
    if (rc != SQLITE_DONE) return StorageFailure("listing saved games");
    return out;
}

Result<SavedGameInfo> GameStore::SavedGameMetadata(const std::string& player, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt q(db_,
           "SELECT description, played_ms, updated_ms, length(CAST(data AS BLOB)) FROM saved_games "
           "WHERE player_id = ?1 AND name = ?2;");
    q.Bind(1, player).Bind(2, name);
    int rc = q.Step();
    // SQLITE_DONE on the first step means no row matched, which is an ordinary "not found" and
    // isn't logged.
    if (rc == SQLITE_DONE) return Fail(kGamesNotFound, "no saved game named \"" + name + "\"");
    if (rc != SQLITE_ROW) return StorageFailure("reading a saved game");
    return SavedGameInfo{name, q.Text(0), q.Int(1), q.Int(2), q.Int(3)};
}

Result<std::string> GameStore::SavedGameData(const std::string& player, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt q(db_, "SELECT data FROM saved_games WHERE player_id = ?1 AND name = ?2;");
    q.Bind(1, player).Bind(2, name);
    int rc = q.Step();
    if (rc == SQLITE_DONE) return Fail(kGamesNotFound, "no saved game named \"" + name + "\"");
    if (rc != SQLITE_ROW) return StorageFailure("reading a saved game");
    return q.Text(0);
}

Result<SavedGameInfo> GameStore::CommitSavedGame(const std::string& player, const std::string& name,
                                                 const std::string& data, int64_t playedMs,
                                                 const std::string& description, size_t maxGames) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt exists(db_, "SELECT 1 FROM saved_games WHERE player_id = ?1 AND name = ?2;");
    exists.Bind(1, player).Bind(2, name);
    int rc = exists.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StorageFailure("reading a saved game");
    // The limit applies only to a new name, so a player who has reached it can still overwrite.
    // With maxGames 3 and three saves, replacing one works and a fourth name is refused. The lock
    // keeps the count valid until the insert below.
    if (rc == SQLITE_DONE) {
        Stmt count(db_, "SELECT COUNT(*) FROM saved_games WHERE player_id = ?1;");
        count.Bind(1, player);
        if (count.Step() != SQLITE_ROW) return StorageFailure("counting saved games");
        if (size_t(count.Int(0)) >= maxGames)
            return Fail(kGamesLimitExceeded, "a player keeps at most " + std::to_string(maxGames) + " saved games");
    }
    // Read once, so the time returned to the caller is the one stored.
    int64_t now = clock_->NowMs();
    Stmt w(db_,
           "INSERT INTO saved_games (player_id, name, data, played_ms, description, updated_ms) "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (player_id, name) DO UPDATE SET data = excluded.data, "
           "played_ms = excluded.played_ms, description = excluded.description, updated_ms = excluded.updated_ms;");
    w.Bind(1, player).Bind(2, name).Bind(3, data).Bind(4, playedMs).Bind(5, description).Bind(6, now);
    if (w.Step() != SQLITE_DONE) return StorageFailure("writing a saved game");
    return SavedGameInfo{name, description, playedMs, now, int64_t(data.size())};
}

Status GameStore::DeleteSavedGame(const std::string& player, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt d(db_, "DELETE FROM saved_games WHERE player_id = ?1 AND name = ?2;");
    d.Bind(1, player).Bind(2, name);
    if (d.Step() != SQLITE_DONE) return StorageFailure("deleting a saved game");
    // Deleting nothing is no error to SQLite, so the number of changed rows tells whether the save
    // existed. Read it directly after the delete, before another write on the connection replaces
    // it.
    if (sqlite3_changes(db_) == 0) return Fail(kGamesNotFound, "no saved game named \"" + name + "\"");
    return std::nullopt;
}

}  // namespace server
