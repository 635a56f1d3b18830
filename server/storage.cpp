/*
 * Opens the SQLite database, brings a new one up to the current schema and closes it when the
 * object dies. Open connects, switches files to WAL and then migrates; a failure in any of these
 * is logged and yields null, so callers get either a migrated database or nothing.
 */
#include "server/storage.h"

#include <sqlite3.h>

namespace server {

namespace {
constexpr int kSchemaVersion = 1;

constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS leaderboard_scores (
  board TEXT NOT NULL,
  player_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  updated_ms INTEGER NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE INDEX IF NOT EXISTS leaderboard_by_score ON leaderboard_scores (board, score DESC);
CREATE TABLE IF NOT EXISTS saved_games (
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  data BLOB NOT NULL,
  played_ms INTEGER NOT NULL,
  description TEXT NOT NULL,
  updated_ms INTEGER NOT NULL,
  PRIMARY KEY (player_id, name)
);
PRAGMA user_version = 1;
)sql";
}  // namespace

std::unique_ptr<Storage> Storage::Open(const std::string& path, std::shared_ptr<Logger> log) {
    std::string file = path.empty() ? ":memory:" : path;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails: it carries the error text
        // and still has to be closed. Closing a null handle does nothing.
        log->Error("storage: cannot open " + file + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // From here the object owns the connection, so the early returns below close it through the
    // destructor.
    std::unique_ptr<Storage> s(new Storage(db, log));
    if (file != ":memory:" && !s->Exec("PRAGMA journal_mode = WAL;")) return nullptr;
    if (!s->Migrate()) return nullptr;
    return s;
}

Storage::~Storage() { sqlite3_close(db_); }

bool Storage::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        log_->Error(std::string("storage: ") + (err ? err : "query failed"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool Storage::Migrate() {
    int v = schemaVersion();
    if (v > kSchemaVersion) {
        log_->Error("storage: database schema " + std::to_string(v) + " is newer than this server's " +
                    std::to_string(kSchemaVersion));
        return false;
    }
    if (v == kSchemaVersion) return true;
    // The script sets user_version inside the same transaction as the tables, so both land or
    // neither does. A new database reports 0 and takes this path. If a step fails, Open discards
    // the object, and closing the connection rolls the open transaction back.
    return Exec("BEGIN;") && Exec(kSchemaV1) && Exec("COMMIT;");
}

int Storage::schemaVersion() {
    sqlite3_stmt* st = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version;", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

bool Storage::HasTable(const std::string& name) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?;", -1, &st, nullptr) ==
        SQLITE_OK) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the name.
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

}  // namespace server
