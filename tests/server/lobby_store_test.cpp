// The lobby store under churn, driven directly with a manual clock: deleted lobbies leave a
// bounded record that still tells late members, and sweeps work through what is due in batches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/online/reasons.h"
#include "server/clock.h"
#include "server/memory_lobby_store.h"

namespace server {
namespace {

using namespace online;

class LobbyStoreTest : public ::testing::Test {
public:  // the case table's functions reach in
    LobbyStoreTest() {
        settings->Update([](Settings& s) { s.maxTombstones = 50; });
    }
    // A two-player lobby: host "h<i>", guest "g<i>". Returns the lobby after the join.
    Lobby MakePair(int i) {
        CreateLobbyRequest r;
        auto made = store.Create("h" + std::to_string(i), r);
        EXPECT_TRUE(made.ok());
        auto joined = store.JoinByCode("g" + std::to_string(i), made.value().code, {});
        EXPECT_TRUE(joined.ok());
        return joined.value();
    }
    // What a late poll tells `who`: the deletion reason, or "" with the refusal's reason code.
    std::string HeardBy(const std::string& who, const Lobby& l, int* refusal = nullptr) {
        auto r = store.WaitEvents(who, l.id, l.version, 0);
        if (!r.ok()) {
            if (refusal) *refusal = r.failure().reason;
            return "";
        }
        const EventBatch& b = r.value();
        if (b.events.size() != 1 || !b.events[0].deleted || b.events[0].version != l.version + 1) return "?";
        return b.events[0].deletedReason;
    }
    size_t Tombstones() { return store.AdminSnapshot()["tombstones"].get<size_t>(); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SettingsHub> settings = std::make_shared<SettingsHub>();
    MemoryLobbyStore store{clock, settings, std::make_shared<Logger>(LogLevel::Error), 8};
};

TEST_F(LobbyStoreTest, ChurnKeepsTheRecordBoundedAndRecentMembersStillHear) {
    constexpr int kLobbies = 2000;
    std::vector<Lobby> lobbies;
    for (int i = 0; i < kLobbies; ++i) {
        lobbies.push_back(MakePair(i));
        ASSERT_FALSE(store.Delete("h" + std::to_string(i), lobbies.back().id));
        clock->Advance(1);
    }
    EXPECT_EQ(store.LiveCount(), 0u);
    EXPECT_EQ(Tombstones(), 50u);
    // The latest deletions are told to both members, the host and the guest; never to others.
    for (int i = kLobbies - 50; i < kLobbies; ++i) {
        EXPECT_EQ(HeardBy("g" + std::to_string(i), lobbies[i]), "deleted") << i;
        EXPECT_EQ(HeardBy("h" + std::to_string(i), lobbies[i]), "deleted") << i;
        int refusal = 0;
        EXPECT_EQ(HeardBy("g0", lobbies[i], &refusal), "");
        EXPECT_EQ(refusal, kLobbyNotFound);
    }
    // Beyond the cap the oldest are forgotten: the lobby is simply gone.
    int refusal = 0;
    EXPECT_EQ(HeardBy("g0", lobbies[0], &refusal), "");
    EXPECT_EQ(refusal, kLobbyNotFound);
    EXPECT_TRUE(store.ListJoined("g1999").empty());

    // After their time the rest go too, and a new lobby still works.
    clock->Advance(settings->Get().tombstoneMs);
    store.Sweep();
    EXPECT_EQ(Tombstones(), 0u);
    EXPECT_EQ(HeardBy("g1999", lobbies.back()), "");
    Lobby again = MakePair(0);
    EXPECT_EQ(store.LiveCount(), 1u);
    EXPECT_TRUE(store.Get("g0", again.id).ok());
}

TEST_F(LobbyStoreTest, EveryWayALobbyEndsIsToldToMembersWhoPollLate) {
    struct Case {
        const char* reason;
        void (*end)(LobbyStoreTest&, const Lobby&);
    };
    const Case cases[] = {
        {"deleted", [](LobbyStoreTest& t, const Lobby& l) { EXPECT_FALSE(t.store.Delete(l.hostId, l.id)); }},
        {"empty",
         [](LobbyStoreTest& t, const Lobby& l) {
             EXPECT_FALSE(t.store.RemovePlayer(l.hostId, l.id, l.players[1].id));
             EXPECT_FALSE(t.store.RemovePlayer(l.hostId, l.id, l.hostId));
         }},
        {"expired",
         [](LobbyStoreTest& t, const Lobby&) {
             t.clock->Advance(t.settings->Get().lobbyHeartbeatTimeoutMs + 1);
             t.store.Sweep();
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Lobby l = MakePair(n++);
        // The guest's poll is late by the events the ending itself published.
        c.end(*this, l);
        EXPECT_FALSE(store.Get(l.hostId, l.id).ok());
        auto r = store.WaitEvents(l.hostId, l.id, 0, 0);
        ASSERT_TRUE(r.ok());
        ASSERT_FALSE(r.value().events.empty());
        EXPECT_TRUE(r.value().events.back().deleted);
        EXPECT_EQ(r.value().events.back().deletedReason, c.reason);
        // Once heard, asking again from the final version finds nothing.
        EXPECT_FALSE(store.WaitEvents(l.hostId, l.id, r.value().version, 0).ok());
        // The record lasts its time and no longer, swept or not.
        clock->Advance(settings->Get().tombstoneMs);
        EXPECT_FALSE(store.WaitEvents(l.hostId, l.id, 0, 0).ok());
    }
}

TEST_F(LobbyStoreTest, SweepsWorkInBatchesAndSpareLobbiesKeptAlive) {
    constexpr int kLobbies = 3000;
    settings->Update([](Settings& s) { s.maxTombstones = kLobbies; });
    std::vector<Lobby> lobbies;
    for (int i = 0; i < kLobbies; ++i) lobbies.push_back(MakePair(i));
    int64_t timeout = settings->Get().lobbyHeartbeatTimeoutMs;
    clock->Advance(timeout - 10);
    ASSERT_FALSE(store.Heartbeat("h7", lobbies[7].id));
    clock->Advance(1000);

    // A request sweeps one bounded batch, not every lobby that is due.
    EXPECT_TRUE(store.ListJoined("h7").size() == 1);
    size_t afterOne = store.LiveCount();
    EXPECT_LT(afterOne, size_t(kLobbies));
    EXPECT_GT(afterOne, 1u);
    // Later requests carry on at once; a full sweep finishes.
    store.ListJoined("h7");
    EXPECT_LT(store.LiveCount(), afterOne);
    store.Sweep();
    EXPECT_EQ(store.LiveCount(), 1u);
    EXPECT_TRUE(store.Get("g7", lobbies[7].id).ok());
    EXPECT_EQ(HeardBy("g8", lobbies[8]), "expired");

    // The kept lobby expires a heartbeat timeout after its own heartbeat, not before.
    clock->Advance(timeout - 1000);
    store.Sweep();
    EXPECT_EQ(store.LiveCount(), 1u);
    clock->Advance(20);
    store.Sweep();
    EXPECT_EQ(store.LiveCount(), 0u);
    EXPECT_EQ(HeardBy("g7", lobbies[7]), "expired");
}

}  // namespace
}  // namespace server
