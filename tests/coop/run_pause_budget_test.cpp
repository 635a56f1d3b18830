// The online pause (either player pauses both peers, either resumes) and the device's online
// time budget ("mpTimeLeft"): counted every second of play, stored every 300 frames and at the
// run's end, never written before the run has read it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameControl.h"
#include "platform/ui/button.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

using PauseTest = RunTest;
using BudgetTest = RunTest;

// Who pauses and who resumes, each "host" or "guest". The pair may name the same player twice.
struct PauseCase {
    const char* pauser;
    const char* resumer;
};

class PauseBy : public RunTest, public ::testing::WithParamInterface<PauseCase> {
protected:
    RunPeer& ByName(const std::string& n) { return n == "host" ? host : guest; }
};

// The pauser and the resumer act only on their own coordinators, so what the other peer shows has
// come over the network. The guest's change counter runs through the whole test to catch extra
// switches.
TEST_P(PauseBy, OnePlayerPausesBothPeersAndTheOtherResumesBoth) {
    Connect();
    LoadRun();
    RunUntilStarted();
    Step(30);
    RunPeer& pauser = ByName(GetParam().pauser);
    RunPeer& resumer = ByName(GetParam().resumer);
    int guestChanges = 0;
    guest.In([&] {
        guest.Coordinator()->isGamePaused.OnValueChanged.Add([&](const bool&, const bool&) { ++guestChanges; });
    });
    int pausedEvents = 0;
    pauser.In([&] {
        pauser.Coordinator()->OnPaused.Add([&] { ++pausedEvents; });
        pauser.Coordinator()->PauseMenu();
    });
    // No frame has been stepped since PauseMenu, so the pauser's own event must fire within the
    // call, without waiting for the network.
    EXPECT_EQ(pausedEvents, 1);
    Step(5);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_TRUE(p->Coordinator()->isGamePaused.Value());
        EXPECT_EQ(p->In([] { return engine::Time::timeScale(); }), 0.f);
        EXPECT_TRUE(p->In([&] { return p->Coordinator()->panelPause->activeSelf(); }));
        // The pause stops neither the run nor the budget's second counter from existing.
        EXPECT_TRUE(p->Control()->isPlaying);
    }
    // Frozen: the budget does not count while paused.
    float budgetBefore = host.Coordinator()->finalTimeLeft;
    // These 180 frames still run, but with a time scale of 0 no game time passes, so the second
    // counter must stand still.
    StepSeconds(3);
    EXPECT_FLOAT_EQ(host.Coordinator()->finalTimeLeft, budgetBefore);

    resumer.In([&] { resumer.Coordinator()->ResumeMenu(); });
    Step(5);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_FALSE(p->Coordinator()->isGamePaused.Value());
        EXPECT_EQ(p->In([] { return engine::Time::timeScale(); }), 1.f);
        EXPECT_FALSE(p->In([&] { return p->Coordinator()->panelPause->activeSelf(); }));
        // The resume shows the countdown's ending again: "Start!", then the fade.
        EXPECT_EQ(p->CountdownText(), "Start!");
        EXPECT_FLOAT_EQ(p->CountdownAlpha(), 1);
    }
    // 48 frames are enough for the panel to fade from 1 to 0.
    StepSeconds(0.8);
    for (RunPeer* p : {&host, &guest}) EXPECT_FLOAT_EQ(p->CountdownAlpha(), 0) << p->label;
    // One change for the pause and one for the resume, as the guest sees them, whoever pressed.
    EXPECT_EQ(guestChanges, 2);
    // The dictionary keeps one entry per player who pressed either button: 1 when the guest does
    // both, 2 when the players share the work. The std::string makes this a comparison of texts,
    // not of pointers.
    EXPECT_EQ(host.Coordinator()->playerPausedDictionary.size(), std::string(GetParam().pauser) == GetParam().resumer ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Players, PauseBy,
                         ::testing::Values(PauseCase{"host", "guest"}, PauseCase{"guest", "host"},
                                           PauseCase{"guest", "guest"}),
                         [](const auto& info) { return std::string(info.param.pauser) + "Then" + info.param.resumer; });

// Both presses are made before any frame is stepped, so the guest's request reaches a host that is
// already paused and must change nothing. A single resume then ends the pause for both, even
// though both had asked for it.
TEST_F(PauseTest, BothPressingPauseChangesThePauseOnceAndOneResumeEndsIt) {
    Connect();
    LoadRun();
    RunUntilStarted();
    int hostChanges = 0;
    host.In([&] { host.Coordinator()->isGamePaused.OnValueChanged.Add([&](const bool&, const bool&) { ++hostChanges; }); });
    host.In([&] { host.Coordinator()->PauseMenu(); });
    guest.In([&] { guest.Coordinator()->PauseMenu(); });
    Step(5);
    EXPECT_EQ(hostChanges, 1);
    guest.In([&] { guest.Coordinator()->ResumeMenu(); });
    Step(5);
    EXPECT_EQ(hostChanges, 2);
    EXPECT_EQ(host.In([] { return engine::Time::timeScale(); }), 1.f);
}

TEST_F(PauseTest, PausingDuringTheStartHoldDelaysTheStartUntilTheResume) {
    Connect();
    LoadRun();
    // The text turns to "Start!" a little before isStarted is set. The pause has to land in that
    // gap, where the two seconds below would otherwise be enough for the run to start.
    ASSERT_TRUE(StepUntil([&] { return host.CountdownText() == "Start!"; }));
    host.In([&] { host.Coordinator()->PauseMenu(); });
    StepSeconds(2);
    EXPECT_FALSE(host.Control()->isStarted);
    EXPECT_FALSE(guest.Control()->isStarted);
    guest.In([&] { guest.Coordinator()->ResumeMenu(); });
    RunUntilStarted();
    // One start only: the resume's own countdown ending sends none.
    StepSeconds(1);
    EXPECT_EQ(host.Coordinator()->ownerState->isStart.Value(), true);
}

TEST_F(PauseTest, ThePauseButtonsOfTheSceneAreBoundToTheCoordinator) {
    Connect();
    LoadRun();
    RunUntilStarted();
    host.In([&] {
        MultiplayerEndlessManager* m = host.Coordinator();
        ASSERT_TRUE(m->btnPause);
        ASSERT_TRUE(m->btnResume);
        EXPECT_EQ(m->btnPause->gameObject()->name(), "ButtonPause");
        EXPECT_EQ(m->btnResume->gameObject()->name(), "ButtonResume");
        // Exactly one listener, so one click sends one request. Invoking onClick then takes the
        // same path as a real press, and the result is read on the guest.
        EXPECT_EQ(m->btnPause->onClick.listenerCount(), 1);
        m->btnPause->onClick.Invoke();
    });
    Step(3);
    EXPECT_TRUE(guest.Coordinator()->isGamePaused.Value());
    host.In([&] { host.Coordinator()->btnResume->onClick.Invoke(); });
    Step(3);
    EXPECT_FALSE(guest.Coordinator()->isGamePaused.Value());
}

// ------------------------------------------------------------------ budget

TEST_F(BudgetTest, CountsSecondsOfPlayFromTheStoredBudgetAndStoresEvery300Frames) {
    SetStoredBudget(host, 100);
    SetStoredBudget(guest, 0);  // an empty budget plays on and goes negative
    Connect();
    LoadRun();
    RunUntilStarted();
    MultiplayerEndlessManager* hm = host.Coordinator();
    MultiplayerEndlessManager* gm = guest.Coordinator();
    EXPECT_TRUE(hm->isInitializeMpTime);
    EXPECT_NEAR(hm->finalTimeLeft, 100, 1);
    EXPECT_NEAR(gm->finalTimeLeft, 0, 1);
    float hostAtStart = hm->finalTimeLeft;
    StepSeconds(10);
    EXPECT_NEAR(hm->finalTimeLeft, hostAtStart - 10, 1);
    // Ten seconds from an empty budget leave about -10; a count that stopped at zero would fail
    // here.
    EXPECT_LT(gm->finalTimeLeft, -8);
    // The store follows on frames that are multiples of 300.
    ASSERT_TRUE(StepUntil([&] { return host.In([] { return engine::Time::frameCount() % 300 == 1; }); }, 400));
    // The wait ends one frame after a multiple of 300, so the store has just been written and no
    // further second has been counted. The next multiple is at most 300 frames away, within the
    // limit of 400.
    EXPECT_FLOAT_EQ(*StoredBudget(host), hm->finalTimeLeft);
    EXPECT_FLOAT_EQ(*StoredBudget(guest), gm->finalTimeLeft);
    EXPECT_LT(*StoredBudget(guest), 0);
}

TEST_F(BudgetTest, TheRunsEndStoresTheBudgetAndStopsTheCount) {
    SetStoredBudget(host, 50);
    SetStoredBudget(guest, 50);
    Connect();
    LoadRun();
    RunUntilStarted();
    // 192 frames hold three whole seconds, so 50 becomes about 47, give or take one second.
    StepSeconds(3.2);
    guest.In([] { GameControl::inst->GameOver(); });
    Step(10);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        MultiplayerEndlessManager* m = p->Coordinator();
        EXPECT_TRUE(m->isOver);
        float atEnd = m->finalTimeLeft;
        EXPECT_FLOAT_EQ(*StoredBudget(*p), atEnd);
        EXPECT_NEAR(atEnd, 47, 1);
    }
    float hostEnd = host.Coordinator()->finalTimeLeft;
    // Three more seconds would lower the value by 3 if the counter were still running.
    StepSeconds(3);
    EXPECT_FLOAT_EQ(host.Coordinator()->finalTimeLeft, hostEnd);
}

// Before the start the counter runs down from 0, not from the stored 42, so it holds about -2 when
// the run ends. Writing it would replace the player's real budget, so neither the early end nor
// the way to the menu may store it.
TEST_F(BudgetTest, ARunThatEndsBeforeTheStartLeavesTheStoredBudgetAlone) {
    SetStoredBudget(host, 42);
    SetStoredBudget(guest, 42);
    Connect();
    LoadRun();
    StepSeconds(2);  // counting down; the budget counts from 0 and was never read
    EXPECT_LT(host.Coordinator()->finalTimeLeft, 0);
    host.In([] { GameControl::inst->GameOver(); });
    Step(5);
    EXPECT_TRUE(host.Coordinator()->isOver);
    EXPECT_TRUE(guest.Coordinator()->isOver);
    host.In([] { GameControl::inst->Menu(); });
    ASSERT_TRUE(StepUntil([&] { return host.SceneName() == "Menu" && guest.SceneName() == "Menu"; }));
    EXPECT_FLOAT_EQ(*StoredBudget(host), 42);
    EXPECT_FLOAT_EQ(*StoredBudget(guest), 42);
}

}  // namespace
}  // namespace run_test
