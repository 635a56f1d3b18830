/*
 * Builds the JSON of lobbies and change events for one reader at a time. LobbyToJson works out
 * whether the reader is a member or the host, while EventToJson takes membership as given; both
 * pass this down to the data helpers, where CanSee decides value by value. Values the reader may
 * not see are left out without a mark, so one record can give two readers different JSON.
 */
#include "server/lobby_json.h"

#include <ctime>

namespace server {

using nlohmann::json;

const char* VisibilityName(Visibility v) {
    switch (v) {
    case Visibility::Public: return "public";
    case Visibility::Member: return "member";
    case Visibility::Private: return "private";
    }
    // Reached only when v holds none of the enumerators; "member" matches the default of
    // DataValue.
    return "member";
}

std::optional<Visibility> ParseVisibility(const std::string& name) {
    if (name == "public") return Visibility::Public;
    if (name == "member") return Visibility::Member;
    if (name == "private") return Visibility::Private;
    return std::nullopt;
}

std::string IsoTime(int64_t unixMs) {
    std::time_t secs = std::time_t(unixMs / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    // tm counts years from 1900 and months from 0, hence the offsets. 1714564800123 splits into
    // 1714564800 seconds and 123 ms, giving 2024-05-01T12:00:00.123Z.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(unixMs % 1000));
    return buf;
}

bool CanSee(Visibility visibility, bool viewerIsMember, bool viewerIsOwner) {
    switch (visibility) {
    case Visibility::Public: return true;
    case Visibility::Member: return viewerIsMember;
    case Visibility::Private: return viewerIsOwner;
    }
    // A visibility outside the enum is hidden from everyone, the owner included.
    return false;
}

namespace {

json ValueJson(const DataValue& v) { return json{{"value", v.value}, {"visibility", VisibilityName(v.visibility)}}; }

json DataJson(const DataMap& data, bool member, bool owner) {
    json out = json::object();
    for (const auto& [key, v] : data)
        if (CanSee(v.visibility, member, owner)) out[key] = ValueJson(v);
    return out;
}

// A removal is shown when the viewer could have seen the key at all: with visibility unknown
// after removal, members learn of every removal, non-owners never see private values anyway.
json PatchJson(const DataPatch& patch, bool member, bool owner) {
    json out = json::object();
    for (const auto& [key, v] : patch) {
        if (!v) {
            // null marks a removal, which keeps it apart from a change the reader may not see:
            // that one leaves no key at all.
            if (member) out[key] = nullptr;
        } else if (CanSee(v->visibility, member, owner)) {
            out[key] = ValueJson(*v);
        }
    }
    return out;
}

// A player's data is owned by that player alone, so even the host gets no private values of the
// others.
json PlayerJson(const Player& p, bool viewerIsMember, const std::string& viewerId) {
    return json{{"id", p.id},
                {"joined", IsoTime(p.joinedMs)},
                {"data", DataJson(p.data, viewerIsMember, p.id == viewerId)}};
}

}  // namespace

json LobbyToJson(const Lobby& lobby, const std::string& viewerId) {
    bool member = lobby.IsMember(viewerId);
    bool host = lobby.hostId == viewerId;
    json players = json::array();
    for (const Player& p : lobby.players) players.push_back(PlayerJson(p, member, viewerId));
    return json{{"id", lobby.id},
                {"lobbyCode", lobby.code},
                {"name", lobby.name},
                {"isPrivate", lobby.isPrivate},
                {"maxPlayers", lobby.maxPlayers},
                {"availableSlots", lobby.maxPlayers - int(lobby.players.size())},
                {"hostId", lobby.hostId},
                {"version", lobby.version},
                {"created", IsoTime(lobby.createdMs)},
                {"lastUpdated", IsoTime(lobby.lastUpdatedMs)},
                {"data", DataJson(lobby.data, member, host)},
                {"players", players}};
}

// Member values are included without a membership check (the `true` passed down), so call this
// only for a reader the event is meant for.
json EventToJson(const LobbyEvent& e, const std::string& hostId, const std::string& viewerId) {
    json out{{"version", e.version}, {"at", IsoTime(e.atMs)}};
    if (e.hostId) out["hostId"] = *e.hostId;
    if (!e.playersJoined.empty()) {
        json joined = json::array();
        for (const Player& p : e.playersJoined) joined.push_back(PlayerJson(p, true, viewerId));
        out["playersJoined"] = joined;
    }
    if (!e.playersLeft.empty()) out["playersLeft"] = e.playersLeft;
    if (!e.data.empty()) {
        json d = PatchJson(e.data, true, hostId == viewerId);
        // A patch of private keys alone can filter down to nothing. The field is then dropped, but
        // the event still carries its version, so the reader's count stays in step.
        if (!d.empty()) out["data"] = d;
    }
    if (!e.playerData.empty()) {
        json pd = json::object();
        for (const auto& [pid, patch] : e.playerData) {
            json d = PatchJson(patch, true, pid == viewerId);
            if (!d.empty()) pd[pid] = d;
        }
        if (!pd.empty()) out["playerData"] = pd;
    }
    if (e.deleted) {
        out["deleted"] = true;
        out["deletedReason"] = e.deletedReason;
    }
    return out;
}

}  // namespace server
