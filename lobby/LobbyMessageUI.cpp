/*
 * Drives the small status panels of the lobby screen by turning events of the lobby layer, the
 * roster and the network manager into a shown or hidden canvas group. The panels subscribe in
 * Start, keep the listener ids, and give them back in OnDestroy. Callbacks hold a Ref to their
 * panel and test it first, since an event can fire after the panel is gone. A source that does not
 * exist yet when Start runs is skipped and not looked for again, so it must be created earlier.
 */
#include "lobby/LobbyMessageUI.h"

#include "coop/PenguinMultiplayerManager.h"
#include "core/Loader.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/net/network_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"

namespace {

// Shows or hides a panel's canvas group at once; `input` also lets it take touches.
void SetShown(engine::GameObject* go, bool shown, bool input) {
    // The alpha is written directly as well as through the zero-length fade, so the panel has its
    // final look when this call returns and does not depend on the tween being stepped.
    auto* group = go->GetComponent<ui::CanvasGroup>();
    if (!group) return;
    ui::DOFade(group, shown ? 1.0f : 0.0f, 0);
    group->setAlpha(shown ? 1.0f : 0.0f);
    // With `input` false both flags keep the values they already had. ConnectingUI works this way,
    // so its touch behaviour is not changed by Show or Hide.
    if (input) {
        group->setInteractable(shown);
        group->setBlocksRaycasts(shown);
    }
}

}  // namespace

// ---------------------------------------------------------------- LobbyMessageUI

void LobbyMessageUI::Start() {
    engine::Ref<LobbyMessageUI> self(this);
    // Builds a listener for one fixed text. It stores the bare pointer, so pass string literals
    // only: the characters must outlive the subscription.
    auto message = [self](const char* text) {
        return [self, text] { if (self) self->ShowMessage(text); };
    };
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) {
        lobby_ = lobby;
        createdId_ = lobby->OnCreatedLobbyJoined.Add(message("Creating lobby..."));
        createFailedId_ = lobby->OnCreatedLobbyFailed.Add(message("Failed to create lobby!"));
        joinId_ = lobby->OnJoinLobby.Add(message("Joining lobby..."));
        recreatingId_ = lobby->OnRecreatingLobbyJoined.Add(message("Refreshing the lobby..."));
        // A failed refresh leaves the panel as it stands. The id is still kept, because OnDestroy
        // removes this entry like the others.
        recreateFailedId_ = lobby->OnRecreatingLobbyFailed.Add([] {});
        // The role is judged once, here. A player who is not hosting has the panel taken away when
        // a join fails, so "Joining lobby..." does not stay on screen.
        if (!lobby->IsLobbyHost()) {
            joinFailedId_ = lobby->OnJoinFailed.Add([self] { if (self) self->Hide(); });
            joinFailedAttached_ = true;
        }
    }
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        roster_ = roster;
        failedToJoinId_ = roster->OnFailedToJoinGame.Add([] {});
        successId_ = roster->OnLobbySuccessCreated.Add([self] { if (self) self->Hide(); });
    }
    if (ui::Button* close = closeBtn.get()) {
        // Clearing first leaves exactly one Hide listener on the button, but also drops listeners
        // added by other code. ShowMessage does the same again.
        close->onClick.RemoveAllListeners();
        close->onClick.AddListener([self] { if (self) self->Hide(); });
    }
    Hide();
}

// Unsubscribes through the Refs saved in Start, not through the Instance pointers, which may name
// a different object by now; an id means something only to the event that issued it.
void LobbyMessageUI::OnDestroy() {
    if (PenguinMultiplayerLobby* lobby = lobby_.get()) {
        lobby->OnCreatedLobbyJoined.Remove(createdId_);
        lobby->OnCreatedLobbyFailed.Remove(createFailedId_);
        lobby->OnJoinLobby.Remove(joinId_);
        lobby->OnRecreatingLobbyJoined.Remove(recreatingId_);
        lobby->OnRecreatingLobbyFailed.Remove(recreateFailedId_);
        // Detached whenever it was attached, whoever hosts now.
        if (joinFailedAttached_) lobby->OnJoinFailed.Remove(joinFailedId_);
    }
    joinFailedAttached_ = false;
    if (PenguinMultiplayerManager* roster = roster_.get()) {
        roster->OnFailedToJoinGame.Remove(failedToJoinId_);
        roster->OnLobbySuccessCreated.Remove(successId_);
    }
    lobby_.reset();
    roster_.reset();
}

// There is no queue: a new message overwrites the one on screen, and the panel stays up until the
// close button, a created room or, for a non-host, a failed join hides it.
void LobbyMessageUI::ShowMessage(const std::string& message) {
    Show();
    if (messageTxt) messageTxt->setText(message);
    if (ui::Button* close = closeBtn.get()) {
        close->onClick.RemoveAllListeners();
        engine::Ref<LobbyMessageUI> self(this);
        close->onClick.AddListener([self] { if (self) self->Hide(); });
    }
}

void LobbyMessageUI::Show() { SetShown(gameObject(), true, true); }
void LobbyMessageUI::Hide() { SetShown(gameObject(), false, true); }

// ---------------------------------------------------------------- ConnectingUI

void ConnectingUI::Start() {
    // Without a roster at this point nothing is subscribed, and the overlay then appears only if
    // other code calls Show.
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        engine::Ref<ConnectingUI> self(this);
        roster_ = roster;
        tryingId_ = roster->OnTryingToJoinGame.Add([self] { if (self) self->Show(); });
        failedId_ = roster->OnFailedToJoinGame.Add([self] { if (self) self->Hide(); });
        // A completed connection shows the room: the overlay must not cover it.
        successId_ = roster->OnLobbySuccessCreated.Add([self] { if (self) self->Hide(); });
    }
    Hide();
}

void ConnectingUI::OnDestroy() {
    if (PenguinMultiplayerManager* roster = roster_.get()) {
        roster->OnTryingToJoinGame.Remove(tryingId_);
        roster->OnFailedToJoinGame.Remove(failedId_);
        roster->OnLobbySuccessCreated.Remove(successId_);
    }
    roster_.reset();
}

void ConnectingUI::Show() { SetShown(gameObject(), true, false); }
void ConnectingUI::Hide() { SetShown(gameObject(), false, false); }

// ---------------------------------------------------------------- ConnectionMessageUI

void ConnectionMessageUI::Start() {
    engine::Ref<ConnectionMessageUI> self(this);
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        roster_ = roster;
        failedId_ = roster->OnFailedToJoinGame.Add([self] { if (self) self->OnFailedToJoinGame(); });
    }
    // Unlike LobbyMessageUI this adds to the button's listeners without clearing them, so anything
    // already attached still runs.
    if (closeBtn) closeBtn->onClick.AddListener([self] { if (self) self->Hide(); });
    Hide();
}

void ConnectionMessageUI::OnDestroy() {
    if (PenguinMultiplayerManager* roster = roster_.get()) roster->OnFailedToJoinGame.Remove(failedId_);
    roster_.reset();
}

// The reason is read from the network manager at the moment of failure. With no manager, or an
// empty reason, the player sees "Failed to connect" instead.
void ConnectionMessageUI::OnFailedToJoinGame() {
    Show();
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    std::string reason = nm ? nm->DisconnectReason() : std::string();
    if (messageTxt) messageTxt->setText(reason.empty() ? "Failed to connect" : reason);
}

void ConnectionMessageUI::Show() { SetShown(gameObject(), true, true); }
void ConnectionMessageUI::Hide() { SetShown(gameObject(), false, true); }

// ---------------------------------------------------------------- HostDisconnectUI

engine::Instance<HostDisconnectUI> HostDisconnectUI::Instance;

// Instance is set in Awake so that it is in place before the Start methods run. The button's
// handler captures nothing and works through the singletons: the roster's callbacks are dropped
// first so that they do not react to the shutdown, and the menu loads last.
void HostDisconnectUI::Awake() {
    Instance = this;
    if (playAgainBtn) playAgainBtn->onClick.AddListener([] {
        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) roster->UnsubscribeCallback();
        if (net::NetworkManager* nm = net::NetworkManager::Singleton()) nm->Shutdown();
        Loader::Load(Loader::Scene::Menu);
    });
}

void HostDisconnectUI::Start() {
    if (net::NetworkManager* nm = net::NetworkManager::Singleton()) {
        engine::Ref<HostDisconnectUI> self(this);
        disconnectId_ = nm->OnClientDisconnectCallback.Add([self](uint64_t clientId) {
            if (self) self->Singleton_OnClientDisconnectCallback(clientId);
        });
        attached_ = true;
    }
    Hide();
}

// The id is valid only if Start found a manager, which `attached_` records. Instance is cleared
// only while it still names this object, so a panel that has since taken its place stays
// registered.
void HostDisconnectUI::OnDestroy() {
    // The network manager is an engine service: it outlives every scene object.
    if (attached_)
        if (net::NetworkManager* nm = net::NetworkManager::Singleton()) nm->OnClientDisconnectCallback.Remove(disconnectId_);
    attached_ = false;
    if (Instance == this) Instance = nullptr;
}

// Runs for other clients' departures too. On a host with local id 0, guest 1 leaving gives 1 != 0
// and nothing is shown; on a guest with local id 1, its own id 1 matches and the notice appears.
void HostDisconnectUI::Singleton_OnClientDisconnectCallback(uint64_t clientId) {
    engine::LogError("Singleton_OnClientDisconnectCallback : " + std::to_string(clientId));
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    // Every peer runs a client (the host too); by the time a client hears of its own
    // disconnection the manager has stopped listening, so only the id tells.
    if (!nm || clientId != nm->LocalClientId()) return;
    engine::LogError("show");
    ShowHostGone();
}

void HostDisconnectUI::ShowHostGone() {
    Show();
    if (messageTxt) messageTxt->setText("Host has disconnected!");
}

void HostDisconnectUI::Show() { SetShown(gameObject(), true, true); }
void HostDisconnectUI::Hide() { SetShown(gameObject(), false, true); }
