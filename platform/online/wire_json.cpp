/*
 * Turns parsed JSON into typed client records, and data patches back into JSON. Small helpers read
 * one field or one nested value; the public readers check the outer object, copy fields through
 * those helpers and give up with nullopt at a required part that is missing or wrong. Many
 * optional texts and numbers fall back to an empty string or a default instead. Types are tested
 * before get, because get on the wrong type throws. Nothing is kept between calls.
 */
#include "platform/online/wire_json.h"

#include <sodium.h>

namespace online {

using nlohmann::json;

namespace {

// A missing key and a value of another type both read as an empty string, so a caller that
// requires the field must test for empty, as ReadLobby does with id.
std::string Str(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Unlike BoolOr, this does not refuse a wrong type: 7.5 or "7" gives the fallback, just as a
// missing key does.
int64_t IntOr(const json& j, const char* key, int64_t fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// An optional flag: absent is the fallback; present, it must be a boolean (nullopt otherwise).
std::optional<bool> BoolOr(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// The match is exact and case-sensitive. A missing visibility arrives as an empty string and is
// refused, so a data value must name its visibility.
std::optional<Visibility> ReadVisibility(const std::string& s) {
    if (s == "public") return Visibility::Public;
    if (s == "member") return Visibility::Member;
    if (s == "private") return Visibility::Private;
    return std::nullopt;
}

const char* VisibilityName(Visibility v) {
    return v == Visibility::Public ? "public" : v == Visibility::Private ? "private" : "member";
}

std::optional<DataObject> ReadValue(const json& v) {
    if (!v.is_object() || !v.contains("value") || !v["value"].is_string()) return std::nullopt;
    auto vis = ReadVisibility(Str(v, "visibility"));
    if (!vis) return std::nullopt;
    return DataObject{v["value"].get<std::string>(), *vis};
}

// One bad entry refuses the whole map, so a caller never works with part of the data.
std::optional<DataMap> ReadData(const json& j) {
    if (!j.is_object()) return std::nullopt;
    DataMap out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto v = ReadValue(*it);
        if (!v) return std::nullopt;
        out[it.key()] = *v;
    }
    return out;
}

std::optional<DataPatch> ReadPatch(const json& j) {
    if (!j.is_object()) return std::nullopt;
    DataPatch out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->is_null()) {
            // A null stays in the patch as an entry without a value, which differs from a key the
            // patch does not name: {"a": null} gives one entry, {} gives none.
            out[it.key()] = std::nullopt;
            continue;
        }
        auto v = ReadValue(*it);
        if (!v) return std::nullopt;
        out[it.key()] = *v;
    }
    return out;
}

// Only the id is required. Missing data leaves the map empty, but data of the wrong shape refuses
// the player, and with it the lobby or event being read.
std::optional<LobbyPlayer> ReadPlayer(const json& j) {
    if (!j.is_object() || !j.contains("id") || !j["id"].is_string()) return std::nullopt;
    LobbyPlayer p{j["id"].get<std::string>(), Str(j, "joined"), {}};
    if (j.contains("data")) {
        auto d = ReadData(j["data"]);
        if (!d) return std::nullopt;
        p.data = *d;
    }
    return p;
}

// Fills `out` only from text that decodes to exactly N bytes: 32 hex digits for a 16-byte id, or
// 43 unpadded base64 characters for a 32-byte key. On false, `out` may already hold some decoded
// bytes.
template <size_t N>
bool Decode(const std::string& text, bool hex, std::array<uint8_t, N>& out) {
    size_t len = 0;
    const char* end = nullptr;
    int rc = hex ? sodium_hex2bin(out.data(), N, text.data(), text.size(), nullptr, &len, &end)
                 : sodium_base642bin(out.data(), N, text.data(), text.size(), nullptr, &len, &end,
                                     sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // Because `end` is passed, libsodium stops at the first foreign character and can still return
    // 0; comparing `end` with the end of the text is what refuses trailing characters.
    return rc == 0 && len == N && end == text.data() + text.size();
}

}  // namespace

std::optional<Lobby> ReadLobby(const json& j) {
    if (!j.is_object()) return std::nullopt;
    Lobby l;
    l.id = Str(j, "id");
    l.lobbyCode = Str(j, "lobbyCode");
    l.name = Str(j, "name");
    l.hostId = Str(j, "hostId");
    l.created = Str(j, "created");
    l.lastUpdated = Str(j, "lastUpdated");
    // The parser stores non-negative whole numbers as unsigned, so a version of -1 or 3.0 fails
    // here.
    if (l.id.empty() || !j.contains("version") || !j["version"].is_number_unsigned()) return std::nullopt;
    l.version = j["version"].get<uint64_t>();
    // A lobby that does not state the flag counts as private.
    auto isPrivate = BoolOr(j, "isPrivate", true);
    if (!isPrivate) return std::nullopt;
    l.isPrivate = *isPrivate;
    l.maxPlayers = j.contains("maxPlayers") && j["maxPlayers"].is_number_integer() ? j["maxPlayers"].get<int>() : 0;
    l.availableSlots =
        j.contains("availableSlots") && j["availableSlots"].is_number_integer() ? j["availableSlots"].get<int>() : 0;
    // Missing data means an empty map, while an explicit null reaches ReadData and is refused.
    auto data = ReadData(j.value("data", json::object()));
    if (!data) return std::nullopt;
    l.data = *data;
    if (!j.contains("players") || !j["players"].is_array()) return std::nullopt;
    for (const json& p : j["players"]) {
        auto player = ReadPlayer(p);
        if (!player) return std::nullopt;
        l.players.push_back(*player);
    }
    return l;
}

std::optional<LobbyChanges> ReadChanges(const json& e) {
    if (!e.is_object() || !e.contains("version") || !e["version"].is_number_unsigned()) return std::nullopt;
    LobbyChanges c;
    c.version = e["version"].get<uint64_t>();
    c.at = Str(e, "at");
    if (e.contains("hostId")) c.hostId = Str(e, "hostId");
    if (e.contains("playersJoined")) {
        if (!e["playersJoined"].is_array()) return std::nullopt;
        for (const json& p : e["playersJoined"]) {
            auto player = ReadPlayer(p);
            if (!player) return std::nullopt;
            c.playersJoined.push_back(*player);
        }
    }
    if (e.contains("playersLeft")) {
        if (!e["playersLeft"].is_array()) return std::nullopt;
        // Entries that are not strings are skipped, whereas one malformed joined player refuses
        // the whole event.
        for (const json& id : e["playersLeft"])
            if (id.is_string()) c.playersLeft.push_back(id.get<std::string>());
    }
    if (e.contains("data")) {
        auto d = ReadPatch(e["data"]);
        if (!d) return std::nullopt;
        c.data = *d;
    }
    if (e.contains("playerData")) {
        if (!e["playerData"].is_object()) return std::nullopt;
        for (auto it = e["playerData"].begin(); it != e["playerData"].end(); ++it) {
            // A null in place of the inner object is refused; only the values inside it may be
            // null.
            auto d = ReadPatch(*it);
            if (!d) return std::nullopt;
            c.playerData[it.key()] = *d;
        }
    }
    auto deleted = BoolOr(e, "deleted", false);
    if (!deleted) return std::nullopt;
    c.deleted = *deleted;
    c.deletedReason = Str(e, "deletedReason");
    return c;
}

std::optional<Allocation> ReadAllocation(const json& j) {
    if (!j.is_object() || !j.contains("serverData") || !j["serverData"].is_object()) return std::nullopt;
    const json& sd = j["serverData"];
    Allocation a;
    a.allocationId = Str(j, "allocationId");
    a.region = Str(j, "region");
    RelayServerData& d = a.serverData;
    d.connectionType = Str(sd, "connectionType");
    d.host = Str(sd, "host");
    // The range is checked on the 64-bit value before narrowing, since 65536 would otherwise turn
    // into port 0.
    if (!sd.contains("port") || !sd["port"].is_number_unsigned() || sd["port"].get<uint64_t>() > 65535)
        return std::nullopt;
    d.port = sd["port"].get<uint16_t>();
    std::string role = Str(sd, "role");
    // There is no default role: a missing one is an empty string and is refused here, so the
    // choice below is between two known words.
    if (role != "host" && role != "joiner") return std::nullopt;
    d.role = role == "host" ? relay::Role::Host : relay::Role::Joiner;
    // sodium_init answers 1 when the library is already set up, so only a negative result is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0) return std::nullopt;
    // The two fields use different encodings: the id is hex, the key URL-safe base64. The outer
    // allocationId stays as text and is read separately.
    if (!Decode(Str(sd, "allocationId"), true, d.allocationId) || !Decode(Str(sd, "key"), false, d.key))
        return std::nullopt;
    if (a.allocationId.empty() || d.host.empty()) return std::nullopt;
    return a;
}

std::optional<ScoreSubmission> ReadScoreSubmission(const json& j) {
    if (!j.is_object() || !j.contains("score") || !j["score"].is_number_integer()) return std::nullopt;
    auto improved = BoolOr(j, "improved", false);
    if (!improved) return std::nullopt;
    // A missing rank becomes 0, but an `improved` that is not a boolean has already refused the
    // answer.
    return ScoreSubmission{j["score"].get<int64_t>(), *improved, IntOr(j, "rank", 0)};
}

std::optional<LeaderboardEntry> ReadLeaderboardEntry(const json& j, const std::string& self) {
    if (!j.is_object() || !j.contains("playerId") || !j["playerId"].is_string() || !j.contains("score") ||
        !j["score"].is_number_integer())
        return std::nullopt;
    LeaderboardEntry e;
    e.rank = IntOr(j, "rank", 0);
    e.playerId = j["playerId"].get<std::string>();
    e.score = j["score"].get<int64_t>();
    // Without a signed-in player `self` is empty, and then no row is marked, even one whose id is
    // empty too.
    e.isSelf = !self.empty() && e.playerId == self;
    return e;
}

std::optional<LeaderboardPage> ReadLeaderboardPage(const json& j, const std::string& board, const std::string& self) {
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return std::nullopt;
    LeaderboardPage page;
    page.board = board;
    page.total = IntOr(j, "total", 0);
    // A null or malformed player row leaves page.player unset and the rest of the page is still
    // read.
    if (j.contains("player")) page.player = ReadLeaderboardEntry(j["player"], self);
    // Bad rows are dropped one by one, so entries can be shorter than the array that was sent;
    // total stays as the server gave it.
    for (const json& e : j["entries"])
        if (auto entry = ReadLeaderboardEntry(e, self)) page.entries.push_back(*entry);
    return page;
}

std::optional<SavedGameMetadata> ReadSavedGameMetadata(const json& j) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return std::nullopt;
    SavedGameMetadata m;
    m.name = j["name"].get<std::string>();
    m.description = Str(j, "description");
    m.playedMs = IntOr(j, "playedMs", 0);
    m.updatedMs = IntOr(j, "updatedMs", 0);
    m.exists = true;
    return m;
}

std::optional<std::vector<SavedGameMetadata>> ReadSavedGames(const json& j) {
    if (!j.is_object() || !j.contains("savedGames") || !j["savedGames"].is_array()) return std::nullopt;
    std::vector<SavedGameMetadata> out;
    // As with leaderboard rows, one unreadable saved game does not hide the others.
    for (const json& g : j["savedGames"])
        if (auto m = ReadSavedGameMetadata(g)) out.push_back(*m);
    return out;
}

std::optional<std::string> ReadSavedGameData(const json& j) {
    if (!j.is_object() || !j.contains("data") || !j["data"].is_string()) return std::nullopt;
    return j["data"].get<std::string>();
}

// Mirrors ReadPatch: an entry without a value becomes null. Starting from an object makes an empty
// patch {} instead of null.
json WritePatch(const DataPatch& patch) {
    json out = json::object();
    for (const auto& [key, value] : patch) {
        if (value) out[key] = {{"value", value->value}, {"visibility", VisibilityName(value->visibility)}};
        else out[key] = nullptr;
    }
    return out;
}

std::optional<RelayServerData> ServerDataFor(const Allocation& allocation, const std::string& connectionType) {
    // Both the requested type and the allocation's own must be "udp"; any other pairing has no
    // server data.
    if (connectionType != "udp" || allocation.serverData.connectionType != "udp") return std::nullopt;
    return allocation.serverData;
}

}  // namespace online
