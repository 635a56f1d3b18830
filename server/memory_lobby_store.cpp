/*
 * Keeps all lobbies in memory behind one mutex and lets callers wait for changes to them. A lobby
 * request takes the lock, runs a rate-limited sweep, makes all its checks and only then changes
 * anything, which is why a refused call leaves no trace. Changes to a live lobby go through
 * Publish, which numbers and stores an event; deletions go through DeleteLocked, which leaves a
 * tombstone. Both wake the threads in WaitEvents and call the listener. lobbies_, codes_,
 * memberships_ and byHeartbeat_ describe the same lobbies and must be changed together under the
 * lock.
 */
#include "server/memory_lobby_store.h"

#include <algorithm>
#include <chrono>

#include "platform/online/reasons.h"
#include "server/lobby_json.h"
#include "server/security.h"

namespace server {

using nlohmann::json;
using namespace online;

namespace {

constexpr int64_t kSweepEveryMs = 250;
constexpr size_t kSweepBudget = 512;  // lobbies deleted and tombstones forgotten per pass

Failure NotFound() { return Fail(kLobbyNotFound, "lobby not found"); }
Failure NotMember() { return Fail(kLobbyForbidden, "not a member of this lobby"); }
Failure NotHost() { return Fail(kLobbyForbidden, "only the host may do this"); }

std::set<std::string> MemberIds(const Lobby& l) {
    std::set<std::string> ids;
    for (const Player& p : l.players) ids.insert(p.id);
    return ids;
}

}  // namespace

MemoryLobbyStore::MemoryLobbyStore(std::shared_ptr<const Clock> clock, std::shared_ptr<SettingsHub> settings,
                                   std::shared_ptr<Logger> log, size_t maxWaiters)
    : clock_(std::move(clock)), settings_(std::move(settings)), log_(std::move(log)), maxWaiters_(maxWaiters) {}

// The pointer leads into lobbies_ itself: use it only while the lock is held, and not after
// DeleteLocked has erased that lobby.
MemoryLobbyStore::Entry* MemoryLobbyStore::Find(const std::string& lobbyId) {
    auto it = lobbies_.find(lobbyId);
    return it == lobbies_.end() ? nullptr : &it->second;
}

// Keeps just the patch entries that would alter the data: a value equal to the stored one and the
// removal of an absent key are dropped. With data {a:1}, the patch {a:1, b:2, c:removed} becomes
// {b:2}. Callers publish nothing when the result is empty.
DataPatch MemoryLobbyStore::EffectiveChanges(const DataMap& data, const DataPatch& patch) {
    DataPatch out;
    for (const auto& [key, value] : patch) {
        auto it = data.find(key);
        if (value) {
            if (it == data.end() || !(it->second == *value)) out[key] = value;
        } else if (it != data.end()) {
            out[key] = std::nullopt;
        }
    }
    return out;
}

// Call this after the lobby has been changed, because the recipients are the members it has now;
// `alsoTell` adds a player who was just taken out. Versions rise by exactly one per event, and the
// gap test in WaitEvents depends on that.
void MemoryLobbyStore::Publish(Entry& e, LobbyEvent ev, const std::set<std::string>& alsoTell, int64_t now) {
    ev.version = ++e.lobby.version;
    ev.atMs = now;
    e.lobby.lastUpdatedMs = now;
    ev.recipients = MemberIds(e.lobby);
    ev.recipients.insert(alsoTell.begin(), alsoTell.end());
    e.events.push_back(std::move(ev));
    // At least one event stays even if the setting is 0, so the event just added is never trimmed
    // before a waiter can read it.
    size_t keep = std::max<size_t>(1, settings_->Get().eventsKept);
    while (e.events.size() > keep) e.events.pop_front();
    changed_.notify_all();
    if (listener_) listener_(e.lobby.id);
}

// Builds the deletion event on demand, so a tombstone need not keep the lobby or its event list.
LobbyEvent MemoryLobbyStore::Tombstone::FinalEvent() const {
    LobbyEvent ev;
    ev.version = version;
    ev.atMs = atMs;
    ev.deleted = true;
    ev.deletedReason = reason;
    ev.recipients.insert(recipients.begin(), recipients.end());
    return ev;
}

// The binary search needs sorted recipients; DeleteLocked provides that by filling them from a
// std::set.
bool MemoryLobbyStore::Tombstone::Tells(const std::string& playerId) const {
    return std::binary_search(recipients.begin(), recipients.end(), playerId);
}

// Removes a lobby from every index and leaves a tombstone for its members. The mutex must be held,
// and any Entry pointer to this lobby is dead afterwards. An unknown id does nothing.
void MemoryLobbyStore::DeleteLocked(const std::string& lobbyId, const char* reason,
                                    const std::set<std::string>& alsoTell, int64_t now) {
    Entry* e = Find(lobbyId);
    if (!e) return;
    Tombstone t;
    // The deletion counts as one more version. A member who has seen version 7 asks with since =
    // 7, finds the tombstone at 8 and gets the final event; asking again with 8 yields "not
    // found".
    t.version = e->lobby.version + 1;
    t.atMs = now;
    t.untilMs = now + settings_->Get().tombstoneMs;
    t.reason = reason;
    t.hostId = e->lobby.hostId;
    std::set<std::string> recipients = MemberIds(e->lobby);
    recipients.insert(alsoTell.begin(), alsoTell.end());
    t.recipients.assign(recipients.begin(), recipients.end());
    for (const Player& p : e->lobby.players) {
        auto m = memberships_.find(p.id);
        if (m == memberships_.end()) continue;
        m->second.erase(lobbyId);
        if (m->second.empty()) memberships_.erase(m);
    }
    codes_.erase(e->lobby.code);
    // The pair must match the stored one exactly, so lastHeartbeatMs may never change without its
    // entry in byHeartbeat_ changing too.
    byHeartbeat_.erase({e->lobby.lastHeartbeatMs, lobbyId});
    log_->Info("lobby " + lobbyId + " (" + e->lobby.code + ") deleted: " + reason);
    // Comes last among the removals, since `e` and the code and heartbeat time read through it die
    // here.
    lobbies_.erase(lobbyId);

    // The cap holds whatever the churn: the oldest records go first, so memory stays bounded
    // and a member who polls within the usual time still hears of the deletion.
    size_t cap = settings_->Get().maxTombstones;
    // With a cap of 0 no tombstone is kept, and members who poll later are told the lobby was not
    // found.
    if (cap > 0) {
        tombstoneOrder_.emplace_back(t.untilMs, lobbyId);
        tombstones_[lobbyId] = std::move(t);
        while (tombstones_.size() > cap && !tombstoneOrder_.empty()) {
            auto [until, id] = std::move(tombstoneOrder_.front());
            tombstoneOrder_.pop_front();
            auto old = tombstones_.find(id);
            // The time is compared as well as the id, so a queue entry can drop only the tombstone
            // it was queued for.
            if (old != tombstones_.end() && old->second.untilMs == until) tombstones_.erase(old);
        }
    }
    changed_.notify_all();
    if (listener_) listener_(lobbyId);
}

// Deletes timed-out lobbies and forgets old tombstones, and returns true if due work is left.
// Unless forced, it runs at most once every kSweepEveryMs, but a pass that ran out of budget lets
// the next call continue at once. With a budget of 512 and 1200 lobbies due, three passes delete
// 512, 512 and 176.
bool MemoryLobbyStore::SweepLocked(int64_t now, bool force, size_t budget) {
    if (!force && !sweepUnfinished_ && now - lastSweepMs_ < kSweepEveryMs) return false;
    lastSweepMs_ = now;
    // Both queues are ordered by due time, so a pass visits only what is due, and at most
    // `budget` of each so no pass holds the lock for long.
    int64_t timeout = settings_->Get().lobbyHeartbeatTimeoutMs;
    size_t deleted = 0;
    // The comparison is strict: with a timeout of 30000, a lobby last heard from at 1000 still
    // lives at 31000 and goes at 31001. DeleteLocked removes the front entry, which is what moves
    // this loop forward.
    while (deleted < budget && !byHeartbeat_.empty() && now - byHeartbeat_.begin()->first > timeout) {
        // A copy is needed, because DeleteLocked erases the heartbeat entry holding this string
        // while still using the id.
        std::string id = byHeartbeat_.begin()->second;
        DeleteLocked(id, "expired", {}, now);
        ++deleted;
    }
    size_t forgotten = 0;
    while (forgotten < budget && !tombstoneOrder_.empty() && tombstoneOrder_.front().first <= now) {
        auto [until, id] = std::move(tombstoneOrder_.front());
        tombstoneOrder_.pop_front();
        auto t = tombstones_.find(id);
        if (t != tombstones_.end() && t->second.untilMs == until) tombstones_.erase(t);
        // Counts queue entries, including those whose tombstone the cap has already dropped, so
        // the budget limits the work done and not just the records erased.
        ++forgotten;
    }
    bool lobbiesDue = !byHeartbeat_.empty() && now - byHeartbeat_.begin()->first > timeout;
    bool tombstonesDue = !tombstoneOrder_.empty() && tombstoneOrder_.front().first <= now;
    sweepUnfinished_ = lobbiesDue || tombstonesDue;
    return sweepUnfinished_;
}

// Looks through the caller's own lobbies instead of all of them. That is enough because a host is
// always a member: Create adds it, and RemovePlayer passes the role on when it leaves.
size_t MemoryLobbyStore::HostedCountLocked(const std::set<std::string>& lobbyIds, const std::string& caller) const {
    return size_t(std::count_if(lobbyIds.begin(), lobbyIds.end(), [&](const std::string& id) {
        auto l = lobbies_.find(id);
        return l != lobbies_.end() && l->second.lobby.hostId == caller;
    }));
}

// Checks every limit before touching shared state. No event is published: the creator gets the
// whole lobby at version 1, and the first later change becomes version 2.
Result<Lobby> MemoryLobbyStore::Create(const std::string& caller, const CreateLobbyRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    SweepLocked(now, false, kSweepBudget);
    Settings s = settings_->Get();
    if (r.maxPlayers < 1 || r.maxPlayers > s.maxPlayersLimit)
        return Fail(kLobbyInvalidRequest, "maxPlayers must be 1.." + std::to_string(s.maxPlayersLimit));
    if (KeyCountAfter({}, r.data) > s.maxLobbyKeys) return Fail(kLobbyLimitExceeded, "too many lobby data keys");
    if (KeyCountAfter({}, r.playerData) > s.maxPlayerKeys)
        return Fail(kLobbyLimitExceeded, "too many player data keys");
    auto m = memberships_.find(caller);
    if (m != memberships_.end() && m->second.size() >= s.maxMemberships)
        return Fail(kLobbyLimitExceeded, "member of too many lobbies");
    if (m != memberships_.end() && HostedCountLocked(m->second, caller) >= s.maxHostedLobbies)
        return Fail(kLobbyLimitExceeded, "hosts too many lobbies; delete one first");

    Lobby l;
    // Tombstone ids are avoided too; otherwise a former member asking about the deleted lobby
    // would reach the new one instead.
    do l.id = RandomToken(16); while (lobbies_.count(l.id) || tombstones_.count(l.id));
    // 2^30 codes: a collision among live lobbies is rare; a longer code after many tries keeps
    // this loop bounded whatever the load.
    size_t length = online::kRoomCodeLength;
    for (int tries = 0;; ++tries) {
        // The length grows after each 16 failed tries, so at tries 16, 32 and so on, until it
        // reaches the maximum.
        if (tries > 0 && tries % 16 == 0 && length < online::kRoomCodeMaxLength) ++length;
        l.code = RandomCode(length);
        if (!codes_.count(l.code)) break;
    }
    l.name = r.name;
    l.isPrivate = r.isPrivate;
    l.maxPlayers = r.maxPlayers;
    l.hostId = caller;
    Player host{caller, now, {}};
    ApplyPatch(host.data, r.playerData);
    l.players.push_back(std::move(host));
    ApplyPatch(l.data, r.data);
    l.version = 1;
    l.createdMs = l.lastUpdatedMs = l.lastHeartbeatMs = now;

    codes_[l.code] = l.id;
    memberships_[caller].insert(l.id);
    // Uses the same `now` as lastHeartbeatMs above, so that Heartbeat and DeleteLocked can find
    // this entry again.
    byHeartbeat_.emplace(now, l.id);
    Entry& e = lobbies_[l.id];
    e.lobby = l;
    log_->Info("lobby " + l.id + " (" + l.code + ") created by " + caller);
    return l;
}

// The check for a free slot and the insertion happen under one lock, so two callers cannot both
// take the last place.
Result<Lobby> MemoryLobbyStore::JoinByCode(const std::string& caller, const std::string& code,
                                           const DataPatch& playerData) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    SweepLocked(now, false, kSweepBudget);
    Settings s = settings_->Get();
    auto c = codes_.find(code);
    if (c == codes_.end()) return Fail(kLobbyNotFound, "no lobby with room code " + code);
    // at() does not throw here, because a code is added and removed together with its lobby.
    Entry& e = lobbies_.at(c->second);
    // Tested before the player limit, so a member who joins a full lobby again hears that it is
    // already in, not that the lobby is full.
    if (e.lobby.IsMember(caller)) return Fail(kLobbyAlreadyMember, "already a member of this lobby");
    if (int(e.lobby.players.size()) >= e.lobby.maxPlayers) return Fail(kLobbyFull, "lobby is full");
    auto m = memberships_.find(caller);
    if (m != memberships_.end() && m->second.size() >= s.maxMemberships)
        return Fail(kLobbyLimitExceeded, "member of too many lobbies");
    if (KeyCountAfter({}, playerData) > s.maxPlayerKeys)
        return Fail(kLobbyLimitExceeded, "too many player data keys");

    Player p{caller, now, {}};
    ApplyPatch(p.data, playerData);
    e.lobby.players.push_back(p);
    memberships_[caller].insert(e.lobby.id);
    LobbyEvent ev;
    ev.playersJoined.push_back(p);
    // The joiner is already in the player list and so among the recipients, but the lobby returned
    // below carries the new version; polling from that version does not repeat the event.
    Publish(e, std::move(ev), {}, now);
    log_->Info("player " + caller + " joined lobby " + e.lobby.id);
    return e.lobby;
}

Result<Lobby> MemoryLobbyStore::Get(const std::string& caller, const std::string& lobbyId) {
    std::lock_guard<std::mutex> lock(mutex_);
    SweepLocked(clock_->NowMs(), false, kSweepBudget);
    Entry* e = Find(lobbyId);
    if (!e) return NotFound();
    // A stranger asking for a private lobby gets "not a member", which differs from the answer for
    // an unknown id.
    if (e->lobby.isPrivate && !e->lobby.IsMember(caller)) return NotMember();
    return e->lobby;
}

std::vector<std::string> MemoryLobbyStore::ListJoined(const std::string& caller) {
    std::lock_guard<std::mutex> lock(mutex_);
    SweepLocked(clock_->NowMs(), false, kSweepBudget);
    auto m = memberships_.find(caller);
    if (m == memberships_.end()) return {};
    return {m->second.begin(), m->second.end()};
}

std::vector<Lobby> MemoryLobbyStore::ListPublic() {
    std::lock_guard<std::mutex> lock(mutex_);
    SweepLocked(clock_->NowMs(), false, kSweepBudget);
    // Sorts pointers and copies only the lobbies that make the list. The pointers stay good
    // because the lock is held until the copies are made.
    std::vector<const Lobby*> found;
    for (const auto& [id, e] : lobbies_)
        if (!e.lobby.isPrivate && int(e.lobby.players.size()) < e.lobby.maxPlayers) found.push_back(&e.lobby);
    std::sort(found.begin(), found.end(), [](const Lobby* a, const Lobby* b) {
        // Equal creation times are ordered by id, so the order does not depend on how lobbies_ is
        // walked.
        return a->createdMs != b->createdMs ? a->createdMs > b->createdMs : a->id < b->id;
    });
    size_t max = settings_->Get().maxPublicList;
    std::vector<Lobby> out;
    for (size_t i = 0; i < found.size() && i < max; ++i) out.push_back(*found[i]);
    return out;
}

// Returns null exactly when it has set `why`, so callers may dereference `why` after a null
// result. `why` must come in empty: a value left in it would turn success into null.
MemoryLobbyStore::Entry* MemoryLobbyStore::HostEntryLocked(const std::string& caller, const std::string& lobbyId,
                                                          Status& why) {
    Entry* e = Find(lobbyId);
    if (!e) why = NotFound();
    else if (!e->lobby.IsMember(caller)) why = NotMember();
    else if (e->lobby.hostId != caller) why = NotHost();
    return why ? nullptr : e;
}

Result<Lobby> MemoryLobbyStore::UpdateLobbyData(const std::string& caller, const std::string& lobbyId,
                                                const DataPatch& patch) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    SweepLocked(now, false, kSweepBudget);
    Status why;
    Entry* e = HostEntryLocked(caller, lobbyId, why);
    if (!e) return *why;
    // The limit applies to the key count after the patch, so one patch may remove some keys and
    // add others.
    if (KeyCountAfter(e->lobby.data, patch) > settings_->Get().maxLobbyKeys)
        return Fail(kLobbyLimitExceeded, "too many lobby data keys");
    DataPatch changes = EffectiveChanges(e->lobby.data, patch);
    // A patch that changes nothing still succeeds, but leaves the version alone and wakes nobody.
    if (!changes.empty()) {
        ApplyPatch(e->lobby.data, changes);
        LobbyEvent ev;
        ev.data = std::move(changes);
        Publish(*e, std::move(ev), {}, now);
    }
    return e->lobby;
}

Result<Lobby> MemoryLobbyStore::UpdatePlayerData(const std::string& caller, const std::string& lobbyId,
                                                 const std::string& playerId, const DataPatch& patch) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    SweepLocked(now, false, kSweepBudget);
    Entry* e = Find(lobbyId);
    if (!e) return NotFound();
    if (!e->lobby.IsMember(caller)) return NotMember();
    // This holds for the host too: being host gives no right to change another player's data.
    if (playerId != caller) return Fail(kLobbyForbidden, "a player may change only its own data");
    Player* p = nullptr;
    for (Player& q : e->lobby.players)
        if (q.id == caller) p = &q;
    // p is set by now, since the caller was found to be a member above.
    if (KeyCountAfter(p->data, patch) > settings_->Get().maxPlayerKeys)
        return Fail(kLobbyLimitExceeded, "too many player data keys");
    DataPatch changes = EffectiveChanges(p->data, patch);
    if (!changes.empty()) {
        ApplyPatch(p->data, changes);
        LobbyEvent ev;
        ev.playerData[caller] = std::move(changes);
        Publish(*e, std::move(ev), {}, now);
    }
    return e->lobby;
}

// A player may remove itself and the host may remove anyone. The membership index is updated here,
// because DeleteLocked cleans it only for players still in the list.
Status MemoryLobbyStore::RemovePlayer(const std::string& caller, const std::string& lobbyId,
                                      const std::string& playerId) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    SweepLocked(now, false, kSweepBudget);
    Entry* e = Find(lobbyId);
    if (!e) return NotFound();
    if (!e->lobby.IsMember(caller)) return NotMember();
    if (playerId != caller && e->lobby.hostId != caller)
        return Fail(kLobbyForbidden, "only the host may remove another player");
    if (!e->lobby.IsMember(playerId)) return Fail(kLobbyPlayerNotFound, "player is not in this lobby");

    auto& players = e->lobby.players;
    players.erase(std::remove_if(players.begin(), players.end(), [&](const Player& p) { return p.id == playerId; }),
                  players.end());
    auto m = memberships_.find(playerId);
    if (m != memberships_.end()) {
        m->second.erase(lobbyId);
        if (m->second.empty()) memberships_.erase(m);
    }
    if (players.empty()) {
        // The list is empty by now, so without naming the player here the tombstone would have no
        // recipients.
        DeleteLocked(lobbyId, "empty", {playerId}, now);
        return std::nullopt;
    }
    LobbyEvent ev;
    ev.playersLeft.push_back(playerId);
    if (e->lobby.hostId == playerId) {
        // Joining appends to the list, so the front is the member who has been there longest. If
        // A, B and C joined in that order and A leaves, B becomes host. The departure and the new
        // host travel in one event, so no client sees a lobby without a host.
        e->lobby.hostId = players.front().id;
        ev.hostId = e->lobby.hostId;
        log_->Info("lobby " + lobbyId + ": host moved to " + e->lobby.hostId);
    }
    // The removed player is no longer a member, so it must be named to be able to read this event
    // through WaitEvents.
    Publish(*e, std::move(ev), {playerId}, now);
    return std::nullopt;
}

Status MemoryLobbyStore::Delete(const std::string& caller, const std::string& lobbyId) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    SweepLocked(now, false, kSweepBudget);
    Status why;
    Entry* e = HostEntryLocked(caller, lobbyId, why);
    if (!e) return *why;
    DeleteLocked(lobbyId, "deleted", {}, now);
    return std::nullopt;
}

// Publishes no event and leaves the version as it is, so heartbeats do not wake the waiting
// members.
Status MemoryLobbyStore::Heartbeat(const std::string& caller, const std::string& lobbyId) {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    SweepLocked(now, false, kSweepBudget);
    Status why;
    Entry* e = HostEntryLocked(caller, lobbyId, why);
    if (!e) return *why;
    // The old entry has to go before lastHeartbeatMs is overwritten, as that time is part of its
    // key. Left behind, it would make the sweep delete a lobby that is still alive.
    byHeartbeat_.erase({e->lobby.lastHeartbeatMs, lobbyId});
    e->lobby.lastHeartbeatMs = now;
    byHeartbeat_.emplace(now, lobbyId);
    ++e->lobby.heartbeats;
    return std::nullopt;
}

// Each round looks the lobby up afresh, because the lock is released while waiting and the lobby
// may be gone afterwards. A batch with neither events nor resync means that time ran out, the
// server is stopping or, with retryAfterMs set, it is busy.
Result<EventBatch> MemoryLobbyStore::WaitEvents(const std::string& caller, const std::string& lobbyId,
                                                uint64_t since, int64_t waitMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A negative wait becomes 0, which makes the call a plain poll.
    int64_t maxWait = std::clamp<int64_t>(waitMs, 0, settings_->Get().longPollMaxMs);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWait);
    bool counted = false;
    // Gives the waiter's place back on every way out. It is declared after `lock` and so destroyed
    // before it, which means waiters_ is still changed under the mutex.
    struct Uncount {
        size_t& waiters;
        bool& counted;
        ~Uncount() { if (counted) --waiters; }
    } uncount{waiters_, counted};

    for (;;) {
        SweepLocked(clock_->NowMs(), false, kSweepBudget);
        EventBatch batch;
        if (Entry* e = Find(lobbyId)) {
            const Lobby& l = e->lobby;
            bool member = l.IsMember(caller);
            batch.version = l.version;
            batch.hostId = l.hostId;
            for (const LobbyEvent& ev : e->events)
                if (ev.version > since && ev.recipients.count(caller)) batch.events.push_back(ev);
            // A removed player first receives the event of its removal; once it asks from that
            // version on, nothing is left for it and it gets this answer.
            if (!member && batch.events.empty()) return NotMember();
            if (member && since != l.version) {
                // True when the kept events cannot bring the caller up to date. With events 5 to 9
                // kept, since = 4 is fine, as 5 is the next one, but since = 3 has missed version
                // 4 and gets the whole lobby. A version ahead of the lobby's own is answered the
                // same way.
                bool gap = since > l.version || e->events.empty() || e->events.front().version > since + 1;
                if (gap) {
                    batch.events.clear();
                    batch.resync = l;
                    return batch;
                }
            }
            if (!batch.events.empty()) return batch;
        } else {
            auto t = tombstones_.find(lobbyId);
            // The tombstone speaks only to its recipients, until its time is up, and only to those
            // who have not seen the deletion; everyone else gets the answer for an unknown lobby.
            if (t == tombstones_.end() || t->second.untilMs <= clock_->NowMs() || !t->second.Tells(caller) ||
                since >= t->second.version)
                return NotFound();
            batch.version = t->second.version;
            batch.hostId = t->second.hostId;
            batch.events.push_back(t->second.FinalEvent());
            return batch;
        }
        // Nothing new: wait for a change, the deadline or shutdown.
        if (stopping_ || std::chrono::steady_clock::now() >= deadline) return batch;
        if (!counted) {
            // Only a request about to wait for the first time can be turned away; one already
            // counted keeps its place through later rounds.
            if (waiters_ >= maxWaiters_) {
                batch.retryAfterMs = 1000;
                return batch;
            }
            ++waiters_;
            counted = true;
        }
        // Wake at least every second so a lobby that expires while we wait is noticed.
        auto wakeAt = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        // Releases the mutex while asleep and holds it again on return. One condition variable
        // serves all lobbies, so a wake-up may concern another one; the loop simply checks again.
        changed_.wait_until(lock, wakeAt);
    }
}

void MemoryLobbyStore::Sweep() {
    // Batch by batch, letting requests in between.
    for (bool more = true; more;) {
        // The lock lives for one pass of the loop, which is what lets other threads in between
        // batches.
        std::lock_guard<std::mutex> lock(mutex_);
        more = SweepLocked(clock_->NowMs(), true, kSweepBudget);
    }
}

void MemoryLobbyStore::SetChangeListener(std::function<void(const std::string& lobbyId)> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

void MemoryLobbyStore::Shutdown() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a waiter cannot test the flag, miss this notification and then fall
    // asleep.
    stopping_ = true;
    changed_.notify_all();
}

size_t MemoryLobbyStore::LiveCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Does not sweep first, so lobbies that have timed out but not been removed yet are counted.
    return lobbies_.size();
}

json MemoryLobbyStore::AdminSnapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    SweepLocked(clock_->NowMs(), false, kSweepBudget);
    json lobbies = json::array();
    for (const auto& [id, e] : lobbies_) {
        const Lobby& l = e.lobby;
        json data = json::object();
        // Visibility is written out as a label and hides nothing, so host-private and
        // player-private values appear here as well.
        for (const auto& [k, v] : l.data) data[k] = {{"value", v.value}, {"visibility", VisibilityName(v.visibility)}};
        json players = json::array();
        for (const Player& p : l.players) {
            json pd = json::object();
            for (const auto& [k, v] : p.data) pd[k] = {{"value", v.value}, {"visibility", VisibilityName(v.visibility)}};
            players.push_back({{"id", p.id}, {"joined", IsoTime(p.joinedMs)}, {"data", pd}});
        }
        lobbies.push_back({{"id", l.id},
                           {"lobbyCode", l.code},
                           {"name", l.name},
                           {"isPrivate", l.isPrivate},
                           {"maxPlayers", l.maxPlayers},
                           {"hostId", l.hostId},
                           {"version", l.version},
                           {"heartbeats", l.heartbeats},
                           {"lastHeartbeat", IsoTime(l.lastHeartbeatMs)},
                           {"eventsKept", e.events.size()},
                           {"data", data},
                           {"players", players}});
    }
    return json{{"lobbies", lobbies}, {"tombstones", tombstones_.size()}, {"waiters", waiters_}};
}

Status MemoryLobbyStore::AdminExpire(const std::string& lobbyId) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Find(lobbyId)) return NotFound();
    // Uses the same reason as the sweep, so members see the event a real timeout would give them.
    DeleteLocked(lobbyId, "expired", {}, clock_->NowMs());
    return std::nullopt;
}

}  // namespace server
