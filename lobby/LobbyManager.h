// LobbyManager: the room panel of the lobby screen: the ready and unready buttons, the button
// that leaves the room, and the group with the room code, its QR code and the share button,
// which is visible only while the room waits for its second player.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"

class PenguinMultiplayerManager;
namespace render {
class Image;
}
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class LobbyManager : public engine::Component {
public:
    static engine::Instance<LobbyManager> Instance;

    engine::Ref<ui::Button> readyButtonn;
    engine::Ref<ui::Button> unreadyButtonn;
    engine::Ref<ui::Button> closeLobby;
    engine::Ref<engine::GameObject> groupCodeAndShareButton;  // room code, QR image, share button
    engine::Ref<ui::Text> txtCodeRoom;
    engine::Ref<ui::Button> shareButton;
    // Shown in the code group's place once the room is full (optional scene content).
    engine::Ref<engine::GameObject> roomFullHeading;
    // The room has been seen with two connected clients; the code and QR are no longer rewritten.
    bool isPlayerReadyOnRoom = false;
    // The QR image of the room code (drawn into qrTexture).
    engine::Ref<ui::Image> qrImage;
    std::shared_ptr<render::Image> qrTexture;
    std::string qrText;  // the text last drawn as the QR code
    bool isFocus = true;                 // the application has input focus
    bool isProcessing = false;           // a share is under way; a second one is not started
    bool isIntentionallySharing = false;  // from the start of a share until focus returns

    // Seconds (unscaled) the share routine waits for the share sheet to take the focus, and at
    // most for it to give the focus back.
    static constexpr double kShareFocusLossWait = 1.0;
    static constexpr double kShareFocusReturnWait = 300.0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Focus follows the application's pause state (the share sheet covers the game).
    void OnApplicationPause(bool paused) override { isFocus = !paused; }

    // Shows (true) or hides the room-code group.
    void UIRoom(bool showIT);
    // Leaves the room and returns to the menu (asynchronous flow on the main thread).
    void BackToLobby();
    // Draws `text` as the QR code of the room-code group.
    void EncodeTextToQr(const std::string& text);
    // Shares the room code through the share sheet; the lobby layer holds relay repairs back
    // until the game has focus again.
    void ShareCode();
    // The share routine started by ShareCode.
    engine::Routine ShareTextInAnroid();
    // Puts `s` on the system clipboard.
    void CopyToClipboard(const std::string& s);

private:
    void RoomCheck();
    engine::Task<> BackToLobbyFlow();
    engine::Ref<PenguinMultiplayerManager> rosterSource_;
    int successListener_ = 0;
};
