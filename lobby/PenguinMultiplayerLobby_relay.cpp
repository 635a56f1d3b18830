// Relay lifetime: the host's refresh of an allocation it waited on alone for too long, and the
// guest's switch to the relay code the lobby names.
#include <exception>

#include "coop/PenguinMultiplayerManager.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "lobby/lobby_session_util.h"
#include "platform/net/network_manager.h"

namespace {

// A missing manager counts as 0. The host is one of its own clients, so a count above 1 means that
// a guest is connected. The lifetime tick and the refresh both rest on this: the refresh may
// replace the relay only while the host is alone, and it counts again after its waits because a
// guest can arrive during them.
size_t ConnectedCount(const net::NetworkManager* nm) { return nm ? nm->ConnectedClientsIds().size() : 0; }

// The roster list is the server's: a running client may not empty it (its copy goes with the
// session anyway).
void ClearRoster(PenguinMultiplayerManager& roster) {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    // Skips only a client that is still listening. A missing or stopped manager passes, so callers
    // can empty the list after a shutdown.
    if (nm && nm->IsListening() && !nm->IsServer()) return;
    roster.penguinDataNetworkList.Clear();
}

}  // namespace

// Adds up the time the host spends alone. While a guest is connected the method returns before
// adding, so the timer pauses and later goes on from its old value instead of starting over.
void PenguinMultiplayerLobby::RelayLifetimeTick() {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    // Only the device that created the room refreshes its relay, and only while it hosts it.
    if (!hostRole_ || phase != LobbyPhase::Hosting) return;
    if (!IsLobbyHost() || !joinLobby || !nm || ConnectedCount(nm) > 1) return;
    // The timer keeps growing while another relay change holds the refresh back. The refresh can
    // then start on the first tick after that change ends, not a full lifetime later.
    relayRefreshTimer += engine::Time::deltaTime();
    // A reconnection or recreation under way has the relay: the refresh waits for it to end.
    if (relayRefreshTimer >= RELAY_ALLOCATION_LIFETIME && !RelayChangeRunning()) {
        engine::LogInfo(engine::Format("[RelayLifetime] Relay allocation has been active for {0}s - triggering refresh",
                                       relayRefreshTimer));
        // Reset before the flow starts, so a refresh that fails is not asked for on the next tick
        // but after another full lifetime.
        relayRefreshTimer = 0;
        RefreshRelayAllocation();
    }
}

void PenguinMultiplayerLobby::RefreshRelayAllocation() { RefreshRelayFlow(); }

// Moves a lone host to a new relay: allocate, publish the code, then stop and restart the host.
// The old relay stays in use until the new code is published, so the guest count is tested before
// the allocation, after the registration wait and after the write. isRefreshingRelay is set
// meanwhile, which makes HandleTransportFailure ignore the shutdown this flow causes.
engine::Task<> PenguinMultiplayerLobby::RefreshRelayFlow() {
    if (isRefreshingRelay) {
        engine::LogWarning("[RelayLifetime] Relay refresh already in progress - skipping");
        co_return;
    }
    if (!IsLobbyHost()) {
        engine::LogWarning("[RelayLifetime] Only host can refresh relay allocation");
        co_return;
    }
    if (!joinLobby) {
        engine::LogWarning("[RelayLifetime] No lobby to refresh relay for");
        co_return;
    }
    if (ConnectedCount(net::NetworkManager::Singleton()) > 1) {
        engine::LogInfo("[RelayLifetime] Second player has joined - no need to refresh relay");
        co_return;
    }
    if (RelayChangeRunning()) {
        engine::LogWarning("[RelayLifetime] Reconnection in progress - skipping refresh");
        co_return;
    }
    engine::Ref<PenguinMultiplayerLobby> self(this);
    const uint64_t epoch = sessionEpoch_;
    // The code and generation guests know now, restored when a refresh is called off late.
    const std::string publishedCode = currentRelayCode;
    isRefreshingRelay = true;
    engine::LogInfo("[RelayLifetime] Starting relay allocation refresh...");
    online::OnlineServices& online = Online();
    try {
        std::optional<online::Allocation> allocation = co_await AllocateRelay();
        if (!self || !Current(epoch)) co_return;
        if (!allocation) {
            engine::LogError("[RelayLifetime] Failed to allocate new relay during refresh");
            isRefreshingRelay = false;
            co_return;
        }
        std::optional<std::string> joinCode = co_await GetJoinCode(allocation);
        if (!self || !Current(epoch)) co_return;
        if (!joinCode || joinCode->empty()) {
            engine::LogError("[RelayLifetime] Failed to get join code during relay refresh");
            isRefreshingRelay = false;
            co_return;
        }
        const std::string code = *joinCode;
        // Raised in memory before anything is published, so both cancelling branches take it back.
        // From 3 it goes to 4, and a guest joining during the wait below returns it to 3, the
        // number the lobby still shows.
        relayGeneration += 1;
        engine::LogInfo(engine::Format("[RelayLifetime] New relay allocation created - AllocationId: {0}, JoinCode: {1}",
                                       allocation->allocationId, code));
        engine::LogInfo(engine::Format("[RelayLifetime] Relay Generation: {0} ({1})", relayGeneration,
                                       GetGenerationLabel(relayGeneration)));
        engine::LogInfo("[RelayLifetime] Waiting 3 seconds for relay allocation to fully register...");
        co_await engine::Delay(3000);
        if (!self || !Current(epoch)) co_return;

        // A guest seen here came in over the old relay, which is still running. Nothing has been
        // written yet, so the lobby needs no repair and the new allocation is simply left unused.
        if (ConnectedCount(net::NetworkManager::Singleton()) > 1) {
            engine::LogInfo("[RelayLifetime] CANCELING relay refresh - a second player joined during allocation!");
            engine::LogInfo("[RelayLifetime] Staying on old relay - it will remain active with player traffic");
            engine::LogInfo("[RelayLifetime] Lobby data NOT updated - still has old relay code for any future joiners");
            relayGeneration -= 1;
            isRefreshingRelay = false;
            co_return;
        }

        if (!joinLobby) throw std::runtime_error("the lobby is gone");
        const std::string lobbyId = joinLobby->id;
        const std::string generationText = std::to_string(relayGeneration);
        engine::LogInfo(engine::Format("[RelayLifetime] Updating lobby data with new relay code: {0} (Generation: {1})",
                                       code, relayGeneration));
        online::DataPatch data;
        data[LOBBY_RELAY_KEYNAME] = lobbysession::Member(code);
        data[RELAY_GENERATION_KEYNAME] = lobbysession::Member(generationText);
        auto written = co_await online.UpdateLobbyData(lobbyId, data);
        if (!self || !Current(epoch)) co_return;
        if (!written) throw std::runtime_error(online::Describe(written.error()));
        engine::LogInfo("[RelayLifetime] Lobby data updated successfully");

        // Reads the record back to see what guests will see. The answer affects the log and the
        // held joinLobby only: neither a mismatch nor a failed read stops the switch, as the write
        // itself was accepted.
        auto verified = co_await online.GetLobby(lobbyId);
        if (!self || !Current(epoch)) co_return;
        if (verified) {
            joinLobby = verified.value();
            auto relayKey = joinLobby->data.find(LOBBY_RELAY_KEYNAME);
            auto generationKey = joinLobby->data.find(RELAY_GENERATION_KEYNAME);
            std::string seenCode = relayKey == joinLobby->data.end() ? "" : relayKey->second.value;
            std::string seenGeneration =
                generationKey == joinLobby->data.end() ? "unknown" : generationKey->second.value;
            if (seenCode == code && seenGeneration == generationText)
                engine::LogInfo("[RelayLifetime] VERIFIED: Lobby data contains correct relay code: " + code +
                                ", Generation: " + generationText);
            else
                engine::LogError(engine::Format(
                    "[RelayLifetime] MISMATCH! Expected code={0} gen={1}, but lobby has code={2} gen={3}", code,
                    generationText, seenCode, seenGeneration));
        } else {
            engine::LogError("[RelayLifetime] Failed to verify lobby data: " + online::Describe(verified.error()));
        }

        net::NetworkManager* nm = net::NetworkManager::Singleton();
        // The last test before the network goes down, for a guest who joined during the write or
        // the read-back. A shutdown now would cut that guest off, so the host stays and the lobby
        // is written a second time, from generation 4 back to 3 in the example above.
        if (ConnectedCount(nm) > 1) {
            engine::LogWarning(
                "[RelayLifetime] Player joined AFTER lobby update - this shouldn't happen but canceling anyway");
            engine::LogWarning(
                "[RelayLifetime] Lobby has new code but host staying on old relay - there may be a mismatch!");
            // Put the code of the relay the host stays on back, or the next guest (and any
            // member's switch) would follow an abandoned allocation.
            relayGeneration -= 1;
            engine::LogInfo(engine::Format("[RelayLifetime] Restoring the published relay code: {0} (Generation: {1})",
                                           publishedCode, relayGeneration));
            online::DataPatch restore;
            restore[LOBBY_RELAY_KEYNAME] = lobbysession::Member(publishedCode);
            restore[RELAY_GENERATION_KEYNAME] = lobbysession::Member(std::to_string(relayGeneration));
            auto restored = co_await online.UpdateLobbyData(lobbyId, restore);
            if (!self || !Current(epoch)) co_return;
            if (restored)
                joinLobby = restored.value();
            else
                engine::LogError("[RelayLifetime] Failed to restore the published relay code: " +
                                 online::Describe(restored.error()));
            isRefreshingRelay = false;
            co_return;
        }

        engine::LogInfo("[RelayLifetime] Shutting down NetworkManager to switch relays...");
        if (nm) nm->Shutdown();
        co_await engine::Delay(500);
        if (!self || !Current(epoch)) co_return;

        engine::LogInfo("[RelayLifetime] Clearing old network data...");
        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
            ClearRoster(*roster);
            roster->penguinSpawners.clear();
        } else {
            engine::LogWarning("[RelayLifetime] PenguinMultiplayerManager is missing - roster not cleared");
        }

        UseRelay(*allocation);
        // Set only now that the lobby names the new code and the network is set up for it. Until
        // here the member holds the old code, so the cancelling branches need not restore it.
        currentRelayCode = code;
        relayRefreshTimer = 0;
        engine::LogInfo("[RelayLifetime] Relay allocation refreshed successfully - new code: " + code);
        engine::LogInfo(engine::Format("[RelayLifetime] AllocationId: {0}", allocation->allocationId));
        engine::LogInfo("[RelayLifetime] Region: " + allocation->region);
        engine::LogInfo("[RelayLifetime] Restarting host with new relay allocation...");

        // The roster's connection callbacks stay wired from its first start.
        nm = net::NetworkManager::Singleton();
        // The host is started on the manager itself because this flow never unsubscribed the
        // callbacks. RecreateFlow does unsubscribe them, and it starts through the roster instead.
        if (nm && nm->StartHost())
            engine::LogInfo("[RelayLifetime] Host restarted successfully with new relay");
        else
            engine::LogError("[RelayLifetime] Error during relay refresh: the host did not restart");
        co_await engine::Delay(1000);
        if (!self || !Current(epoch)) co_return;

        engine::LogInfo("[RelayLifetime] Relay refresh completed - clearing isRefreshingRelay flag");
        // Cleared after the extra second, so a late transport failure from the change is still
        // ignored, and before the event, so listeners find the refresh finished.
        isRefreshingRelay = false;
        OnRelayCodeChanged.Invoke();
    } catch (const std::exception& e) {
        engine::LogError(std::string("[RelayLifetime] Error during relay refresh: ") + e.what());
        // The exception may surface after a wait, so the session is tested here too; an outdated
        // flow must not clear the flag of a newer refresh.
        if (self && Current(epoch)) isRefreshingRelay = false;
    }
}

void PenguinMultiplayerLobby::ClientMenyesuaikanDenganCurrentRelayCode(std::string newRelayCode) {
    ClientSwitchFlow(std::move(newRelayCode));
}

// Moves a guest to the relay named by newRelayCode: callbacks off, roster emptied, network
// stopped, then join and restart. The waits of 2000 and 3000 ms come before the first join, so it
// happens after 5 seconds at the earliest, or 3 when there is no transport to stop. A second call
// in that time starts nothing; it leaves its code in pendingSwitchCode_ for the join loop.
engine::Task<> PenguinMultiplayerLobby::ClientSwitchFlow(std::string newRelayCode) {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    if (isSwitchingRelay) {
        // One switch at a time: the running one takes the newer code at its next join.
        engine::LogInfo("Relay switch already in progress - it will use code: " + newRelayCode);
        pendingSwitchCode_ = newRelayCode;
        currentRelayCode = newRelayCode;
        co_return;
    }
    const uint64_t epoch = sessionEpoch_;
    isSwitchingRelay = true;
    // Drops a code left over from an earlier switch, which the first round would otherwise use in
    // place of newRelayCode.
    pendingSwitchCode_.clear();
    try {
        engine::LogInfo("Reconnecting to new relay: " + newRelayCode);
        currentRelayCode = newRelayCode;

        engine::LogInfo("Cleaning up network connections before reconnect...");
        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
            roster->UnsubscribeCallback();
            ClearRoster(*roster);
        } else {
            engine::LogWarning("PenguinMultiplayerManager is missing - roster not cleaned up");
        }

        net::NetworkManager* nm = net::NetworkManager::Singleton();
        if (nm && nm->GetTransport()) {
            engine::LogInfo("Disposing old transport connection...");
            nm->Shutdown();
            engine::LogInfo("Waiting 2 seconds for transport cleanup...");
            co_await engine::Delay(2000);
            if (!self || !Current(epoch)) co_return;
        } else {
            engine::LogWarning("NetworkManager or its transport is missing - skipping transport cleanup");
        }

        // Fetched again instead of kept from above, as the roster may have been destroyed during
        // the wait.
        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get())
            roster->penguinSpawners.clear();
        engine::LogInfo("Cleanup complete - ready for reconnection");
        engine::LogInfo("Waiting additional 3 seconds before reconnecting...");
        co_await engine::Delay(3000);
        if (!self || !Current(epoch)) co_return;

        std::optional<online::Allocation> allocation;
        for (int attempt = 0; attempt < kRelayRetryAttempts; ++attempt) {
            // Picks up a code left by a second call. A different code gets the full number of
            // tries: found at the top of the third round, it sets attempt from 2 to 0, and a
            // failed join is then logged as attempt 1. The same code again is dropped without
            // touching the count, or repeated calls could keep the loop going.
            if (!pendingSwitchCode_.empty()) {
                if (pendingSwitchCode_ != newRelayCode) {
                    newRelayCode = pendingSwitchCode_;
                    engine::LogInfo("Switching to the newer relay code: " + newRelayCode);
                    attempt = 0;
                }
                pendingSwitchCode_.clear();
            }
            allocation = co_await JoinRelay(newRelayCode);
            if (!self || !Current(epoch)) co_return;
            if (allocation) {
                engine::LogInfo(engine::Format("Successfully joined relay on attempt {0}", attempt + 1));
                break;
            }
            int delay = RetryDelayMs(attempt);
            engine::LogInfo(engine::Format("Failed to join relay, attempt {0}/{1}. Retrying in {2}ms...", attempt + 1,
                                           kRelayRetryAttempts, delay));
            co_await engine::Delay(delay);
            if (!self || !Current(epoch)) co_return;
        }
        if (!allocation) {
            engine::LogError("Failed to join new relay after " + std::to_string(kRelayRetryAttempts) +
                             " attempts. Please check your internet connection.");
            // There is no guard object here as in RecreateFlow, so the flag is cleared by hand.
            // Left set, it would turn later requests into pending codes that no loop reads.
            isSwitchingRelay = false;
            co_return;
        }
        isSwitchingRelay = false;

        UseRelay(*allocation);
        engine::LogInfo("Starting client with new relay code!");
        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get())
            roster->StartClient();
        else
            engine::LogWarning("PenguinMultiplayerManager is missing - client not started");
        OnRelayCodeChanged.Invoke();
    } catch (const std::exception& e) {
        // The switch ends quietly; the reconnection checks can start another one.
        (void)e;
        if (self && Current(epoch)) isSwitchingRelay = false;
    }
}
