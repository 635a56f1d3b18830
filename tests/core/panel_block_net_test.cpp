// The input blocker switched by the server on both peers.
#include "core/Loader.h"
#include "core/PanelBlock.h"
#include "tests/platform/net/peers.h"

namespace {

// Both peers get the same scenes and load the one with the blocker before connecting, so each has
// its own copy of the networked object.
struct BlockerPeers : TwoPeers {
    void SetUp() override {
        TwoPeers::SetUp();
        RegisterScene("Lift", [](Peer&) {
            auto* go = engine::GameObject::Create("PanelBlock");
            go->AddComponent<net::NetworkObject>();
            go->AddComponent<ui::Image>();
            go->AddComponent<PanelBlock>();
        });
        RegisterScene("Other", [](Peer&) { engine::GameObject::Create("other"); });
        LoadBoth("Lift");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on unconnected
        // peers.
        ASSERT_TRUE(Connect());
        Step(5);
    }
    // Looks the panel up on every call instead of keeping a pointer, so one helper serves both
    // peers.
    PanelBlock* On(Peer& p) { return p.Find<PanelBlock>("PanelBlock"); }
};

TEST_F(BlockerPeers, ServerSwitchesTheImageOnBothPeers) {
    ASSERT_FALSE(On(host)->isBlocking());
    host.In([&] { On(host)->BlockClientRpc(); });
    EXPECT_TRUE(On(host)->isBlocking());  // the host runs it at once
    // The guest learns of the change through the network, so the test steps until it arrives
    // rather than expecting it at once.
    ASSERT_TRUE(StepUntil([&] { return On(guest)->isBlocking(); }));
    host.In([&] { On(host)->UnblockClientRpc(); });
    EXPECT_FALSE(On(host)->isBlocking());
    EXPECT_TRUE(StepUntil([&] { return !On(guest)->isBlocking(); }));
}

TEST_F(BlockerPeers, AClientCannotInvokeEither) {
    guest.In([&] { On(guest)->BlockClientRpc(); });
    // Leaves time for a wrongly accepted call to reach either peer before the state is checked.
    Step(10);
    EXPECT_FALSE(On(host)->isBlocking());
    EXPECT_FALSE(On(guest)->isBlocking());
    EXPECT_TRUE(guest.TakeError(""));
}

TEST_F(BlockerPeers, NetworkSceneLoadIsTheServersAlone) {
    EXPECT_FALSE(guest.In([] { return Loader::LoadNetworkScene("Other"); }));
    EXPECT_TRUE(guest.TakeError("only a running server"));
    EXPECT_FALSE(host.In([] { return Loader::LoadNetworkScene("Nowhere"); }));
    host.TakeError("");
    EXPECT_TRUE(host.In([] { return Loader::LoadNetworkScene("Other"); }));
    // A true result means that the load was accepted; both peers still need steps to reach the new
    // scene.
    EXPECT_TRUE(StepUntil([&] {
        return host.engine.activeScene()->name() == "Other" && guest.engine.activeScene()->name() == "Other";
    }));
}

TEST(PanelBlockOffline, ProceduresLogAndDoNothingWithoutTheNetwork) {
    engine::Engine eng;
    engine::Engine::Scope s(eng);
    std::vector<std::string> errors;
    auto sink = eng.AddLogSink([&](engine::LogLevel l, const std::string& m) { if (l == engine::LogLevel::Error) errors.push_back(m); });
    auto* go = engine::GameObject::Create("PanelBlock");
    go->AddComponent<ui::Image>();
    auto* pb = go->AddComponent<PanelBlock>();
    eng.Step(0.02);
    pb->BlockClientRpc();
    EXPECT_FALSE(pb->isBlocking());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "PanelBlock.BlockClientRpc: networking is not running");
    // The local call needs no network, so it still blocks where the remote procedure was refused.
    pb->Block();
    EXPECT_TRUE(pb->isBlocking());
}

}  // namespace
