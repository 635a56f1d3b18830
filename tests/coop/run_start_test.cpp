// The online run's start: the hand-over of the two penguins, the shared seed, the countdown
// against server time and the start on both peers at the host's start procedure.
#include <gtest/gtest.h>

#include <cmath>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/SceneSetting.h"
#include "scenes/register.h"
#include "core/Loader.h"
#include "platform/net/network_object.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas_group.h"
#include "tests/coop/run_fixture.h"
#include "world/CameraFollowBalance.h"
#include "world/PlayerControl.h"

namespace run_test {
namespace {

using StartTest = RunTest;

// The countdown texts a peer showed, each new one once, in order.
struct TextTrail {
    std::vector<std::string> seen;
    void Sample(const std::string& t) {
        // Only a change from the last entry is added: a "3" shown for many frames gives one entry.
        // A text that came back after another would be listed again, so a countdown running
        // backwards shows in the trail.
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
};

// Both peers are stepped in one loop, so their start frames can be compared directly.
TEST_F(StartTest, BothPeersCountDownAgainstServerTimeAndStartAtTheHostsProcedure) {
    Connect();
    LoadRun();
    TextTrail hostTexts, guestTexts;
    int hostStartFrame = -1, guestStartFrame = -1;
    // Taken before the first step, as the zero from which the start is measured.
    double firstFrameServerTime = host.nm.ServerTime();
    double hostStartServerTime = 0;
    // Stops as soon as both runs have started; the frame limit keeps a run that does not start
    // from looping on, and the checks on the frames below then fail.
    for (int f = 0; f < 600 && (hostStartFrame < 0 || guestStartFrame < 0); ++f) {
        Step();
        hostTexts.Sample(host.CountdownText());
        guestTexts.Sample(guest.CountdownText());
        // The test for a negative frame keeps the first frame in which the run was seen started.
        if (hostStartFrame < 0 && host.Control()->isStarted) {
            hostStartFrame = f;
            hostStartServerTime = host.nm.ServerTime();
        }
        if (guestStartFrame < 0 && guest.Control()->isStarted) guestStartFrame = f;
    }
    std::vector<std::string> expected{"Ready?", "3", "2", "1", "Start!"};
    EXPECT_EQ(hostTexts.seen, expected);
    EXPECT_EQ(guestTexts.seen, expected);
    ASSERT_GE(hostStartFrame, 0);
    ASSERT_GE(guestStartFrame, hostStartFrame) << "the guest starts when the host's procedure arrives";
    // The start procedure may take up to two frames to travel from host to guest.
    EXPECT_LE(guestStartFrame - hostStartFrame, 2);
    // 4 s after the host's first frame, then "Start!" for 0.5 s.
    EXPECT_NEAR(hostStartServerTime - firstFrameServerTime, 4.5, 0.1);

    MultiplayerEndlessManager* hm = host.Coordinator();
    MultiplayerEndlessManager* gm = guest.Coordinator();
    // The seed lies from 100 to 9999 and must be equal on both peers, since each builds its own
    // floes from it.
    int32_t seed = hm->seed.Value();
    EXPECT_GE(seed, 100);
    EXPECT_LT(seed, 10000);
    EXPECT_EQ(gm->seed.Value(), seed);
    EXPECT_TRUE(gm->countdownActive.Value());
    // What is shared is a moment in server time, not a remaining duration. It must match exactly,
    // because each peer subtracts its own reading of server time from it.
    EXPECT_DOUBLE_EQ(gm->gameStartNetworkTime.Value(), hm->gameStartNetworkTime.Value());

    for (RunPeer* p : {&host, &guest}) {
        MultiplayerEndlessManager* m = p->Coordinator();
        SCOPED_TRACE(p->label);
        EXPECT_TRUE(p->Control()->isPlaying);
        EXPECT_TRUE(m->controlPlayer->activeSelf());
        EXPECT_FALSE(m->cam->GetComponent<CameraFollowBalance>()->isLocked);
        EXPECT_TRUE(m->ownerState->isStart.Value());
        EXPECT_FALSE(m->ownerState->isGameOver.Value());
        EXPECT_TRUE(m->isInitializeMpTime);
    }
    // The start fades the panel out and lets the input through.
    Step(20);
    for (RunPeer* p : {&host, &guest}) {
        EXPECT_FLOAT_EQ(p->CountdownAlpha(), 0) << p->label;
        EXPECT_FALSE(p->In([&] { return p->Coordinator()->panelStart->blocksRaycasts(); })) << p->label;
    }
}

TEST_F(StartTest, TheCountdownShowsThreeOnlyOnceThreeSecondsOrLessRemain) {
    Connect();
    LoadRun();
    MultiplayerEndlessManager* m = host.Coordinator();
    ASSERT_TRUE(StepUntil([&] { return host.CountdownText() == "3"; }));
    // The text is looked at once per frame, so "3" may show up a little after the remaining time
    // has dropped to 3 s. Two frames are allowed: with a dt of 1/60 the rest must lie above 2.967
    // and at most at 3.0.
    double remaining = m->gameStartNetworkTime.Value() - host.nm.ServerTime();
    EXPECT_LE(remaining, 3.0);
    EXPECT_GT(remaining, 3.0 - 2 * dt);
}

// Both peers must sort the penguins the same way, host first, whichever one is their own. Only
// ownerState and otherState swap between the two.
TEST_F(StartTest, HandsTheHostsAndTheGuestsPenguinsToCameraControlsAndRope) {
    Connect();
    LoadRun();
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        MultiplayerEndlessManager* m = p->Coordinator();
        PlayerMove* hostPenguin = p->PenguinOf(0);
        PlayerMove* guestPenguin = p->PenguinOf(1);
        p->In([&] {
            EXPECT_EQ(hostPenguin->gameObject()->name(), "Host-Alice");
            EXPECT_EQ(guestPenguin->gameObject()->name(), "Client-Bob");
            EXPECT_EQ(hostPenguin->txtName->text(), "Alice");
            EXPECT_EQ(guestPenguin->txtName->text(), "Bob");
            EXPECT_EQ(hostPenguin->OwnerClientId(), 0u);
            EXPECT_EQ(guestPenguin->OwnerClientId(), guest.nm.LocalClientId());
            auto* follow = m->cam->GetComponent<CameraFollowBalance>();
            ASSERT_EQ(follow->targets.size(), 2u);
            // The host's penguin comes first among the targets on the guest's screen too.
            EXPECT_EQ(follow->targets[0].get(), hostPenguin->gameObject());
            EXPECT_EQ(follow->targets[1].get(), guestPenguin->gameObject());
            PlayerControl* pc = PlayerControl::inst.get();
            EXPECT_EQ(pc->b.get(), hostPenguin->gameObject());
            EXPECT_EQ(pc->r.get(), guestPenguin->gameObject());
            // Each peer's own penguin is its ownerState, and the real owner.
            PlayerMove* own = p == &host ? hostPenguin : guestPenguin;
            PlayerMove* other = p == &host ? guestPenguin : hostPenguin;
            EXPECT_EQ(m->ownerState.get(), own->gameObject()->GetComponent<PlayerStates>());
            EXPECT_EQ(m->otherState.get(), other->gameObject()->GetComponent<PlayerStates>());
            EXPECT_TRUE(m->ownerState->isRealOwner);
            EXPECT_FALSE(m->otherState->isRealOwner);
            EXPECT_FALSE(m->ropeBuilt());
        });
        EXPECT_TRUE(p->Has("All players connected - Setting up camera"));
        EXPECT_TRUE(p->Has("Camera targets set - Server: Host-Alice, Client: Client-Bob"));
        EXPECT_TRUE(p->Has("Assigned to playerServer (Host): Host-Alice"));
        EXPECT_TRUE(p->Has("Assigned to playerClient (Client): Client-Bob"));
        EXPECT_TRUE(p->Has("Assigning data - ClientId: 0, Name: Alice, Skin: 1"));
    }
    EXPECT_TRUE(host.Has("Player spawned - OwnerClientId: 0, IsOwner: True"));
    EXPECT_TRUE(guest.Has("Player spawned - OwnerClientId: 0, IsOwner: False"));
    EXPECT_TRUE(guest.Has("Player spawned - OwnerClientId: 1, IsOwner: True"));
    // The rope comes 1000 ms of real time after the second hand-over, also while paused.
    host.In([&] { host.Coordinator()->PauseMenu(); });
    // At 60 frames a second this is 0.93 s, still short of the delay; the ten frames after it make
    // 1.1 s, just past it.
    Step(56);
    EXPECT_FALSE(host.Coordinator()->ropeBuilt());
    Step(10);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_TRUE(p->Coordinator()->ropeBuilt());
        // Two penguins are handed over on each peer, yet the rope may be set up only once.
        EXPECT_EQ(p->Count("Multiplayer rope system initialized successfully!"), 1);
        EXPECT_EQ(p->In([] { return engine::GameObject::Find("MultiplayerRope") != nullptr; }), true);
    }
}

// A late guest still receives the replicated start moment, but not a procedure that was called
// before it joined. So its countdown knows that the start is over while its run stays unstarted.
TEST_F(StartTest, AGuestThatJoinsAfterTheStartMomentShowsStartAtOnceThenTheRun) {
    HostAlone();
    ASSERT_TRUE(host.In([] { return Loader::LoadNetworkScene(Loader::Scene::Multiplayer); }));
    // Without a guest the host's second spawner has nobody to spawn for.
    Step(2);
    EXPECT_EQ(host.TakeErrors("is not registered for a player"), 1);
    // Longer than the 4.5 s from the first frame to the start, so the host is already running when
    // the guest joins.
    StepSeconds(6);
    EXPECT_TRUE(host.Control()->isStarted);
    JoinGuest();
    // The guest has no coordinator until the scene has reached it, so that is asked first.
    ASSERT_TRUE(StepUntil([&] { return guest.Coordinator() != nullptr && guest.CountdownText() != "Ready?"; }, 60));
    EXPECT_EQ(guest.CountdownText(), "Start!");
    EXPECT_FLOAT_EQ(guest.CountdownAlpha(), 1);
    // Half a second of "Start!" and then the panel's fade, with a little to spare: 0.8 s in all.
    StepSeconds(0.5 + 0.2 + 0.1);
    EXPECT_FLOAT_EQ(guest.CountdownAlpha(), 0);
    // The start procedure went out before the guest came: its run waits.
    EXPECT_FALSE(guest.Control()->isStarted);
    // The count is not checked here: the error may have come up or not, and it is only taken out
    // of the log.
    guest.TakeErrors("Failed to get penguin data");
}

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

TEST_F(StartTest, AJumpOfTheGuestsPenguinIsSeenOnTheHost) {
    Connect();
    LoadRun();
    RunUntilStarted();
    Step(60);
    // Reads the x of penguin 1 inside the given peer's scope: the real position on the guest, the
    // followed copy on the host.
    auto x = [](RunPeer& p) { return p.In([&] { return p.PenguinOf(1)->transform().position().x; }); };
    float before = x(guest);
    EXPECT_NEAR(x(host), before, 0.05f);
    guest.In([] { GameControl::inst->JumpDown(); });
    // The button stays held over these frames, so the charge is still running when both copies of
    // the flag are read.
    Step(20);
    EXPECT_TRUE(guest.PenguinOf(1)->isCharging.Value());
    EXPECT_TRUE(host.PenguinOf(1)->isCharging.Value()) << "the charge is shown on both screens";
    guest.In([] { GameControl::inst->JumpUp(); });
    Step(30);
    float jumped = x(guest);
    EXPECT_GT(jumped, before + 0.3f) << "the release throws the guest's penguin forward";
    // The host's copy trails the owner during the flight. Two seconds let the penguin land and the
    // copy catch up, and the tolerance is wider than for the resting penguins above.
    StepSeconds(2);
    EXPECT_NEAR(x(host), x(guest), 0.3f) << "the host follows the owner's transform";
    // Closeness alone would also hold if the penguin had slid back to where it began; this shows
    // that the jump's distance arrived on the host.
    EXPECT_GT(x(host), before + 0.3f);
    // The host's penguin did not move.
    EXPECT_NEAR(host.In([&] { return host.PenguinOf(0)->transform().position().x; }), -2, 0.3f);
}

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

// Without a network the run scene must still open, but the coordinator switches itself off: it
// publishes no static instance, no penguins appear and no countdown is shown.
TEST(OfflineRunScene, OpensWithoutANetworkAndTheCoordinatorStaysOff) {
    RunPeer peer("alone", std::make_shared<engine::ResourceRegistry>());
    peer.In([&] {
        scenes::RegisterResources(peer.engine);
        peer.engine.RegisterScene("Boot", [] {
            engine::GameObject::Create("SceneSetting")->AddComponent<SceneSetting>()->setEnabled(false);
            engine::GameObject::Create("DATA")->AddComponent<DATA>();
        });
        scenes::RegisterMultiplayer(peer.engine);
        // Boot is loaded and stepped once before the run scene, so its settings and data objects
        // exist first.
        peer.engine.LoadSceneNow("Boot");
        peer.engine.Step(1.0 / 60);
        peer.engine.LoadSceneNow("Multiplayer");
        // 120 steps of 1/60 s are two seconds, time for a countdown or a spawn to show itself if
        // one had begun.
        for (int i = 0; i < 120; ++i) peer.engine.Step(1.0 / 60);
        auto* m = engine::FindObjectOfType<MultiplayerEndlessManager>(true);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->enabled());
        EXPECT_EQ(MultiplayerEndlessManager::multiplayerEndlessManager.get(), nullptr);
        EXPECT_EQ(peer.CountdownText(), "");
        EXPECT_EQ(engine::FindObjectOfType<PlayerMove>(), nullptr);
        EXPECT_FALSE(GameControl::inst->isStarted);
    });
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(peer.Errors().empty()) << peer.Errors().front();
}

}  // namespace
}  // namespace run_test
