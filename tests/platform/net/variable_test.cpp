// Replicated variables: permissions, change handlers, timing and spawn state.
#include "box.h"

namespace {

using Variables = Arena;

// The host's journal has the change straight after the write, before any step, and the guest's
// only once the value has arrived. Writing 3 over 3 adds no line on either side, even after five
// more frames.
TEST_F(Variables, HandlersRunOnTheWriterAtOnceAndOnOthersOnArrivalOnlyOnRealChange) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    host.In([&] { return hb->score.SetValue(3); });
    EXPECT_EQ(host.j.count("box: score 0->3"), 1);
    ASSERT_TRUE(StepUntil([&] { return GuestBox()->score.Value() == 3; }));
    EXPECT_EQ(guest.j.count("box: score 0->3"), 1);
    host.In([&] { return hb->score.SetValue(3); });  // no real change
    Step(5);
    EXPECT_EQ(host.j.count("box: score 0->3"), 1);
    EXPECT_EQ(guest.j.count("box: score 0->3"), 1);
}

// The refusal is local: SetValue returns false, leaves an error and keeps the guest's own value at
// 0. The extra frames show that nothing reached the host either.
TEST_F(Variables, ServerVariablesRefuseClientWrites) {
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(guest.In([&] { return GuestBox()->score.SetValue(4); }));
    EXPECT_TRUE(guest.TakeError("only the server may write it"));
    EXPECT_EQ(GuestBox()->score.Value(), 0);
    Step(5);
    EXPECT_EQ(HostBox()->score.Value(), 0);
}

// The box starts out owned by client 0, so the guest's write is refused at first. After the change
// of ownership the roles swap, and even the server may not write.
TEST_F(Variables, OwnerVariablesFollowTheCurrentOwner) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    Box* gb = GuestBox();
    EXPECT_FALSE(guest.In([&] { return gb->flag.SetValue(true); }));
    EXPECT_TRUE(guest.TakeError("only its owner (client 0) may write it, not client 1"));
    ASSERT_TRUE(host.In([&] { return hb->GetNetworkObject()->ChangeOwnership(1); }));
    // The guest may write only once it knows that it is the owner, and that news takes some frames
    // to arrive.
    ASSERT_TRUE(StepUntil([&] { return gb->IsOwner(); }));
    EXPECT_FALSE(host.In([&] { return hb->flag.SetValue(true); }));
    EXPECT_TRUE(host.TakeError("only its owner (client 1) may write it, not client 0"));
    EXPECT_TRUE(guest.In([&] { return gb->flag.SetValue(true) && gb->mood.SetValue(Mood::Angry); }));
    EXPECT_TRUE(guest.j.has("box: flag false->true"));
    ASSERT_TRUE(StepUntil([&] { return hb->mood.Value() == Mood::Angry; }));
    EXPECT_TRUE(hb->flag.Value());
    EXPECT_TRUE(host.j.has("box: flag false->true"));
}

// The guest's write goes to the host and from there to the third peer. One journal line on each of
// the three shows that nobody missed it and that the writer was not sent its own change back.
TEST_F(Variables, AnOwnersChangeReachesTheOtherClientsThroughTheServerButNotItself) {
    Peer third{"third"};
    third.engine.RegisterScene("Arena", [&] { MakeBox(third, "Box", "box"); });
    third.engine.LoadSceneNow("Arena");
    third.nm.SetTransport(std::make_unique<net::MemoryTransport>(hub, "room"));
    auto stepAll = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Step();
            third.engine.Step(dt);
        }
    };
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(third.nm.StartClient());
    stepAll(10);
    ASSERT_TRUE(third.nm.IsConnectedClient());
    ASSERT_TRUE(host.In([&] { return HostBox()->GetNetworkObject()->ChangeOwnership(1); }));
    stepAll(5);
    guest.In([&] { return GuestBox()->flag.SetValue(true); });
    stepAll(10);
    EXPECT_EQ(third.j.count("box: flag false->true"), 1);
    EXPECT_EQ(host.j.count("box: flag false->true"), 1);
    EXPECT_EQ(guest.j.count("box: flag false->true"), 1) << "the writer heard its own change once, at once";
}

TEST_F(Variables, ChangesGoOutAtTheEndOfTheFrameAfterThatFramesProcedures) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    bool once = true;
    hb->onUpdate = [&] {
        // onUpdate runs every frame, so this guard keeps the writes and the call within a single
        // frame.
        if (!once) return;
        once = false;
        hb->score.SetValue(9);  // written first...
        hb->Shout(1);           // ...but the procedure arrives first
        hb->score.SetValue(10);
    };
    ASSERT_TRUE(StepUntil([&] { return guest.j.has("box: score 0->10"); }));
    EXPECT_LT(guest.j.index("box: shout 1"), guest.j.index("box: score 0->10"));
    EXPECT_FALSE(guest.j.has("box: score 0->9")) << "several writes in a frame send the last value";
    EXPECT_TRUE(host.j.has("box: score 0->9"));
    EXPECT_TRUE(host.j.has("box: score 9->10"));
}

// The guest joins after the writes, so its box must come up holding 42, not the 41 set before
// hosting and not 0. The decimals used are exact in binary, which is why plain equality works for
// them.
TEST_F(Variables, ASpawnCarriesTheCurrentValuesSilently) {
    Box* hb = HostBox();
    host.In([&] { return hb->score.SetValue(41); });  // before hosting: spawn state
    ASSERT_TRUE(host.nm.StartHost());
    host.In([&] {
        hb->score.SetValue(42);
        hb->speed.SetValue(-2.25f);
        hb->when.SetValue(1234.5);
        return 0;
    });
    Step(3);
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    Box* gb = GuestBox();
    EXPECT_EQ(gb->score.Value(), 42);
    EXPECT_EQ(gb->speed.Value(), -2.25f);
    EXPECT_EQ(gb->when.Value(), 1234.5);
    EXPECT_FALSE(guest.j.has("box: score 0->42")) << "spawn state raises no change handler";
}

// The host owns the box, so the guest must go on seeing 0. The five frames give a wrongly sent
// value time to show up.
TEST_F(Variables, OwnerReadVariablesReachOnlyTheOwner) {
    ASSERT_TRUE(Connect());
    host.In([&] { return HostBox()->secret.SetValue(7); });
    Step(5);
    EXPECT_EQ(GuestBox()->secret.Value(), 0);
    EXPECT_EQ(HostBox()->secret.Value(), 7);
}

}  // namespace
