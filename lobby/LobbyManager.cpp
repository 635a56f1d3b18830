#include "lobby/LobbyManager.h"

#include <qrencode.h>

#include "coop/PenguinMultiplayerManager.h"
#include "coop/PenguinStatusManager.h"
#include "core/Loader.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/net/network_manager.h"
#include "platform/online/online_services.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/sdk/clipboard.h"
#include "platform/sdk/share.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

engine::Instance<LobbyManager> LobbyManager::Instance;

namespace {
// Pixels of the QR texture; the code's modules are scaled into it with a quiet border.
constexpr int kQrPixels = 256;
}  // namespace

void LobbyManager::Awake() {
    Instance = this;
    engine::Ref<LobbyManager> self(this);
    if (readyButtonn) readyButtonn->onClick.AddListener([self] {
        if (PenguinStatusManager* ready = PenguinStatusManager::Instance.get()) ready->SetPlayerReady();
        // The buttons switch even when a guard refused the request.
        if (!self) return;
        if (self->readyButtonn) self->readyButtonn->gameObject()->SetActive(false);
        if (self->unreadyButtonn) self->unreadyButtonn->gameObject()->SetActive(true);
    });
    if (unreadyButtonn) unreadyButtonn->onClick.AddListener([self] {
        if (PenguinStatusManager* ready = PenguinStatusManager::Instance.get()) ready->SetPlayerUnready();
        if (!self) return;
        if (self->readyButtonn) self->readyButtonn->gameObject()->SetActive(true);
        if (self->unreadyButtonn) self->unreadyButtonn->gameObject()->SetActive(false);
    });
    if (closeLobby) closeLobby->onClick.AddListener([self] { if (self) self->BackToLobby(); });
    if (shareButton) shareButton->onClick.AddListener([self] { if (self) self->ShareCode(); });
    qrTexture = render::Image::Create(kQrPixels, kQrPixels, {255, 255, 255, 255});
    if (qrImage) qrImage->setSprite(render::Sprite::FromImage(qrTexture, {0.5f, 0.5f}, 100, "RoomCodeQr"));
}

void LobbyManager::Start() {
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        engine::Ref<LobbyManager> self(this);
        rosterSource_ = roster;
        successListener_ = roster->OnLobbySuccessCreated.Add([self] { if (self) self->RoomCheck(); });
    }
}

void LobbyManager::OnDestroy() {
    if (PenguinMultiplayerManager* roster = rosterSource_.get()) roster->OnLobbySuccessCreated.Remove(successListener_);
    rosterSource_.reset();
    if (Instance == this) Instance = nullptr;
}

void LobbyManager::Update() {
    // A lobby made anew (its old one vanished) has another code: the room shows the current one.
    // Only once a code is on screen, so the room check still draws the first.
    if (qrText.empty()) return;
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby || !lobby->joinLobby) return;
    const std::string& code = lobby->joinLobby->lobbyCode;
    if (code.empty() || code == qrText) return;
    if (txtCodeRoom) txtCodeRoom->setText(code);
    EncodeTextToQr(code);
}

void LobbyManager::UIRoom(bool showIT) {
    if (groupCodeAndShareButton) groupCodeAndShareButton->SetActive(showIT);
    if (roomFullHeading) roomFullHeading->SetActive(!showIT);
}

void LobbyManager::RoomCheck() {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (nm && nm->ConnectedClientsIds().size() > 1) {
        UIRoom(false);
        // A guest arrived: the host has to get ready again.
        if (nm->IsHost())
            if (PenguinStatusManager* ready = PenguinStatusManager::Instance.get()) ready->SetPlayerUnready();
        isPlayerReadyOnRoom = true;
    }
    if (isPlayerReadyOnRoom) return;
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby || !lobby->joinLobby) return;
    const std::string code = lobby->joinLobby->lobbyCode;
    if (txtCodeRoom) txtCodeRoom->setText(code);
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    if (roster && roster->onLobbyActiveted) EncodeTextToQr(code);
}

void LobbyManager::BackToLobby() { BackToLobbyFlow(); }

engine::Task<> LobbyManager::BackToLobbyFlow() {
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        roster->UnsubscribeCallback();
        roster->onLobbyActiveted = false;
    }
    if (net::NetworkManager* nm = net::NetworkManager::Singleton()) nm->Shutdown();
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (lobby && lobby->joinLobby) {
        std::string lobbyId = lobby->joinLobby->id;
        // The player is out of the room whatever the service answers: nothing of it runs on
        // (heartbeat, relay timer, subscription, repairs).
        lobby->EndLobby("left the room", false);
        online::OnlineServices& online = engine::Engine::Current().Service<online::OnlineServices>();
        auto removed = co_await online.RemovePlayer(lobbyId, online.PlayerId());
        if (!removed) engine::LogWarning("Error leaving lobby: " + removed.error().message);
    }
    // The flow goes on when this screen is gone: the return to the menu does not need it.
    Loader::Load(Loader::Scene::Menu);
}

void LobbyManager::EncodeTextToQr(const std::string& text) {
    qrText = text;
    if (!qrTexture) return;
    qrTexture->Fill({255, 255, 255, 255});
    if (!text.empty()) {
        QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        if (!code) {
            engine::LogError("Could not encode the room code as a QR code");
        } else {
            const int modules = code->width + 8;  // 4 modules of quiet zone on each side
            const int scale = std::max(1, kQrPixels / modules);
            const int offset = (kQrPixels - scale * code->width) / 2;
            for (int y = 0; y < code->width; ++y)
                for (int x = 0; x < code->width; ++x) {
                    if (!(code->data[y * code->width + x] & 1)) continue;
                    for (int py = 0; py < scale; ++py)
                        for (int px = 0; px < scale; ++px)
                            // Image rows run top down like the code's.
                            qrTexture->SetPixel(offset + x * scale + px, offset + y * scale + py, {0, 0, 0, 255});
                }
            QRcode_free(code);
        }
    }
    qrTexture->MarkChanged();
}

void LobbyManager::ShareCode() {
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (lobby) lobby->onShareCode = true;
    engine::LogInfo("Room code to share: " + (txtCodeRoom ? txtCodeRoom->text() : std::string()));
    // Copied on every tap, also while the share sheet of an earlier tap is still open.
    CopyToClipboard(txtCodeRoom ? txtCodeRoom->text() : std::string());
    if (!isProcessing) StartCoroutine(ShareTextInAnroid());
}

engine::Routine LobbyManager::ShareTextInAnroid() {
    isIntentionallySharing = true;
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) lobby->StoreLobbyInfo();
    std::string text = txtCodeRoom ? txtCodeRoom->text() : std::string();
    isProcessing = true;
    sdk::ShareRequest request;
    request.text = text;
    request.subject = "Snowvault: Online Coop";
    request.mimeType = "text/plain";
    request.chooserTitle = "Share your room code!";
    engine::Engine::Current().Service<sdk::ShareSheet>().Share(request);
    co_await engine::NextFrame();
    // The sheet takes the focus first; one that never does (no sheet) ends the share at once,
    // and one that keeps it too long ends it anyway, so repairs are not held back for ever.
    const double opened = engine::Time::unscaledTime();
    co_await engine::WaitUntil(
        [this, opened] { return !isFocus || engine::Time::unscaledTime() - opened >= kShareFocusLossWait; });
    if (!isFocus) {
        const double left = engine::Time::unscaledTime();
        co_await engine::WaitUntil(
            [this, left] { return isFocus || engine::Time::unscaledTime() - left >= kShareFocusReturnWait; });
        if (!isFocus) engine::LogWarning("The share sheet kept the focus too long - sharing ended");
    }
    isProcessing = false;
    if (shareButton) shareButton->setInteractable(true);
    isIntentionallySharing = false;
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) lobby->onShareCode = false;
}

void LobbyManager::CopyToClipboard(const std::string& s) {
    engine::Engine::Current().Service<sdk::Clipboard>().SetText(s);
}
