// The end of an online run on both peers, replay and the menu over the network's scene loading,
// and the return to the menu after a disconnect or a transport failure.
#include <gtest/gtest.h>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/Loader.h"
#include "platform/input/input.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

using EndTest = RunTest;

// Reads the saved total with the peer's engine as the current one; -1 means no DATA instance,
// which cannot be mistaken for zero fish.
int Fish(RunPeer& p) {
    return p.In([] { return DATA::instance ? DATA::instance->GetFish() : -1; });
}

void CollectFish(RunPeer& p, int n) {
    p.In([n] { GameControl::inst->currentFish = n; });
}

// Only the guest calls GameOver. The host has to learn of it over the network, end its run through
// its own penguin and broadcast the end without making the guest finish twice. The exchange is
// followed through log lines, which Count matches in full.
TEST_F(EndTest, TheGuestsLossEndsTheRunOnBothPeersOnceEach) {
    Connect();
    LoadRun();
    RunUntilStarted();
    // The totals are read before the run ends because DATA may already hold fish. With 3 for the
    // host and 5 for the guest, a credit given twice or to the wrong peer changes the sum.
    int hostFish = Fish(host), guestFish = Fish(guest);
    CollectFish(host, 3);
    CollectFish(guest, 5);
    guest.In([] { GameControl::inst->GameOver(); });  // the guest's penguin hit a hazard
    Step(20);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_TRUE(p->Control()->isGameOver);
        EXPECT_FALSE(p->Control()->isPlaying);
        EXPECT_TRUE(p->Coordinator()->isOver);
        EXPECT_TRUE(p->In([] { return GameControl::inst->gameOver->activeSelf(); }));
        EXPECT_TRUE(p->Coordinator()->ownerState->isGameOver.Value());
    }
    // The guest's loss reaches the host through its penguin's flag, once.
    EXPECT_EQ(host.Count("Other is in game over - using Manager to coordinate"), 1);
    // One request although two runs ended: the host asks once on seeing the guest's flag, and its
    // own flag then raises no request from the guest.
    EXPECT_EQ(host.Count("Manager: Handling game over request"), 1);
    EXPECT_EQ(host.Count("Manager: Setting game over via restored original owner Host-Alice"), 1);
    // The broadcast finds the guest's run already over.
    EXPECT_EQ(guest.Count("Manager: Setting game over via restored original owner Client-Bob"), 0);
    EXPECT_EQ(guest.Count("Other is in game over - using Manager to coordinate"), 0);
    // Each peer credits its run's fish once.
    EXPECT_EQ(Fish(host), hostFish + 3);
    EXPECT_EQ(Fish(guest), guestFish + 5);
}

// GameOver is called on both peers before any frame is stepped, so when the flags cross, each side
// finds its own run already over. Noticing the partner's loss must then lead to no request.
TEST_F(EndTest, BothPenguinsLostInOneFrameEndEachRunOnItsOwnWithoutABroadcast) {
    Connect();
    LoadRun();
    RunUntilStarted();
    host.In([] { GameControl::inst->GameOver(); });
    guest.In([] { GameControl::inst->GameOver(); });
    Step(20);
    for (RunPeer* p : {&host, &guest}) {
        EXPECT_TRUE(p->Control()->isGameOver) << p->label;
        EXPECT_EQ(p->Count("Other is in game over - using Manager to coordinate"), 0) << p->label;
    }
    EXPECT_EQ(host.Count("Manager: Handling game over request"), 0);
}

// The opposite direction: the guest sees the host's flag and asks, the host handles the request,
// and the broadcast ends the guest's run through Client-Bob. The handling is logged on the host
// even though the guest asked.
TEST_F(EndTest, TheHostsLossReachesTheGuestThroughTheBroadcast) {
    Connect();
    LoadRun();
    RunUntilStarted();
    host.In([] { GameControl::inst->GameOver(); });
    Step(20);
    EXPECT_TRUE(guest.Control()->isGameOver);
    EXPECT_EQ(guest.Count("Other is in game over - using Manager to coordinate"), 1);
    EXPECT_EQ(guest.Count("Manager: Setting game over via restored original owner Client-Bob"), 1);
    EXPECT_EQ(host.Count("Manager: Handling game over request"), 1);
}

// Restart is asked for by the host and start by the guest, so the requests come from both sides.
// Each peer must act through its original penguin, Host-Alice on the host and Client-Bob on the
// guest.
TEST_F(EndTest, TheRestartAndStartBroadcastsActThroughEachPeersOwnPenguinOnce) {
    Connect();
    LoadRun();
    RunUntilStarted();
    // The run has to be over first; otherwise a cleared isGameOver further down would say nothing
    // about the restart.
    guest.In([] { GameControl::inst->GameOver(); });
    Step(10);
    host.In([] { MultiplayerEndlessManager::multiplayerEndlessManager->HandleGameRestartServerRpc(); });
    Step(20);
    EXPECT_TRUE(host.Has("Manager: Found original owner Host-Alice, calling GameControl.Restart()"));
    EXPECT_TRUE(guest.Has("Manager: Found original owner Client-Bob, calling GameControl.Restart()"));
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_FALSE(p->Control()->isGameOver);
        EXPECT_TRUE(p->Coordinator()->ownerState->isRestart.Value());
    }
    // The partners' restart flags find both runs already restarted: no second round.
    EXPECT_EQ(host.Count("Manager: Handling game restart request"), 1);

    guest.In([] { MultiplayerEndlessManager::multiplayerEndlessManager->HandleGameStartServerRpc(); });
    Step(10);
    EXPECT_TRUE(host.Has("Manager: Handling game start request"));
    EXPECT_TRUE(host.Has("Manager: Setting game start state via original owner Host-Alice"));
    EXPECT_TRUE(guest.Has("Manager: Setting game start state via original owner Client-Bob"));
}

struct ReplayCase {
    const char* presser;
};

class ReplayBy : public RunTest, public ::testing::WithParamInterface<ReplayCase> {};

// The reload uses the same scene name, so SceneName cannot show that anything happened. The test
// records both coordinators' ids, waits for them to change, and only then checks that the new run
// has its flags down.
TEST_P(ReplayBy, ReplayReloadsTheRunForBothWithAFreshCoordinatorAndCountdown) {
    Connect();
    LoadRun();
    RunUntilStarted();
    guest.In([] { GameControl::inst->GameOver(); });
    Step(10);
    // Ids, not addresses: a new coordinator may take the old one's memory.
    uint64_t oldHost = host.Coordinator()->instanceId();
    uint64_t oldGuest = guest.Coordinator()->instanceId();
    RunPeer& presser = std::string(GetParam().presser) == "host" ? host : guest;
    presser.In([] { GameControl::inst->Replay(); });
    // Coordinators are tested for null before their ids are read, since there may be none while
    // the scene changes. The wait gives up after 600 frames, ten seconds of game time.
    ASSERT_TRUE(StepUntil([&] {
        return host.Coordinator() && guest.Coordinator() && host.Coordinator()->instanceId() != oldHost &&
               guest.Coordinator()->instanceId() != oldGuest && host.PenguinOf(1) && guest.PenguinOf(0) &&
               guest.PenguinOf(1);
    }));
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_EQ(p->SceneName(), "Multiplayer");
        EXPECT_FALSE(p->Coordinator()->isOver);
        EXPECT_FALSE(p->Control()->isGameOver);
        EXPECT_FALSE(p->Control()->isStarted);
    }
    RunUntilStarted();
    EXPECT_EQ(guest.Coordinator()->seed.Value(), host.Coordinator()->seed.Value());
}

INSTANTIATE_TEST_SUITE_P(Players, ReplayBy, ::testing::Values(ReplayCase{"host"}, ReplayCase{"guest"}),
                         [](const auto& info) { return std::string(info.param.presser); });

TEST_F(EndTest, TheGuestsMenuTakesBothPeersToTheMenuStillConnected) {
    Connect();
    LoadRun();
    RunUntilStarted();
    guest.In([] { GameControl::inst->GameOver(); });
    Step(10);
    guest.In([] { GameControl::inst->Menu(); });
    ASSERT_TRUE(StepUntil([&] { return host.SceneName() == "Menu" && guest.SceneName() == "Menu"; }));
    EXPECT_TRUE(guest.nm.IsConnectedClient());
    EXPECT_TRUE(host.nm.IsListening());
    EXPECT_FALSE(host.In([] { return GameControl::replaying.get(); }));
    EXPECT_FALSE(guest.In([] { return GameControl::replaying.get(); }));
}

// The key X leaves an online run the way its Menu button does, from either peer: nobody is left
// alone in a session, and no penguin changes hands on the way.
TEST_F(EndTest, KeyXInARunTakesBothPeersToTheMenu) {
    // The second round starts where the first ended, in the menu and still connected, so it also
    // shows that a new run can be loaded over the same session.
    for (RunPeer* presser : {&host, &guest}) {
        SCOPED_TRACE(presser->label);
        if (!host.nm.IsListening()) Connect();
        LoadRun();
        RunUntilStarted();
        presser->In([&] {
            auto& in = presser->engine.Service<input::Input>();
            in.QueueEvent(input::InputEvent::KeyDown(input::KeyCode::X));
            in.QueueEvent(input::InputEvent::KeyUp(input::KeyCode::X));
        });
        Step();
        for (RunPeer* p : {&host, &guest}) {
            // Looked at right after the key's frame, while leaving is under way. The penguin may
            // already be gone with its scene, and then there is no owner to check.
            if (PlayerMove* alice = p->PenguinOf(0)) {
                EXPECT_EQ(alice->OwnerClientId(), 0u) << p->label;
            }
        }
        ASSERT_TRUE(StepUntil([&] { return host.SceneName() == "Menu" && guest.SceneName() == "Menu"; }));
        EXPECT_TRUE(guest.nm.IsConnectedClient());
        EXPECT_TRUE(host.nm.IsListening());
    }
}

// The host sees the player count fall while the guest sees its own connection go, so the two
// report the same event by different lines and notices. Both then keep the scene for two seconds.
TEST_F(EndTest, AGuestThatLeavesDuringTheCountdownSendsBothBackToTheMenuAfterTwoSeconds) {
    SetStoredBudget(host, 30);
    SetStoredBudget(guest, 30);
    Connect();
    LoadRun();
    Step(30);
    guest.In([&] { guest.nm.Shutdown(); });
    Step(2);
    // Taking the error lowers its level, so TearDown does not fail on it. None is taken for the
    // host: a disconnection error there would fail the test.
    EXPECT_EQ(guest.TakeErrors("[MultiplayerEndless] Local disconnection detected!"), 1);
    EXPECT_EQ(host.NoticeText(), "A player disconnected. Returning to lobby...");
    EXPECT_EQ(guest.NoticeText(), "Lost connection to server. Returning to lobby...");
    EXPECT_TRUE(host.Has("[MultiplayerEndless] Player count dropped below 2 - returning to lobby"));
    EXPECT_TRUE(host.Has("[MultiplayerEndless] Server sending all clients back to lobby due to disconnect"));
    EXPECT_TRUE(host.Has("[MultiplayerEndless] Returning to lobby due to player disconnect"));
    EXPECT_TRUE(guest.Has("[MultiplayerEndless] Handling local disconnection - returning to lobby"));
    // The penguins go with the notice; the scene stays for two seconds.
    EXPECT_EQ(host.In([] { return engine::GameObject::Find("Host-Alice"); }), nullptr);
    // The two frames above and these 108 make about 1.83 seconds, just inside the hold; the
    // further 24 reach 2.23 seconds, just past it.
    StepSeconds(1.8);
    EXPECT_EQ(host.SceneName(), "Multiplayer");
    EXPECT_EQ(guest.SceneName(), "Multiplayer");
    StepSeconds(0.4);
    EXPECT_EQ(host.SceneName(), "Menu");
    EXPECT_EQ(guest.SceneName(), "Menu");
    // The budget was never read for this run: neither peer wrote it.
    EXPECT_FLOAT_EQ(*StoredBudget(host), 30);
    EXPECT_FLOAT_EQ(*StoredBudget(guest), 30);
}

TEST_F(EndTest, AHostThatLeavesSendsTheGuestToTheMenuOnItsOwn) {
    Connect();
    LoadRun();
    RunUntilStarted();
    host.In([&] { host.Coordinator()->CloseRoom(); });
    ASSERT_TRUE(StepUntil([&] { return guest.Has("[MultiplayerEndless] Handling local disconnection - returning to lobby"); }, 60));
    EXPECT_EQ(guest.TakeErrors("[MultiplayerEndless] Local disconnection detected!"), 1);
    // Here both peers log the disconnection, the host having closed its own room, so both errors
    // are taken.
    EXPECT_EQ(host.TakeErrors("[MultiplayerEndless] Local disconnection detected!"), 1);
    EXPECT_EQ(guest.NoticeText(), "Lost connection to server. Returning to lobby...");
    EXPECT_FALSE(guest.Control()->isPlaying);
    StepSeconds(2.1);
    EXPECT_EQ(guest.SceneName(), "Menu");
    EXPECT_EQ(host.SceneName(), "Menu");
}

TEST_F(EndTest, ATransportFailureOnTheHostSendsItBackToTheMenu) {
    Connect();
    LoadRun();
    RunUntilStarted();
    // The event is raised by hand while the transport still works. The checks below follow without
    // a Step, so the coordinator must handle it within this very call.
    host.In([&] { host.nm.OnTransportFailure.Invoke(); });
    EXPECT_EQ(host.TakeErrors("[MultiplayerEndless] Transport/Relay failure detected during gameplay!"), 1);
    EXPECT_EQ(host.NoticeText(), "A player disconnected. Returning to lobby...");
    EXPECT_FALSE(host.Control()->isPlaying);
    StepSeconds(2.2);
    EXPECT_EQ(host.SceneName(), "Menu");
    // The guest follows although nothing was raised on its side. No error is taken for it, so one
    // logged there would fail the test in TearDown.
    EXPECT_EQ(guest.SceneName(), "Menu");
}

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

// Two adventure levels of the build ("Adventure1", "Adventure2"), built like the online run scene.
class AdventureEndTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        RegisterOnlineLevels({"Adventure1", "Adventure2"});
    }
};

// The replay must load Adventure1 again, not the "Multiplayer" scene. As the name is the same
// before and after, the changed ids are what prove the reload.
TEST_F(AdventureEndTest, TheGuestsReplayInALevelReloadsTheServersOwnScene) {
    Connect();
    LoadLevel("Adventure1");
    RunUntilStarted();
    guest.In([] { GameControl::inst->GameOver(); });
    Step(10);
    uint64_t old = host.Coordinator()->instanceId();
    uint64_t oldGuest = guest.Coordinator()->instanceId();
    guest.In([] { GameControl::inst->Replay(); });
    ASSERT_TRUE(StepUntil([&] {
        return host.Coordinator() && host.Coordinator()->instanceId() != old && guest.Coordinator() &&
               guest.Coordinator()->instanceId() != oldGuest && guest.PenguinOf(1);
    }));
    EXPECT_EQ(host.SceneName(), "Adventure1");
    EXPECT_EQ(guest.SceneName(), "Adventure1");
    EXPECT_FALSE(guest.Control()->isGameOver);
}

// Two seconds of play from a budget of 20 leave about 18 counted. Exactly 20 in the store
// afterwards shows that moving to the next level wrote nothing.
TEST_F(AdventureEndTest, TheNextLevelIsLoadedForBothWithoutStoringTheBudget) {
    SetStoredBudget(host, 20);
    Connect();
    LoadLevel("Adventure1");
    RunUntilStarted();
    StepSeconds(2);
    host.In([] { MultiplayerEndlessManager::multiplayerEndlessManager->NextAdventure("Adventure2"); });
    ASSERT_TRUE(StepUntil([&] { return host.SceneName() == "Adventure2" && guest.SceneName() == "Adventure2"; }));
    EXPECT_FLOAT_EQ(*StoredBudget(host), 20);
}

// The same call made on the guest. Nothing is called on the host, so its change of scene shows
// that the request crossed the network.
TEST_F(AdventureEndTest, TheGuestsLiftLoadsTheNextLevelForBoth) {
    Connect();
    LoadLevel("Adventure1");
    RunUntilStarted();
    StepSeconds(2);
    guest.In([] { MultiplayerEndlessManager::multiplayerEndlessManager->NextAdventure("Adventure2"); });
    ASSERT_TRUE(StepUntil([&] { return host.SceneName() == "Adventure2" && guest.SceneName() == "Adventure2"; }));
}

}  // namespace
}  // namespace run_test
