// Reconnection after a broken partner link: the transport-failure and pause triggers, the
// one-at-a-time reconnection with its cool-down, the lobby snapshot and the host's recreation.
#include <exception>

#include "coop/PenguinMultiplayerManager.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "lobby/lobby_session_util.h"
#include "platform/net/network_manager.h"
#include "platform/online/reasons.h"

namespace {
// Both triggers, a transport failure and a resume, lead to ReconnectFlow, where this gap keeps a
// burst of them from starting repair after repair. It is measured from the start of an attempt:
// one begun at 100.0 makes a trigger at 104.0 wait another 6.0 seconds. A host that passes goes on
// to RecreateFlow, a guest to the relay switch.
constexpr double kReconnectCooldownSeconds = 10.0;
}

// Chooses between repairing now and only noting the need. The host's own refresh shuts the network
// down, so a failure during it is ignored and needRefreshRelay is left alone. The other branches
// set the flag, which OnApplicationPause reads at a later resume.
void PenguinMultiplayerLobby::HandleTransportFailure() {
    engine::LogInfo("Transport failure detected! Attempting to recreate relay allocation...");
    if (isRefreshingRelay) {
        engine::LogInfo("Ignoring transport failure - we're intentionally refreshing the relay");
        return;
    }
    if (isWatchAdsNow) {
        engine::LogInfo("User is watching ads - delaying reconnection");
        needRefreshRelay = true;
        return;
    }
    if (onShareCode) {
        engine::LogInfo("User is sharing code - delaying reconnection");
        needRefreshRelay = true;
        return;
    }
    engine::LogInfo("Triggering immediate relay reconnection");
    // Set even though the repair starts at once: ReconnectFlow may refuse, during the cool-down
    // for instance, and a later resume then still finds the need noted.
    needRefreshRelay = true;
    ReconnectRelay();
}

void PenguinMultiplayerLobby::OnApplicationPause(bool paused) {
    // An object that is not the registered Instance stays out, so a duplicate cannot start a
    // second repair.
    if (Instance.get() != this) return;
    if (paused) {
        onApplicationPause = true;
        engine::LogInfo("App paused");
        return;
    }
    engine::LogInfo(engine::Format("App resumed - isWatchAdsNow: {0}, onShareCode: {1}, needRefreshRelay: {2}",
                                   isWatchAdsNow, onShareCode, needRefreshRelay));
    if (isWatchAdsNow || onShareCode) {
        engine::LogInfo("Skipping reconnection - user is busy with ads or sharing");
        return;
    }
    if (!joinLobby) {
        engine::LogInfo("No lobby to reconnect to");
        return;
    }
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    // With fewer than two members there is no partner link to break, so a missing or unconnected
    // manager counts only when two are listed; needRefreshRelay counts regardless. The !nm branch
    // comes before the IsConnectedClient one, which keeps a null pointer from being used.
    bool twoPlayers = joinLobby->players.size() >= 2;
    bool needed = false;
    if (needRefreshRelay) {
        engine::LogInfo("Reconnection needed - needRefreshRelay flag is set");
        needed = true;
    } else if (twoPlayers && !nm) {
        engine::LogInfo("Reconnection needed - NetworkManager is missing");
        needed = true;
    } else if (twoPlayers && !nm->IsConnectedClient()) {
        engine::LogInfo("Reconnection needed - NetworkManager is not connected");
        needed = true;
    }
    if (!needed) {
        engine::LogInfo("No reconnection needed - connection is healthy");
        return;
    }
    engine::LogInfo(engine::Format("Triggering reconnection - IsHost: {0}", IsLobbyHost()));
    // Cleared before the attempt, so a failure reported while the attempt runs sets it anew
    // instead of being wiped afterwards.
    needRefreshRelay = false;
    onApplicationPause = false;
    ReconnectRelay();
}

void PenguinMultiplayerLobby::ReconnectRelay() { ReconnectFlow(); }

// Runs one repair at a time: the host recreates its relay, a guest follows the code the lobby
// names, and a guest whom the service has made host ends its room. The guards come before the
// first co_await and before any change of state, so a refused call leaves phase and the cool-down
// clock as they were.
engine::Task<> PenguinMultiplayerLobby::ReconnectFlow() {
    if (isReconnecting) {
        engine::LogWarning("Reconnection already in progress - skipping duplicate attempt");
        co_return;
    }
    // Only a lobby this device is in can be repaired; one being made or left cannot.
    if (phase != LobbyPhase::Hosting && phase != LobbyPhase::Joined) {
        engine::LogWarning(std::string("Reconnection skipped - the lobby is ") + PhaseName(phase));
        co_return;
    }
    // A refresh, a switch or a recreation is already changing the relay: repairing it at the same
    // time would publish one code while the network runs on another.
    if (RelayChangeRunning()) {
        engine::LogWarning("Relay change in progress - skipping reconnection");
        co_return;
    }
    double now = WallNow();
    double elapsed = now - lastReconnectAttempt;
    if (elapsed < kReconnectCooldownSeconds) {
        engine::LogWarning(engine::Format("Reconnection attempted too soon - wait {0} more seconds",
                                          lobbysession::Fixed1(kReconnectCooldownSeconds - elapsed)));
        co_return;
    }
    engine::Ref<PenguinMultiplayerLobby> self(this);
    const uint64_t epoch = sessionEpoch_;
    const LobbyPhase before = phase;
    isReconnecting = true;
    lastReconnectAttempt = now;
    phase = LobbyPhase::Reconnecting;
    engine::LogInfo("Starting reconnection process...");
    std::string failure;
    try {
        // hostRole_ says that this device made the room, while IsLobbyHost() follows the lobby
        // record. Where only the second holds, a guest was promoted, so hostRole_ must be tested
        // first to tell the two apart.
        if (hostRole_) {
            engine::LogInfo("Reconnecting as host...");
            // Must come before the recreation: RecreateFlow returns at once unless wasLobbyHost is
            // set, and it uses the saved name and privacy if the lobby has to be made again.
            StoreLobbyInfo();
            RecreateLobbySamePlayers(true);
        } else if (IsLobbyHost()) {
            // The service made this guest the host: the host left. The room is over for it.
            EndGuestRoom("the host left the lobby", false);
            co_return;
        } else {
            engine::LogInfo("Reconnecting as client...");
            if (!joinLobby) throw std::runtime_error("there is no lobby to reconnect to");
            std::string lobbyId = joinLobby->id;
            auto fresh = co_await Online().GetLobby(lobbyId);
            if (!self || !Current(epoch)) co_return;
            if (!fresh) {
                const online::ServiceError& e = fresh.error();
                // The increment stands behind the other tests, so only a not-found answer raises
                // the count; other errors leave it unchanged and a successful read sets it to 0.
                // If the limit were 3, the first two such answers would be ordinary failures and
                // the third would end the room.
                if (e.service == online::ServiceKind::Lobby && e.reason == online::kLobbyNotFound &&
                    ++vanishedAnswers_ >= kVanishedLobbyTries) {
                    engine::LogError("Reconnection failed with error: " + online::Describe(e));
                    EndGuestRoom("the lobby is gone", true);
                    co_return;
                }
                throw std::runtime_error(online::Describe(e));
            }
            vanishedAnswers_ = 0;
            joinLobby = fresh.value();
            // The fresh record can show a promotion that the held one did not, so the host test is
            // repeated before any switch.
            if (IsLobbyHost()) {
                EndGuestRoom("the host left the lobby", false);
                co_return;
            }
            auto relay = joinLobby->data.find(LOBBY_RELAY_KEYNAME);
            if (relay == joinLobby->data.end()) throw std::runtime_error("the lobby data has no relay code");
            // Starts the switch without awaiting it, as the host branch does with the recreation.
            // This flow then judges the outcome from the network manager's state.
            ClientMenyesuaikanDenganCurrentRelayCode(relay->second.value);
        }
        engine::LogInfo("Waiting for connection to establish...");
        co_await engine::Delay(3000);
        if (!self || !Current(epoch)) co_return;
        net::NetworkManager* nm = net::NetworkManager::Singleton();
        if (nm && nm->IsListening() && nm->IsConnectedClient()) {
            engine::LogInfo("Reconnection succeeded! Updating connection status...");
            RefreshAllPlayerConnectionStatus();
            engine::LogInfo("Network status icons updated after reconnection");
        } else {
            engine::LogWarning("Reconnection process completed but client not connected yet - may need another attempt");
        }
        // Keeps isReconnecting set after the status check. The waits of 3000 and 7000 ms add up to
        // 10 seconds, the length of the cool-down, so triggers in that time are refused.
        co_await engine::Delay(7000);
        if (!self || !Current(epoch)) co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        engine::LogError("Reconnection failed with error: " + failure);
        engine::LogError("Stack trace: (not available)");
    }
    isReconnecting = false;
    // Only this flow's own Reconnecting value is undone, back to Hosting or Joined; a phase set by
    // other code during the waits is kept.
    if (phase == LobbyPhase::Reconnecting) phase = before;
    engine::LogInfo("Reconnection process finished - flag cleared");
}

void PenguinMultiplayerLobby::StoreLobbyInfo() {
    if (!joinLobby) return;
    previousLobbyName = joinLobby->name;
    previousLobbyPrivate = joinLobby->isPrivate;
    wasLobbyHost = IsLobbyHost();
}

void PenguinMultiplayerLobby::RecreateLobbySamePlayers(bool shutdownNetworkManager) {
    RecreateFlow(shutdownNetworkManager);
}

// Gives the lobby a new relay in a fixed order: stop the network, allocate, get the code, write it
// to the lobby, start the host. The write precedes UseRelay and StartHost, so a refused write does
// not leave the host running on a relay the lobby does not name.
engine::Task<> PenguinMultiplayerLobby::RecreateFlow(bool shutdownNetworkManager) {
    if (!wasLobbyHost) co_return;
    if (isRecreatingLobby || isRefreshingRelay) {
        engine::LogWarning("Lobby recreation already in progress - skipping");
        co_return;
    }
    engine::Ref<PenguinMultiplayerLobby> self(this);
    const uint64_t epoch = sessionEpoch_;
    isRecreatingLobby = true;
    // Every ending below clears the flag (a way out of the lobby clears it itself).
    struct Clear {
        PenguinMultiplayerLobby* lobby;
        engine::Ref<PenguinMultiplayerLobby>& self;
        uint64_t epoch;
        ~Clear() {
            if (self && lobby->Current(epoch)) lobby->isRecreatingLobby = false;
        }
    } clear{this, self, epoch};
    try {
        if (shutdownNetworkManager) {
            engine::LogInfo("Host resetting network manager...");
            PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
            if (roster) {
                roster->UnsubscribeCallback();
                roster->penguinDataNetworkList.Clear();
            } else {
                engine::LogWarning("PenguinMultiplayerManager is missing - roster not reset");
            }
            if (net::NetworkManager* nm = net::NetworkManager::Singleton()) {
                nm->Shutdown();
                engine::LogInfo("Host waiting 2 seconds for transport cleanup...");
                co_await engine::Delay(2000);
                if (!self || !Current(epoch)) co_return;
            }
            // Looked up again, since the roster may have been destroyed during the 2 second wait.
            if (PenguinMultiplayerManager* again = PenguinMultiplayerManager::Instance.get())
                again->penguinSpawners.clear();
            engine::LogInfo("Host cleanup complete");
        }

        OnRecreatingLobbyJoined.Invoke();
        std::optional<online::Allocation> allocation;
        for (int attempt = 0; attempt < kRelayRetryAttempts; ++attempt) {
            allocation = co_await AllocateRelay();
            if (!self || !Current(epoch)) co_return;
            if (allocation) {
                engine::LogInfo(engine::Format("Successfully allocated relay on attempt {0}", attempt + 1));
                break;
            }
            int delay = RetryDelayMs(attempt);
            engine::LogInfo(engine::Format("Failed to allocate relay, attempt {0}/{1}. Retrying in {2}ms...",
                                           attempt + 1, kRelayRetryAttempts, delay));
            co_await engine::Delay(delay);
            if (!self || !Current(epoch)) co_return;
        }
        if (!allocation) {
            engine::LogError("Failed to allocate relay after " + std::to_string(kRelayRetryAttempts) +
                             " attempts. Please check your internet connection.");
            OnRecreatingLobbyFailed.Invoke();
            co_return;
        }

        std::optional<std::string> joinCode = co_await GetJoinCode(allocation);
        if (!self || !Current(epoch)) co_return;
        // Publishing an empty code would strand every guest: count it as a failed recreation.
        if (!joinCode || joinCode->empty()) {
            engine::LogError("Failed to get a join code for the recreated lobby");
            OnRecreatingLobbyFailed.Invoke();
            co_return;
        }
        currentRelayCode = *joinCode;

        if (!joinLobby) throw std::runtime_error("there is no lobby to recreate");
        std::string lobbyId = joinLobby->id;
        online::DataPatch data;
        data[LOBBY_RELAY_KEYNAME] = lobbysession::Member(*joinCode);
        data[APP_VERSION] = lobbysession::Public(applicationVersion);
        auto written = co_await Online().UpdateLobbyData(lobbyId, data);
        if (!self || !Current(epoch)) co_return;
        if (!written) {
            const online::ServiceError& e = written.error();
            engine::LogInfo("Lobby error: " + online::Describe(e));
            if (e.service == online::ServiceKind::Lobby && e.reason == online::kLobbyNotFound) {
                // The gone lobby goes first: its subscription and record must not outlive it.
                std::string name = previousLobbyName;
                bool isPrivate = previousLobbyPrivate;
                // The name and privacy were copied to locals first, so CreateLobby gets them
                // whatever EndLobby does to the members.
                EndLobby("the lobby is gone - creating it anew", false);
                CreateLobby(name, isPrivate);
            }
            else
                engine::LogInfo("Doing nothing.");
            co_return;
        }
        joinLobby = written.value();

        UseRelay(*allocation);
        engine::LogInfo("Starting new host connection with recreated lobby");
        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get())
            roster->StartHost();
        else
            engine::LogWarning("PenguinMultiplayerManager is missing - host not started");
        // Cleared only after a completed recreation; until StoreLobbyInfo sets it again, a further
        // RecreateFlow call does nothing.
        wasLobbyHost = false;
    } catch (const std::exception& e) {
        engine::LogError(std::string("Recreating the lobby failed: ") + e.what());
    }
}
