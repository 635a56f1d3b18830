// A modified guest in an online run: every server procedure it may reach, sent with the sender
// or the argument the server must refuse. The host logs the refusal and neither peer changes:
// both penguins keep their owners and states, both peers stay in the run scene.
#include <gtest/gtest.h>

#include <functional>

#include "coop/MultiplayerEndlessManager.h"
#include "coop/PlayerStates.h"
#include "core/GameControl.h"
#include "platform/net/network_object.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

// One request the server must refuse. The label appears only in failure messages; the refusal is
// the reason looked for in the host's log.
struct HostileCase {
    const char* label;
    // Sent on the guest's engine; ids are the host's penguin (Alice) and the guest's (Bob).
    std::function<void(MultiplayerEndlessManager& m, PlayerStates& alice, uint64_t aliceId, uint64_t bobId)> send;
    const char* refusal;  // the host's warning contains this
};

// The list is built once, on the first call. The test expects exactly one new refusal per entry,
// so an entry must send exactly one request. The entries share one run, so a request that got
// through could disturb those after it.
const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"lend the host's penguin to the guest",
         [](auto& m, auto&, uint64_t a, uint64_t b) { m.StartRescueServerRpc(a, b); },
         "only the fallen penguin's own player may ask"},
        {"lend its own penguin while nobody is in the water",
         [](auto& m, auto&, uint64_t a, uint64_t b) { m.StartRescueServerRpc(b, a); },
         "the penguin is not in the water"},
        {"lend a penguin to itself", [](auto& m, auto&, uint64_t, uint64_t b) { m.StartRescueServerRpc(b, b); },
         "a penguin cannot rescue itself"},
        {"legacy transfer of the host's penguin to client 1",
         [](auto& m, auto&, uint64_t a, uint64_t) { m.TransferOwnershipForRescueServerRpc(a, 1); },
         "only the fallen penguin's own player may ask"},
        {"end a rescue of the host's penguin",
         [](auto& m, auto&, uint64_t a, uint64_t) { m.EndRescueServerRpc(a); },
         "only the penguin's own player or its holder may ask"},
        {"end a rescue that never began", [](auto& m, auto&, uint64_t, uint64_t b) { m.EndRescueServerRpc(b); },
         "the penguin is not being rescued"},
        {"legacy restore of the host's penguin",
         [](auto& m, auto&, uint64_t a, uint64_t) { m.RestoreOriginalOwnershipServerRpc(a); },
         "only the penguin's own player or its holder may ask"},
        {"force restore of the host's penguin",
         [](auto& m, auto&, uint64_t a, uint64_t) { m.ForceRestoreOwnershipServerRpc(a); },
         "only the penguin's own player or its holder may ask"},
        {"the host penguin's own rescue start", [](auto&, auto& alice, uint64_t, uint64_t) { alice.StartRescueServerRpc(); },
         "only its own player may ask"},
        {"the host penguin's own rescue end", [](auto&, auto& alice, uint64_t, uint64_t) { alice.EndRescueServerRpc(); },
         "only its own player or its holder may ask"},
        {"the host penguin's own force restore",
         [](auto&, auto& alice, uint64_t, uint64_t) { alice.ForceRestoreOwnershipServerRpc(); }, "refused"},
        {"load the lobby scene for both",
         [](auto& m, auto&, uint64_t, uint64_t) { m.LoadRestartByClientAdvantureServerRpc("Lobby"); },
         "not an adventure level"},
        {"load the menu for both",
         [](auto& m, auto&, uint64_t, uint64_t) { m.LoadRestartByClientAdvantureServerRpc("Menu"); },
         "not an adventure level"},
        {"load a level the build does not have",
         [](auto& m, auto&, uint64_t, uint64_t) { m.LoadRestartByClientAdvantureServerRpc("Adventure13"); },
         "not an adventure level"},
        {"load a name with control characters",
         [](auto& m, auto&, uint64_t, uint64_t) { m.LoadRestartByClientAdvantureServerRpc("Adventure1\n"); },
         "not an adventure level"},
    };
    return cases;
}

class HostileGuestTest : public RunTest {};

// The guest sends each request through its own coordinator or its own view of Alice's states, as a
// real call over the network. After ten frames the host must have logged one refusal with the
// right reason, and both peers must look as they did before.
TEST_F(HostileGuestTest, EveryForbiddenRequestIsRefusedAndChangesNothingOnEitherPeer) {
    Connect();
    LoadRun();
    RunUntilStarted();
    Step(60);  // the penguins settle on their floes
    // The ids are read on the host but used in calls from the guest, because a network object's id
    // is the same on both peers.
    const uint64_t aliceId = host.PenguinOf(0)->NetworkObjectId();
    const uint64_t bobId = host.PenguinOf(1)->NetworkObjectId();
    // Only warnings containing "refused" are counted. The comparison yields 0 or 1 per line, which
    // is added to the sum.
    auto refusals = [&] {
        int n = 0;
        for (const LogLine& l : host.logs) n += l.level == engine::LogLevel::Warning && l.text.find("refused") != std::string::npos;
        return n;
    };
    // The last entry sends a level name ending in a newline; the loop at the end of the test looks
    // for that character in every host line.
    for (const HostileCase& c : Cases()) {
        // The count is taken anew for each case. If it is 2 before the third request it must be 3
        // afterwards: still 2 would mean the request was accepted or dropped in silence, and 4
        // that it was handled twice.
        const int before = refusals();
        guest.In([&] { c.send(*guest.Coordinator(), *guest.StatesOf(0), aliceId, bobId); });
        Step(10);
        EXPECT_EQ(refusals(), before + 1) << c.label;
        bool told = false;
        // This looks through the whole log for the reason; the count above is what ties a refusal
        // to this case.
        for (const LogLine& l : host.logs) told = told || l.text.find(c.refusal) != std::string::npos;
        EXPECT_TRUE(told) << c.label << ": no \"" << c.refusal << "\"";
        for (RunPeer* p : {&host, &guest}) {
            EXPECT_EQ(p->SceneName(), "Multiplayer") << c.label << " on " << p->label;
            // Ownership and states are checked on both peers, because a change made on one side
            // alone would show only there. Client 0 is the host and client 1 the guest.
            EXPECT_EQ(p->PenguinOf(0)->OwnerClientId(), 0u) << c.label << " on " << p->label;
            EXPECT_EQ(p->PenguinOf(1)->OwnerClientId(), 1u) << c.label << " on " << p->label;
            for (uint64_t who : {0u, 1u}) {
                EXPECT_EQ(p->StatesOf(who)->currentState.Value(), PlayerState::Normal) << c.label;
                EXPECT_FALSE(p->StatesOf(who)->isOwnershipTransferred.Value()) << c.label;
            }
            // A refused request must not end the run either, or the remaining cases would be sent
            // into a finished one.
            EXPECT_FALSE(p->Control()->isGameOver) << c.label << " on " << p->label;
        }
    }
    // The refused texts never reach a log unbounded.
    for (const LogLine& l : host.logs) EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
}

}  // namespace
}  // namespace run_test
