/*
 * Keeps one room slot in step with three sources: the lobby data, the replicated roster and the
 * ready dictionary. Start subscribes to a change event of each, and all three events lead to
 * UpdatePlayer, which redraws the slot and rebinds its button through SetButtonRole. A timer in
 * Update also refreshes name and skin between events. Lobby data wins over the roster where both
 * are available, and the lobby's player count decides last whether the slot is visible.
 */
#include "coop/PenguinStatus.h"

#include "coop/PenguinMultiplayerManager.h"
#include "coop/PenguinStatusManager.h"
#include "core/Loader.h"
#include "core/Sfx.h"
#include "frontend/LoadSkin.h"
#include "lobby/LobbyManager.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/net/network_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using engine::Format;

namespace {

void Tap() {
    if (Sfx* sfx = Sfx::sfx.get()) sfx->PlayClip(9);
}

std::string OptionalId(const std::optional<uint64_t>& id) { return id ? std::to_string(*id) : std::string(); }

}  // namespace

PenguinStatus::PenguinStatus() { RegisterVariable(currentSkin, "currentSkin"); }

void PenguinStatus::Awake() {
    // The skin preview asks its slot which belt to wear.
    if (!LoadSkin::playerIndexOf.get()) {
        // The hook is shared by all slots and set by whichever wakes while it is empty. It
        // captures nothing, so it does not depend on that slot staying alive. A parent without a
        // PenguinStatus gets index 1.
        LoadSkin::playerIndexOf = std::function<int(engine::GameObject*)>([](engine::GameObject* parent) {
            PenguinStatus* slot = parent ? parent->GetComponent<PenguinStatus>() : nullptr;
            return slot ? slot->playerIndex : 1;
        });
    }
    // Until the first refresh gives the button its role, it kicks the slot's client.
    if (ui::Button* button = kickButton.get()) {
        engine::Ref<PenguinStatus> self(this);
        button->onClick.RemoveAllListeners();
        // The roster is read at click time, so the kick goes to whichever client holds this index
        // then. For slot 1 with a single record, 1 < 1 fails and nothing happens.
        button->onClick.AddListener([self] {
            if (!self) return;
            PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
            if (roster && self->playerIndex < roster->penguinDataNetworkList.Count())
                roster->KickByHost(roster->penguinDataNetworkList[self->playerIndex].clientId);
        });
    }
}

// Managers that do not exist yet are skipped and not looked for again, so they must be there
// before Start for the slot to follow their events. The closing UpdatePlayer shows the state that
// was reached before the subscriptions.
void PenguinStatus::Start() {
    engine::Ref<PenguinStatus> self(this);
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        // The source is kept beside its listener id, because OnDestroy has to remove the id from
        // this same object even if Instance has changed by then.
        rosterSource_ = roster;
        rosterListener_ = roster->OnPenguinDataNetworkChanged.Add([self] { if (self) self->OnRosterChanged(); });
    }
    if (PenguinStatusManager* ready = PenguinStatusManager::Instance.get()) {
        readySource_ = ready;
        readyListener_ = ready->OnReadyChanged.Add([self] { if (self) self->CharacterSelectReady_OnReadyChanged(); });
    }
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) {
        lobbySource_ = lobby;
        lobbyListener_ = lobby->OnLobbyPlayerDataChanged.Add([self] { if (self) self->OnLobbyPlayerDataChanged(); });
    }
    UpdatePlayer();
}

void PenguinStatus::OnDestroy() {
    if (PenguinMultiplayerManager* roster = rosterSource_.get()) roster->OnPenguinDataNetworkChanged.Remove(rosterListener_);
    if (PenguinStatusManager* ready = readySource_.get()) ready->OnReadyChanged.Remove(readyListener_);
    if (PenguinMultiplayerLobby* lobby = lobbySource_.get()) lobby->OnLobbyPlayerDataChanged.Remove(lobbyListener_);
    rosterSource_.reset();
    readySource_.reset();
    lobbySource_.reset();
}

void PenguinStatus::Update() {
    timer += engine::Time::deltaTime();
    // The timer restarts at 0 and drops the overshoot: with frames of 0.4 s it reaches 0.4, 0.8,
    // then 1.2, and fires on the third frame.
    if (timer > 1.0f) {
        timer = 0;
        HalfSecond();
    }
}

// ---------------------------------------------------------------- events

void PenguinStatus::OnRosterChanged() {
    // UpdatePlayer also calls UIRoom, with the lobby's count. The call below comes after it, so on
    // a roster change the number of connected clients has the last word; a missing network manager
    // counts as 0.
    UpdatePlayer();
    net::NetworkManager* nm = Manager();
    size_t connected = nm ? nm->ConnectedClientsIds().size() : 0;
    if (LobbyManager* room = LobbyManager::Instance.get()) room->UIRoom(connected < 2);
}

void PenguinStatus::CharacterSelectReady_OnReadyChanged() {
    engine::LogInfo(Format("[PenguinStatus {0}] OnReadyChanged event triggered - updating player UI", playerIndex));
    UpdatePlayer();
}

void PenguinStatus::OnLobbyPlayerDataChanged() {
    engine::LogInfo(Format("[PenguinStatus {0}] OnLobbyPlayerDataChanged event triggered - updating player UI", playerIndex));
    UpdatePlayer();
}

// ---------------------------------------------------------------- refresh

int PenguinStatus::LobbyPlayerCount() const {
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby || !lobby->joinLobby) return 0;
    return static_cast<int>(lobby->joinLobby->players.size());
}

LoadSkin* PenguinStatus::Preview() const {
    // Found anew on each call; callers must expect null when the child or its LoadSkin is missing.
    engine::Transform* wrapper = transform().Find("NewWrapper");
    return wrapper ? wrapper->gameObject()->GetComponent<LoadSkin>() : nullptr;
}

std::optional<uint64_t> PenguinStatus::GetClientIdFromPlayerId(const std::string& playerId) const {
    // Rejected before the scan, since an empty id would match a record whose own playerId is still
    // empty.
    if (playerId.empty()) return std::nullopt;
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        const auto& list = roster->penguinDataNetworkList;
        for (int i = 0; i < list.Count(); ++i)
            if (list[i].playerId.ToString() == playerId) return list[i].clientId;
    }
    engine::LogWarning(Format("[PenguinStatus {0}] Could not find clientId for playerId: {1}", playerIndex, playerId));
    return std::nullopt;
}

// Fills the slot from the lobby entry, else from the roster record at the same index, else hides
// it. The Show and Hide calls in these branches are provisional, as the player count at the end
// sets the visibility again.
void PenguinStatus::UpdatePlayer() {
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    PenguinStatusManager* ready = PenguinStatusManager::Instance.get();
    auto isReady = [ready](uint64_t id) { return ready && ready->IsPlayerReady(id); };

    std::optional<PlayerLobbyData> data = lobby ? lobby->GetPlayerLobbyData(playerIndex) : std::nullopt;
    if (data) {
        // Matching by sign-in id keeps the ready mark with the right player even when the roster's
        // order differs from the lobby's.
        std::optional<uint64_t> clientId = GetClientIdFromPlayerId(data->playerId);
        bool connected = roster && roster->IsPlayerIndexConnected(playerIndex);
        engine::LogInfo(Format("[PenguinStatus {0}] Lobby playerId: {1}, matched ClientId: {2}, isConnected: {3}", playerIndex,
                               data->playerId, OptionalId(clientId), connected));
        if (!clientId) {
            // A lobby member may have no roster record yet; name, skin and ready mark keep their
            // earlier values.
            Hide();
        } else {
            if (LoadSkin* preview = Preview()) preview->LoadSkinMultiplayer(data->skin);
            if (txtName) txtName->setText(data->name);
            Show();
            bool on = isReady(*clientId);
            if (readyText) readyText->SetActive(on);
            engine::LogInfo(Format("[PenguinStatus {0}] Player {1} (ClientId: {2}) ready status: {3}", playerIndex, data->name,
                                   *clientId, on));
        }
    } else if (roster && playerIndex < roster->penguinDataNetworkList.Count()) {
        // Here the slot number itself is the roster index, with no id to confirm the match.
        PenguinData record = roster->GetPenguinDataFromPlayerIndex(playerIndex);
        if (LoadSkin* preview = Preview()) preview->LoadSkinMultiplayer(record.skinId);
        Show();
        bool on = isReady(record.clientId);
        if (readyText) readyText->SetActive(on);
        engine::LogInfo(Format("[PenguinStatus {0}] Player {1} (ClientId: {2}) ready status: {3} [FALLBACK TO NETWORKLIST - MAY BE INCORRECT]",
                               playerIndex, record.playerName.ToString(), record.clientId, on));
        if (txtName) txtName->setText(record.playerName.ToString());
    } else {
        Hide();
    }

    SetButtonRole();

    int players = LobbyPlayerCount();
    // Slot 0 needs one lobby player and slot 1 needs two: with a count of 1 the first shows and
    // the second hides.
    if (players >= (playerIndex == 0 ? 1 : 2)) Show();
    else Hide();
    if (LobbyManager* room = LobbyManager::Instance.get()) room->UIRoom(players < 2);
}

void PenguinStatus::SetButtonRole() {
    ui::Button* button = kickButton.get();
    if (!button) return;
    // This runs on every full refresh, so old handlers must go first; otherwise one click would
    // run several.
    button->onClick.RemoveAllListeners();
    net::NetworkManager* nm = Manager();
    bool host = nm && nm->IsHost();
    if (engine::Transform* label = button->transform().Find("Text"))
        if (auto* text = label->gameObject()->GetComponent<ui::Text>())
            text->setText(host ? (playerIndex == 0 ? "Close" : "Kick") : "Leave");
    engine::Ref<PenguinStatus> self(this);
    if (host && playerIndex == 0) {
        // Shown as the scene has it (an earlier refresh as a guest may have hidden it).
        button->gameObject()->SetActive(true);
        button->onClick.AddListener([] {
            Tap();
            // Deletion is asked for before the message, because handling that message shuts the
            // network down and loads the menu on the host too.
            if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) lobby->DeleteLobby();
            if (PenguinStatusManager* ready = PenguinStatusManager::Instance.get()) ready->LobbyTutupClientRpc();
        });
    } else if (host) {
        button->gameObject()->SetActive(true);
        button->onClick.AddListener([] {
            Tap();
            // The message runs on the host as well as the guest: the host's handler removes the
            // guest, the guest's own handler leaves the session. The slot object is hidden at
            // once, without waiting for the roster to change.
            if (PenguinStatusManager* ready = PenguinStatusManager::Instance.get()) ready->DiKickSamaHostClientRpc();
            if (LobbyUI* screen = LobbyUI::Instance.get())
                if (screen->penguin2) screen->penguin2->SetActive(false);
        });
    } else if (playerIndex == 0) {
        button->gameObject()->SetActive(false);
    } else {
        button->gameObject()->SetActive(true);
        button->onClick.AddListener([self] {
            Tap();
            if (!self) return;
            PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
            std::optional<uint64_t> clientId;
            // Read before leaving and shutting down, while the roster still holds the record.
            if (roster && self->playerIndex < roster->penguinDataNetworkList.Count())
                clientId = roster->GetPenguinDataFromPlayerIndex(self->playerIndex).clientId;
            PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
            if (lobby) lobby->LeaveLobby();
            // The removal request goes out before the shutdown, which flushes it; sent after the
            // shutdown it could never reach the host.
            if (roster && clientId) roster->RemovePlayerId_NetworkListServerRpc(*clientId);
            if (net::NetworkManager* manager = net::NetworkManager::Singleton()) manager->Shutdown();
            if (roster) {
                roster->onLobbyActiveted = false;
                roster->UnsubscribeCallback();
                roster->penguinSpawners.clear();
            }
            if (lobby) lobby->UnsubcribeOnLobbyChanged();
            if (LobbyUI* screen = LobbyUI::Instance.get()) screen->ShowUI(false);
            Loader::Load(Loader::Scene::Menu);
        });
    }
}

// Touches neither ready mark, button nor visibility. The return after lobby data keeps the
// roster's copy from overwriting it.
void PenguinStatus::HalfSecond() {
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (std::optional<PlayerLobbyData> data = lobby ? lobby->GetPlayerLobbyData(playerIndex) : std::nullopt) {
        if (txtName) txtName->setText(data->name);
        if (LoadSkin* preview = Preview()) preview->LoadSkinMultiplayer(data->skin);
        return;
    }
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    if (roster && playerIndex < roster->penguinDataNetworkList.Count()) {
        PenguinData record = roster->penguinDataNetworkList[playerIndex];
        if (txtName) txtName->setText(record.playerName.ToString());
        if (LoadSkin* preview = Preview()) preview->LoadSkinMultiplayer(record.skinId);
    }
}

void PenguinStatus::UpdatePenguinVisual2d() {
    // Same thresholds as at the end of UpdatePlayer, without the rest of the refresh.
    if (LobbyPlayerCount() >= (playerIndex == 0 ? 1 : 2)) Show();
    else Hide();
}

void PenguinStatus::SetNetworkStatus(bool isConnected) {
    if (ui::Image* icon = statusNetwork.get()) icon->setSprite(isConnected ? wifiConnected : wifiDisconnect);
}

void PenguinStatus::Show() { gameObject()->SetActive(true); }
void PenguinStatus::Hide() { gameObject()->SetActive(false); }
