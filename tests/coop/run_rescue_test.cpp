// The rescue of a penguin that fell into the water: the simple rescue (default: only the fallen
// penguin's state changes) and the transfer rescue (the server lends the fallen penguin to the
// partner's peer and gives it back), and the run's end while a penguin is lent.
#include <gtest/gtest.h>

#include "coop/ClimberPlayer.h"
#include "core/GameControl.h"
#include "platform/net/network_object.h"
#include "platform/physics/rigidbody2d.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

// Plays rescues between a host and a guest peer and checks on both sides who owns each penguin,
// which state it is in and what was logged. In the two-peer tests id 0 is the host's penguin and
// id 1 the guest's. A test starts the run, teleports a penguin on the peer that drives it, steps
// frames until a replicated state shows up and then reads both peers' copies. The second fixture
// switches the transfer variant on and carries the run to the loan, where its tests take over. The
// plain tests at the end use bare components without peers.
class RescueTest : public RunTest {
protected:
    // Puts a penguin into the water left of the start floes, on the peer that drives it.
    void Dunk(RunPeer& driver, uint64_t who) { Place(driver, who, {who == 0 ? -5.8f : -5.2f, -2.6f}); }
    // Drops it back onto its start floe from a height: the way out of the water passes through
    // the floes, whose contact comes back only in the air.
    void Lift(RunPeer& driver, uint64_t who) { Place(driver, who, {who == 0 ? -2.f : 2.f, 0.8f}); }
    // Body and transform are both set so that neither keeps the old place, and the velocity is
    // cleared so that an earlier fall or jump does not carry on. The driver must be the peer that
    // owns the penguin at that moment: the guest for penguin 1 as a rule, but the host while it is
    // lent.
    void Place(RunPeer& driver, uint64_t who, engine::Vector2 at) {
        driver.In([&] {
            engine::GameObject* go = driver.PenguinOf(who)->gameObject();
            auto* rb = go->GetComponent<physics::Rigidbody2D>();
            rb->setVelocity({0, 0});
            rb->setPosition(at);
            go->transform().setPosition({at.x, at.y, 0});
        });
    }
    // Reads the copy this peer holds, so host and guest may answer differently until a change has
    // crossed the network.
    PlayerState StateOf(RunPeer& p, uint64_t who) { return p.StatesOf(who)->currentState.Value(); }
    uint64_t OwnerOf(RunPeer& p, uint64_t who) { return p.PenguinOf(who)->OwnerClientId(); }
    // The controls are the enabled flag of the penguin's move component, read per peer: the same
    // penguin may be steerable on one and locked on the other.
    bool MoveEnabled(RunPeer& p, uint64_t who) { return p.PenguinOf(who)->enabled(); }
    void StartedRun() {
        Connect();
        LoadRun();
        RunUntilStarted();
        Step(60);  // the penguins settle on their floes
    }
};

// Follows one rescue without a loan: the state of penguin 1 goes from Normal to Fallen and back to
// Normal, while its owner stays client 1.
TEST_F(RescueTest, SimpleRescueMarksTheFallenPenguinOnItsOwnerAndMovesNoOwnership) {
    StartedRun();
    Dunk(guest, 1);
    ASSERT_TRUE(StepUntil([&] { return StateOf(guest, 1) == PlayerState::Fallen; }, 120));
    EXPECT_TRUE(guest.Has("Client-Bob entered water - checking if rescue is possible"));
    EXPECT_TRUE(guest.Has("Other player Host-Alice is available to rescue"));
    EXPECT_TRUE(guest.Has("Distributed Authority DISABLED - starting simple rescue (heavy movement)"));
    EXPECT_TRUE(guest.Has("TRANSFER MESSAGE: Rescue starting (simple mode)..."));
    EXPECT_TRUE(guest.Has("Client-Bob set to Fallen state (simple rescue)"));
    // The partner belongs to the other peer: only the fallen penguin changes.
    EXPECT_FALSE(guest.Has("Host-Alice set to Rescuing state (simple rescue)"));
    // The guest writes the state as the owner; these frames let it reach the host before the
    // host's copy is read.
    Step(5);
    EXPECT_EQ(StateOf(host, 1), PlayerState::Fallen);
    EXPECT_TRUE(host.Has("Client-Bob state changed: Normal -> Fallen"));
    EXPECT_EQ(StateOf(host, 0), PlayerState::Normal);
    EXPECT_FALSE(MoveEnabled(guest, 1)) << "a fallen penguin has no controls";
    EXPECT_TRUE(MoveEnabled(host, 0)) << "its partner keeps them";
    EXPECT_EQ(OwnerOf(host, 1), 1u);
    EXPECT_EQ(OwnerOf(guest, 1), 1u);
    EXPECT_FALSE(guest.StatesOf(1)->isOwnershipTransferred.Value());
    StepSeconds(0.6);
    EXPECT_TRUE(guest.Has("Simple rescue active - Client-Bob can be rescued by movement"));

    // Settling on the ice ends the rescue: the landing is what makes the penguin ready.
    Lift(guest, 1);
    ASSERT_TRUE(StepUntil([&] { return StateOf(guest, 1) == PlayerState::Normal; }, 180));
    EXPECT_TRUE(guest.Has("Client-Bob is ready - checking rescue mode"));
    EXPECT_TRUE(guest.Has("Client-Bob calling simple rescue end"));
    EXPECT_TRUE(guest.Has("TRANSFER MESSAGE: Rescue complete (simple mode)..."));
    EXPECT_TRUE(guest.Has("Client-Bob set to Normal state (simple rescue end)"));
    EXPECT_TRUE(guest.Has("Client-Bob reset ending rescue flag"));
    // The state is back before the rescue sequence has run out, so another second passes before
    // its completion message and the host's copy are read.
    StepSeconds(1);
    EXPECT_TRUE(guest.Has("Simple rescue completed for Client-Bob"));
    EXPECT_EQ(StateOf(host, 1), PlayerState::Normal);
    EXPECT_TRUE(MoveEnabled(guest, 1));
    EXPECT_FALSE(guest.StatesOf(1)->isEndingRescue);
    EXPECT_FALSE(guest.Control()->isGameOver);
}

// The order matters: the host must already see penguin 1 as Fallen when its own penguin goes in,
// because the peer of the falling penguin decides from its copy of the partner's state. A partner
// that is not Normal cannot rescue, so the run ends.
TEST_F(RescueTest, APenguinThatFallsWhileItsPartnerIsFallenEndsTheRunOnBothPeers) {
    StartedRun();
    Dunk(guest, 1);
    ASSERT_TRUE(StepUntil([&] { return StateOf(host, 1) == PlayerState::Fallen; }, 120));
    Dunk(host, 0);
    ASSERT_TRUE(StepUntil([&] { return host.Control()->isGameOver && guest.Control()->isGameOver; }, 120));
    EXPECT_TRUE(host.Has("Other player Client-Bob is not in Normal state (Fallen) - cannot rescue! Triggering game over."));
    EXPECT_TRUE(host.Has("Host-Alice triggering game over"));
    // Both peers learn of the end, but the request behind it may be handled only once.
    EXPECT_EQ(host.Count("Manager: Handling game over request"), 1);
    // The game-over flag of a penguin is writable by its owner alone, so the guest's peer sets it
    // for penguin 1 itself.
    EXPECT_TRUE(guest.Has("Manager: Setting game over via restored original owner Client-Bob"));
}

class TransferRescueTest : public RescueTest {
protected:
    void SetUp() override {
        RescueTest::SetUp();
        // The run's scene is not loaded yet at this point, so the switch is handed over as a
        // function to apply to the coordinator instead of being set on one.
        configureCoordinator = [](MultiplayerEndlessManager& m) { m.globalDistributedAuthority = true; };
    }
    // The guest's penguin falls and is lent to the host; answers when both peers see it.
    void LendGuestsPenguin() {
        StartedRun();
        Dunk(guest, 1);
        ASSERT_TRUE(StepUntil([&] { return guest.Has("Client-Bob entered water - checking if rescue is possible"); },
                              120));
        // Half a second until the request, one frame until the states.
        ASSERT_TRUE(StepUntil(
            [&] {
                // All three values are the guest's copies. Penguin 0 belongs to the host, so
                // reading Rescuing here means that the host's write has already come over.
                return StateOf(guest, 1) == PlayerState::Fallen && StateOf(guest, 0) == PlayerState::Rescuing &&
                       guest.StatesOf(1)->isOwnershipTransferred.Value();
            },
            120));
    }
};

// Walks through a whole loan: the owner of penguin 1 goes from client 1 to client 0 and back to
// client 1, and both peers have to agree at each stage.
TEST_F(TransferRescueTest, TheFallenPenguinIsLentToThePartnersPeerAndGivenBackWhenSafe) {
    LendGuestsPenguin();
    EXPECT_TRUE(guest.Has("Distributed Authority ENABLED - starting ownership transfer rescue"));
    EXPECT_TRUE(guest.Has("TRANSFER MESSAGE: Rescue starting (distributed authority)..."));
    EXPECT_TRUE(host.Has("SERVER: Starting rescue for Client-Bob, called by client 1"));
    // The manager's messages name penguins by network object id but peers by client id, so the
    // expected texts below mix both kinds of number.
    uint64_t bobId = host.PenguinOf(1)->NetworkObjectId();
    uint64_t aliceId = host.PenguinOf(0)->NetworkObjectId();
    EXPECT_TRUE(host.Has(engine::Format("Manager: Starting rescue - Fallen: {0}, Rescuer: {1}", bobId, aliceId)));
    EXPECT_TRUE(host.Has(engine::Format("Manager: Transferring ownership of {0} from original owner 1 to rescuer 0", bobId)));
    EXPECT_TRUE(host.Has("Manager: Successfully transferred ownership"));
    EXPECT_TRUE(host.Has("Manager: Rescue coordination complete"));
    EXPECT_TRUE(host.Has("Client: Setting Client-Bob to Fallen state"));
    EXPECT_TRUE(host.Has("Client: Setting Host-Alice to Rescuing state"));
    // The host's peer holds both penguins now.
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_EQ(OwnerOf(*p, 1), 0u);
        EXPECT_EQ(OwnerOf(*p, 0), 0u);
    }
    EXPECT_TRUE(guest.Has("Client-Bob lost ownership - will let Manager handle state updates"));
    EXPECT_TRUE(host.Has("Client-Bob gained ownership - will let Manager handle state updates"));
    EXPECT_TRUE(guest.Has("Client-Bob ownership transferred to rescuer"));
    // Two more frames let the controls follow the new states before they are read.
    Step(2);
    EXPECT_FALSE(MoveEnabled(host, 1)) << "the lent penguin has no controls";
    EXPECT_TRUE(MoveEnabled(host, 0)) << "the rescuer steers";
    // The guest's sequence gives the rescuer's copy back its controls after 1 s.
    StepSeconds(1);
    EXPECT_TRUE(MoveEnabled(guest, 0));

    // During the loan the host owns and simulates penguin 1, so the lift has to go through the
    // host; the guest only holds a copy that follows.
    Lift(host, 1);
    // The end of a rescue touches the owner and the states of both penguins. Waiting for the owner
    // alone could catch it half done, so the guest must also see both penguins back in Normal.
    ASSERT_TRUE(StepUntil(
        [&] {
            return OwnerOf(host, 1) == 1u && OwnerOf(guest, 1) == 1u && StateOf(guest, 1) == PlayerState::Normal &&
                   StateOf(guest, 0) == PlayerState::Normal;
        },
        300));
    EXPECT_TRUE(host.Has("Manager: Successfully restored ownership"));
    EXPECT_TRUE(host.Has(engine::Format("Manager: Reset rescuer {0} to normal state", aliceId)));
    EXPECT_TRUE(host.Has("Manager: Rescue end coordination complete"));
    EXPECT_TRUE(guest.Has("Client: Setting Client-Bob to Normal state"));
    // The loan flag is not part of the wait above, so it gets a few frames to arrive on both
    // peers.
    Step(5);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_FALSE(p->StatesOf(1)->isOwnershipTransferred.Value());
        EXPECT_EQ(StateOf(*p, 0), PlayerState::Normal);
        EXPECT_EQ(StateOf(*p, 1), PlayerState::Normal);
    }
    EXPECT_TRUE(guest.Has("Client-Bob ownership restored to original owner"));
    // Let every routine end: a late end request finds the penguin safe and is refused.
    StepSeconds(6);
    EXPECT_TRUE(MoveEnabled(guest, 1));
    EXPECT_FALSE(guest.Control()->isGameOver);
}

// The end comes while the host still owns penguin 1. The owner has to be restored first, since
// only then may the guest's peer write the game-over flag of its own penguin.
TEST_F(TransferRescueTest, TheRunsEndDuringALoanGivesThePenguinBackFirstThenEndsBothRuns) {
    LendGuestsPenguin();
    // Runs in the host's scope, so the static inst means the host's game control. No penguin has
    // to fall for this end.
    host.In([] { GameControl::inst->GameOver(); });
    ASSERT_TRUE(StepUntil([&] { return host.Control()->isGameOver && guest.Control()->isGameOver; }, 60));
    EXPECT_TRUE(host.Has("Manager: Detected ownership transfer during game over - restoring ownership first"));
    EXPECT_TRUE(host.Has("Manager: Legacy restore method called - redirecting to coordinated rescue end"));
    EXPECT_TRUE(host.Has("Manager: Ownership restored - proceeding with game over"));
    EXPECT_TRUE(guest.Has("Manager: Setting game over via restored original owner Client-Bob"));
    Step(5);
    for (RunPeer* p : {&host, &guest}) {
        SCOPED_TRACE(p->label);
        EXPECT_EQ(OwnerOf(*p, 1), 1u);
        EXPECT_EQ(StateOf(*p, 1), PlayerState::Normal);
        EXPECT_EQ(StateOf(*p, 0), PlayerState::Normal);
        EXPECT_FALSE(p->StatesOf(1)->isOwnershipTransferred.Value());
        EXPECT_TRUE(p->Coordinator()->isOver);
    }
    // Giving the penguin back in the middle of the request must not lead to the request being
    // handled a second time.
    EXPECT_EQ(host.Count("Manager: Handling game over request"), 1);
}

// Unlike the test where a Normal penguin falls beside a Fallen one, penguin 0 is already Rescuing
// here. Its fall must start neither a second rescue nor the end of the run.
TEST_F(TransferRescueTest, TheRescuerFallingInWhileRescuingStartsNothing) {
    LendGuestsPenguin();
    Dunk(host, 0);
    // Waiting for the swimming flag proves that the penguin did reach the water. Without it the
    // checks for a missing message would also pass for a penguin still in the air.
    ASSERT_TRUE(StepUntil([&] { return host.StatesOf(0)->isSwimming.Value(); }, 120));
    Step(10);
    EXPECT_FALSE(host.Has("Host-Alice entered water - checking if rescue is possible"));
    EXPECT_EQ(StateOf(host, 0), PlayerState::Rescuing);
    EXPECT_FALSE(host.Control()->isGameOver);
}

// Only the server's lookup fails. The guest's own sequence has already begun and gets no Rescuing
// state to wait for, so it must release the partner's controls itself.
TEST_F(TransferRescueTest, ARescueRequestWithoutAPartnerMovesNothingAndUnlocksThePartner) {
    StartedRun();
    // The server no longer knows the rescuer: the start request finds no partner.
    host.In([&] { host.Coordinator()->otherState = nullptr; });
    Dunk(guest, 1);
    // Long enough for the request, which goes out about half a second after the fall, and for the
    // guest's sequence to reach its unlock.
    StepSeconds(1.5);
    EXPECT_EQ(host.TakeErrors("Server: Could not find other player for Client-Bob"), 1);
    EXPECT_EQ(host.TakeErrors("Server: Could not find rescuer for Client-Bob"), 1);
    EXPECT_TRUE(host.Has("Server: Rescue request sent to manager for Client-Bob"));
    EXPECT_EQ(OwnerOf(guest, 1), 1u);
    // In this variant the Fallen state comes with the server's coordination, which stopped before
    // it got that far.
    EXPECT_EQ(StateOf(guest, 1), PlayerState::Normal);
    EXPECT_TRUE(guest.Has("Rescuer state mismatch - forcing unlock. State: Normal"));
    EXPECT_TRUE(MoveEnabled(guest, 0));
    EXPECT_TRUE(MoveEnabled(guest, 1)) << "the control rule keeps the owner's penguin steerable";
}

// Calls the server procedure directly with the coordinator in the fallen penguin's role: it is a
// spawned network object with a valid id, but it carries no penguin.
TEST_F(RescueTest, ARescueRequestCannotLendAnObjectThatIsNotAPenguin) {
    StartedRun();
    // Read on the host and used on the guest: a spawned object has the same network id on both
    // peers.
    uint64_t coordinatorId = host.Coordinator()->NetworkObjectId();
    uint64_t bobId = guest.PenguinOf(1)->NetworkObjectId();
    guest.In([&] { guest.Coordinator()->StartRescueServerRpc(coordinatorId, bobId); });
    Step(5);
    EXPECT_EQ(host.TakeErrors(engine::Format("Manager: Object {0} is not a penguin; no rescue", coordinatorId)), 1);
    // The named rescuer is the guest's penguin, so a loan would have moved the coordinator to
    // client 1. Owner 0 on both peers shows that nothing was moved.
    EXPECT_EQ(host.nm.GetSpawnedObject(coordinatorId)->OwnerClientId(), 0u);
    EXPECT_EQ(guest.nm.GetSpawnedObject(coordinatorId)->OwnerClientId(), 0u);
}

TEST(RunProcedures, EveryProcedureIsRegisteredUnderItsIdAndDirection) {
    engine::Engine e;
    // GameObject::Create takes no engine, so the scope has to be open before the first object is
    // made.
    engine::Engine::Scope scope(e);
    auto* m = engine::GameObject::Create("m")->AddComponent<MultiplayerEndlessManager>();
    auto* s = engine::GameObject::Create("p")->AddComponent<PlayerStates>();
    using K = net::NetworkBehaviour::RpcKind;
    using M = MultiplayerEndlessManager;
    for (uint32_t id : {M::kStartPenguinClientRpc, M::kReturnToLobbyClientRpc, M::kSetGameOverStateClientRpc,
                        M::kSetGameRestartStateClientRpc, M::kSetGameStartStateClientRpc, M::kSetFallenStateClientRpc,
                        M::kSetRescuingStateClientRpc, M::kSetNormalStateClientRpc}) {
        EXPECT_TRUE(m->HasRpc(K::Client, id)) << id;
        // Asking for the other direction as well makes an id fail that was registered under both.
        EXPECT_FALSE(m->HasRpc(K::Server, id)) << id;
    }
    for (uint32_t id : {M::kLoadRestartByClientEndlessServerRpc, M::kLoadRestartByClientAdvantureServerRpc,
                        M::kLoadLobbyByClientServerRpc, M::kPauseGameServerRpc, M::kResumeGameServerRpc,
                        M::kHandleGameOverServerRpc, M::kHandleGameRestartServerRpc, M::kHandleGameStartServerRpc,
                        M::kStartRescueServerRpc, M::kEndRescueServerRpc, M::kForceRestoreOwnershipServerRpc,
                        M::kTransferOwnershipForRescueServerRpc, M::kRestoreOriginalOwnershipServerRpc}) {
        EXPECT_TRUE(m->HasRpc(K::Server, id)) << id;
        EXPECT_FALSE(m->HasRpc(K::Client, id)) << id;
    }
    for (uint32_t id : {PlayerStates::kStartRescueServerRpc, PlayerStates::kEndRescueServerRpc,
                        PlayerStates::kForceRestoreOwnershipServerRpc})
        EXPECT_TRUE(s->HasRpc(K::Server, id)) << id;
    // The replicated state, in its order on the wire.
    std::vector<std::string> names;
    for (auto* v : m->Variables()) names.push_back(v->Name());
    // Whole lists are compared, so an added, missing, renamed or reordered variable fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"coundownTime", "isGamePaused", "seed", "gameStartNetworkTime",
                                               "countdownActive"}));
    // The list is used again: without the clear, the coordinator's five names would stand before
    // the penguin's seven.
    names.clear();
    for (auto* v : s->Variables()) {
        names.push_back(v->Name());
        // Owner permission is why a lent penguin's state is written on the host's peer and why a
        // penguin must be driven where it is owned.
        EXPECT_EQ(v->WritePermission(), net::NetworkVariableWritePermission::Owner) << v->Name();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"isStart", "isRestart", "isGameOver", "currentState", "isGrounded",
                                               "isSwimming", "isOwnershipTransferred"}));
    EXPECT_FLOAT_EQ(m->coundownTime.Value(), 3.0f);
    EXPECT_TRUE(s->isGrounded.Value());
    // Countdown, pause and seed belong to the server alone, so both peers read one common value.
    for (auto* v : m->Variables()) EXPECT_EQ(v->WritePermission(), net::NetworkVariableWritePermission::Server);
}

// The map is keyed by network object id and holds the client id registered for it, whoever holds
// the penguin later.
TEST(RescueOwnership, TheOwnershipMapAnswersTheOwnerAtSpawnOrNoOwner) {
    engine::Engine e;
    engine::Engine::Scope scope(e);
    auto* m = engine::GameObject::Create("m")->AddComponent<MultiplayerEndlessManager>();
    m->RegisterPlayerOwnership(5, 0);
    m->RegisterPlayerOwnership(6, 1);
    EXPECT_EQ(m->GetOriginalOwner(5), 0u);
    EXPECT_EQ(m->GetOriginalOwner(6), 1u);
    // Id 7 was not registered. The answer for no owner cannot be 0, because 0 is the host's client
    // id.
    EXPECT_EQ(m->GetOriginalOwner(7), 999999u);
    // The variant: the scene switch, then the penguin's own flag.
    PlayerStates* s = engine::GameObject::Create("p")->AddComponent<PlayerStates>();
    EXPECT_FALSE(m->IsDistributedAuthorityEnabled(s));
    m->globalDistributedAuthority = true;
    EXPECT_TRUE(m->IsDistributedAuthorityEnabled(s));
    // Without a penguin to ask, the scene switch decides alone.
    EXPECT_TRUE(m->IsDistributedAuthorityEnabled(nullptr));
    s->enableDistributedAuthority = false;
    // A penguin's own flag can take it out of the transfer variant although the scene switch is
    // on.
    EXPECT_FALSE(m->IsDistributedAuthorityEnabled(s));
    EXPECT_FALSE(m->enabled()) << "no network: the coordinator switched itself off";
    // Letters count like spreadsheet columns, in either case and without a zero digit: AZ is 1 *
    // 26 + 26 = 52 and ba is 2 * 26 + 1 = 53.
    for (auto [text, n] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"z", 26}, {"AA", 27}, {"AZ", 52}, {"ba", 53}})
        EXPECT_EQ(MultiplayerEndlessManager::NumberFromString(text), n) << text;
}

}  // namespace
}  // namespace run_test
