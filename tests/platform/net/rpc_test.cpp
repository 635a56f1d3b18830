// Procedures: where they run, in which order, and who may send them.
#include "box.h"

namespace {

using Procedures = Arena;

TEST_F(Procedures, AServerProcedureCalledOnTheHostRunsInsideTheCall) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    host.In([&] { return hb->Hello("now"); });
    // No frame has been stepped since the call, so the entry proves that Hello ran it directly.
    // The sender is 0, the host's own id.
    EXPECT_TRUE(host.j.has("box: hello now from 0"));
    EXPECT_FALSE(guest.j.has("box: hello now from 0")) << "a server procedure runs on the server only";
}

TEST_F(Procedures, TheServerLearnsTheSenderFromTheTransport) {
    ASSERT_TRUE(Connect());
    std::vector<uint64_t> senders;
    HostBox()->onHello = [&](const net::RpcParams& p, const std::string&) { senders.push_back(p.Receive.SenderClientId); };
    guest.In([&] { return GuestBox()->Hello("0"); });  // the text claims the host; the transport knows better
    EXPECT_FALSE(guest.j.has("box: hello 0 from 1")) << "a client's server procedure does not run on the client";
    ASSERT_TRUE(StepUntil([&] { return !senders.empty(); }));
    EXPECT_EQ(senders, std::vector<uint64_t>{1});
    // The entry holds the text first and the sender second: "0" is what the guest wrote, 1 is who
    // it is.
    EXPECT_TRUE(host.j.has("box: hello 0 from 1"));
}

TEST_F(Procedures, TheHostQueuesAClientProcedureToRemotesBeforeRunningItLocally) {
    ASSERT_TRUE(Connect());
    Box* hb = HostBox();
    // The local run of 7 sends 8: the guest must still hear 7 first.
    hb->onShout = [&](int32_t n) {
        // The hook runs again for 8, so the test for 7 also ends the recursion.
        if (n == 7) hb->Shout(8);
    };
    host.In([&] { return hb->Shout(7); });
    int h7 = host.j.index("box: shout 7"), h8 = host.j.index("box: shout 8");
    ASSERT_GE(h7, 0);
    EXPECT_LT(h7, h8) << "it ran on the host inside the call";
    // Once 8 has arrived, 7 must be there too if the order was kept, so one wait is enough.
    ASSERT_TRUE(StepUntil([&] { return guest.j.has("box: shout 8"); }));
    EXPECT_LT(guest.j.index("box: shout 7"), guest.j.index("box: shout 8"));
}

TEST_F(Procedures, OnlyTheServerMaySendAClientProcedure) {
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(guest.In([&] { return GuestBox()->Shout(3); }));
    EXPECT_TRUE(guest.TakeError("only the server may send client procedures"));
    // Frames in which a wrongly sent message would have time to arrive.
    Step(5);
    EXPECT_FALSE(host.j.has("box: shout 3"));
    EXPECT_FALSE(guest.j.has("box: shout 3"));
}

TEST_F(Procedures, ATargetedClientProcedureRunsOnlyOnItsTargets) {
    ASSERT_TRUE(Connect());
    // The list holds client ids: 1 reaches the guest alone, and 0 below reaches the host alone.
    host.In([&] { return HostBox()->ShoutTo({1}, 4); });
    ASSERT_TRUE(StepUntil([&] { return guest.j.has("box: shout 4"); }));
    EXPECT_FALSE(host.j.has("box: shout 4"));
    host.In([&] { return HostBox()->ShoutTo({0}, 5); });
    Step(5);
    EXPECT_TRUE(host.j.has("box: shout 5"));
    EXPECT_FALSE(guest.j.has("box: shout 5"));
}

TEST_F(Procedures, AProcedureWithoutARunningNetworkOrSpawnIsDroppedWithALog) {
    // Nothing has been started yet, so the call fails on the network's state before spawning
    // matters.
    EXPECT_FALSE(host.In([&] { return HostBox()->Hello("early"); }));
    EXPECT_TRUE(host.TakeError("while the network is not listening"));
    ASSERT_TRUE(host.nm.StartHost());
    host.In([&] {
        engine::GameObject* go = engine::GameObject::Create("Loose");
        // The object has its network component but Spawn is never called, which is the second
        // ground for dropping a procedure.
        go->AddComponent<net::NetworkObject>();
        Box* loose = go->AddComponent<Box>(&host.j, "loose");
        EXPECT_FALSE(loose->Hello("x"));
        return 0;
    });
    EXPECT_TRUE(host.TakeError("which is not spawned"));
    EXPECT_FALSE(host.j.has("loose: hello x from 0"));
}

TEST_F(Procedures, ArgumentsThatDoNotDecodeExactlyAreDropped) {
    ASSERT_TRUE(Connect());
    net::Writer junk;
    junk.WriteByte(7);  // a text needs its presence byte to be 0 or 1
    guest.In([&] { return GuestBox()->RawServerRpc(Box::kHelloServerRpc, junk); });
    net::Writer extra;
    // The text itself decodes, so only the check for leftover bytes can keep "ok" from running.
    net::WriteText(extra, "ok");
    extra.WriteByte(0);  // one byte too many
    guest.In([&] { return GuestBox()->RawServerRpc(Box::kHelloServerRpc, extra); });
    Step(5);
    EXPECT_FALSE(host.j.has("box: hello ok from 1"));
    EXPECT_TRUE(host.TakeError("malformed arguments"));
    // Malformed arguments cost the sender its call, not the host its session.
    EXPECT_TRUE(host.nm.IsListening());
}

TEST_F(Procedures, ProceduresArriveInOrderOverAJitteryLink) {
    net::LinkConditions bad;
    bad.latency = 0.03;
    bad.jitter = 0.1;
    bad.loss = 0.5;  // the unreliable channel only; procedures stay reliable
    // Set before Connect, so the handshake has to cope with the bad link as well.
    guest.transport->SetConditions(bad);
    host.transport->SetConditions(bad);
    ASSERT_TRUE(Connect());
    // One call per frame of about 0.017 s against a jitter of 0.1 lets some six sends overlap, so
    // delivery without ordering would show up as swapped entries.
    for (int i = 0; i < 20; ++i) {
        guest.In([&] { return GuestBox()->Hello(std::to_string(i)); });
        Step();
    }
    ASSERT_TRUE(StepUntil([&] { return host.j.has("box: hello 19 from 1"); }));
    // Starts below index 0, so the first entry may stand at the very front of the journal.
    int last = -1;
    for (int i = 0; i < 20; ++i) {
        int at = host.j.index("box: hello " + std::to_string(i) + " from 1");
        ASSERT_GT(at, last) << i;
        last = at;
    }
}

TEST_F(Procedures, AServerProcedureNeedsNoOwnership) {
    ASSERT_TRUE(Connect());
    // The host owns the box, and the guest's call must still go through.
    ASSERT_EQ(GuestBox()->OwnerClientId(), 0u);
    guest.In([&] { return GuestBox()->Bump(); });
    // A full round trip: the guest's call raises the score on the host, and the new value comes
    // back as a variable change.
    ASSERT_TRUE(StepUntil([&] { return guest.j.has("box: score 0->1"); }));
    EXPECT_TRUE(host.j.has("box: bump from 1"));
}

}  // namespace
