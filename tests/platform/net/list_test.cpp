// Replicated lists: server-only writes, change events in order, snapshots for joining clients.
#include "box.h"

namespace {

using Lists = Arena;

std::vector<std::string> Names(const net::NetworkList<Entry>& l) {
    std::vector<std::string> out;
    for (auto& e : l) out.push_back(e.playerName.ToString());
    return out;
}

TEST_F(Lists, EveryKindOfChangeReachesTheClientInTheServersOrder) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    host.In([&] {
        hb->roster.Add(Entry{0, 1, "A", "a"});
        hb->roster.Add(Entry{1, 2, "B", "b"});
        hb->roster.Insert(1, Entry{2, 3, "C", "c"});
        hb->roster.Set(0, Entry{0, 9, "A2", "a"});
        hb->roster.RemoveAt(2);
        hb->roster.Remove(Entry{2, 3, "C", "c"});
        hb->roster.Add(Entry{3, 4, "D", "d"});
        return 0;
    });
    std::vector<std::string> hostEvents;
    for (auto& l : host.j.lines)
        if (l.rfind("box: roster", 0) == 0) hostEvents.push_back(l);
    ASSERT_TRUE(StepUntil([&] { return GuestBox()->roster.Count() == 2; }));
    std::vector<std::string> guestEvents;
    for (auto& l : guest.j.lines)
        if (l.rfind("box: roster", 0) == 0) guestEvents.push_back(l);
    EXPECT_EQ(guestEvents, hostEvents);
    EXPECT_EQ(Names(GuestBox()->roster), (std::vector<std::string>{"A2", "D"}));
    EXPECT_EQ(GuestBox()->roster.Get(0), (Entry{0, 9, "A2", "a"}));
    host.In([&] { return hb->roster.Clear(); });
    ASSERT_TRUE(StepUntil([&] { return GuestBox()->roster.Count() == 0; }));
    EXPECT_TRUE(guest.j.has("box: roster 5 -1 "));
}

TEST_F(Lists, AClientsWritesAreRefusedWithALog) {
    ASSERT_TRUE(Connect());
    host.In([&] { return HostBox()->roster.Add(Entry{0, 1, "A", "a"}); });
    Step(3);
    Box* gb = GuestBox();
    guest.In([&] {
        EXPECT_FALSE(gb->roster.Add(Entry{1, 1, "B", "b"}));
        EXPECT_FALSE(gb->roster.Clear());
        EXPECT_FALSE(gb->roster.RemoveAt(0));
        EXPECT_FALSE(gb->roster.Set(0, Entry{}));
        return 0;
    });
    EXPECT_TRUE(guest.TakeError("a client cannot Add"));
    EXPECT_TRUE(guest.TakeError("a client cannot Clear"));
    EXPECT_TRUE(guest.TakeError("a client cannot RemoveAt"));
    EXPECT_TRUE(guest.TakeError("a client cannot Set"));
    EXPECT_EQ(Names(gb->roster), std::vector<std::string>{"A"});
    Step(3);
    EXPECT_EQ(HostBox()->roster.Count(), 1);
}

TEST_F(Lists, AJoiningClientGetsTheWholeListSilentlyThenEveryChange) {
    Box* hb = HostBox();
    ASSERT_TRUE(host.nm.StartHost());
    host.In([&] {
        hb->roster.Add(Entry{0, 1, "Host", "h"});
        hb->roster.Add(Entry{7, 2, "Old", "o"});
        return 0;
    });
    Step(2);
    // The server's connect callback writes the list too (as the game's roster does).
    host.nm.OnClientConnectedCallback.Add([&](uint64_t id) {
        hb->roster.Add(Entry{id, 0, "", ""});
        hb->roster.Set(0, Entry{0, 5, "Host", "h"});
    });
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return GuestBox()->roster.Count() == 3; }));
    Step(3);
    Box* gb = GuestBox();
    EXPECT_EQ(gb->roster.Items(), hb->roster.Items());
    EXPECT_FALSE(guest.j.has("box: roster 0 0 Host")) << "the snapshot arrives silently";
    EXPECT_TRUE(guest.j.has("box: roster 0 2 ")) << "changes after it raise events";
}

TEST_F(Lists, ChangesMadeInTheFrameAClientJoinsAreNotAppliedTwice) {
    Box* hb = HostBox();
    ASSERT_TRUE(host.nm.StartHost());
    // Writes the list every host frame, before the pump, until the guest is in.
    int n = 0;
    host.engine.AddHook(engine::HookPhase::BeginFrame, [&] {
        if (n < 40) hb->roster.Add(Entry{0, n++, "x", "x"});
    }, -5000);
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    Step(60);
    EXPECT_EQ(GuestBox()->roster.Items(), hb->roster.Items());
    EXPECT_EQ(GuestBox()->roster.Count(), 40);
}

TEST_F(Lists, OutOfRangeWritesOnTheServerAreRefusedWithALog) {
    ASSERT_TRUE(host.nm.StartHost());
    host.In([&] {
        EXPECT_FALSE(HostBox()->roster.RemoveAt(0));
        EXPECT_FALSE(HostBox()->roster.Insert(2, Entry{}));
        EXPECT_EQ(HostBox()->roster.Get(4), Entry{});
        return 0;
    });
    EXPECT_TRUE(host.TakeError("RemoveAt: index 0 is out of range"));
    EXPECT_TRUE(host.TakeError("Insert: index 2 is out of range"));
    EXPECT_TRUE(host.TakeError("index 4 is out of range"));
}

}  // namespace
