// An hour of game time of relay reconnections by both sides of a paired room: every call and
// subscription they make and abandon must leave no suspended task behind.
#include <algorithm>

#include "tests/lobby/service_fixture.h"

namespace lobbytest {
namespace {

class SoakTest : public LobbyServiceTest {
protected:
    // Back in one session; a guest left out (its partner switched relays under it) asks again,
    // as the lobby screen's status tick would.
    bool Paired() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (Run([&] { return BothConnected(); }, 15, 0.1)) return true;
            guest->Do([](PenguinMultiplayerLobby& l) { l.ReconnectRelay(); });
            Run([&] { return !guest->lobby().isReconnecting; }, 30, 0.25);
        }
        return false;
    }
};

TEST_F(SoakTest, AnHourOfReconnectionsLeavesNoTaskFramesBehind) {
    Pair();
    constexpr double kHour = 3600;
    constexpr double kDt = 0.25;  // coarse frames: the flows' waits are seconds long
    std::vector<size_t> live;     // both engines' task frames after each finished reconnection
    int reconnections = 0;
    const double start = host->engine.time().unscaledTime;
    for (int round = 0; host->engine.time().unscaledTime - start < kHour; ++round) {
        Device& who = round % 2 ? *host : *guest;
        int started = who.Count("Starting reconnection process...");
        who.Do([](PenguinMultiplayerLobby& l) { l.ReconnectRelay(); });
        if (who.Count("Starting reconnection process...") == started) {
            RunFor(1, kDt);  // still cooling down from its own last attempt
            continue;
        }
        ++reconnections;
        ASSERT_TRUE(Run([&] { return !who.lobby().isReconnecting; }, 30, kDt)) << who.Dump();
        RunFor(1, kDt);  // the partner's follow-up calls
        live.push_back(host->engine.liveTaskFrames() + guest->engine.liveTaskFrames());
    }
    EXPECT_GE(reconnections, 300);
    EXPECT_TRUE(Paired()) << guest->Dump();
    // The floor is the steady set of flows (event polls, upkeep); calls in flight come and go
    // above it. A frame left behind per reconnection would raise it.
    size_t third = live.size() / 3;
    size_t early = *std::min_element(live.begin(), live.begin() + third);
    size_t late = *std::min_element(live.end() - third, live.end());
    EXPECT_LE(late, early) << "live task frames grew over the hour";
}

}  // namespace
}  // namespace lobbytest
