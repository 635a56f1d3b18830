// The server's durable storage: one SQLite database (WAL) holding the leaderboard and the cloud
// saved games. Lobbies and relay allocations are live state and stay in memory.
//
// Schema (user_version 1):
//   leaderboard_scores(board TEXT, player_id TEXT, score INTEGER, updated_ms INTEGER,
//                      PRIMARY KEY(board, player_id))
//   saved_games(player_id TEXT, name TEXT, data BLOB, played_ms INTEGER, description TEXT,
//               updated_ms INTEGER, PRIMARY KEY(player_id, name))
#pragma once
#include <memory>
#include <string>

#include "server/log.h"

struct sqlite3;

namespace server {

class Storage {
public:
    // Opens (creating when missing) the database at `path`; ":memory:" or empty keeps it in
    // memory. Null (logged) when the file cannot be opened or migrated.
    static std::unique_ptr<Storage> Open(const std::string& path, std::shared_ptr<Logger> log);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // The schema version the database is at.
    int schemaVersion();
    // Whether a table of that name exists.
    bool HasTable(const std::string& name);
    // The open database, for the stores that keep their tables in it; owned by this object.
    sqlite3* handle() const { return db_; }

private:
    Storage(sqlite3* db, std::shared_ptr<Logger> log) : db_(db), log_(std::move(log)) {}
    bool Migrate();
    bool Exec(const char* sql);

    sqlite3* db_;
    std::shared_ptr<Logger> log_;
};

}  // namespace server
