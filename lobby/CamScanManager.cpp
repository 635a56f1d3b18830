/*
 * Takes the camera from its start to a joined room. SetUpCamera opens a device and starts
 * WaitForCamera, which checks the first picture, shows the viewer and sets Scan to repeat;
 * UpdateCameraRender meanwhile keeps the viewer on the newest frame. Scan hands a decoded text to
 * AcceptRoomCode, and an accepted one stops the camera before the lobby is asked to join. The
 * methods share webCamTexture and isCamAvailable: Scan and UpdateCameraRender return early unless
 * the flag is set and the texture is playing.
 */
#include "lobby/CamScanManager.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "lobby/room_code_entry.h"
#include "platform/render/sprite.h"
#include "platform/sdk/camera.h"
#include "platform/sdk/qr_decoder.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"

// isCamAvailable stays false throughout this method, even on success; WaitForCamera alone raises
// it, once a picture has passed its check.
void CamScanManager::SetUpCamera() {
    if (webCamTexture) {
        webCamTexture->Stop();
        webCamTexture.reset();
    }
    // A second tap restarts the camera: the earlier start's wait and scanning go with it, so
    // frames are never searched twice per interval.
    isCamAvailable = false;
    CancelInvoke();
    if (waitRoutine_) StopCoroutine(waitRoutine_);
    waitRoutine_ = 0;
    // Forgotten on a restart, so a text refused in the earlier session is told again in the new
    // one.
    refusedScan_.clear();

    sdk::Camera& camera = engine::Engine::Current().Service<sdk::Camera>();
    const std::vector<sdk::CameraDevice> devices = camera.devices();
    engine::LogInfo(engine::Format("Found {0} camera devices", devices.size()));
    if (devices.empty()) {
        engine::LogWarning("No camera devices found");
        isCamAvailable = false;
        return;
    }
    const sdk::CameraDevice* chosen = nullptr;
    for (const sdk::CameraDevice& d : devices) {
        engine::LogInfo(engine::Format("Device: {0}, isFrontFacing: {1}", d.name, d.isFrontFacing));
        if (!d.isFrontFacing) {
            // Points into the local devices list, so it must not be kept beyond this method.
            chosen = &d;
            break;
        }
    }
    // The list is not empty here, as the early return above saw to that, so index 0 exists.
    if (!chosen) chosen = &devices[0];
    try {
        std::string error;
        webCamTexture =
            camera.CreateTexture(chosen->name, kCameraWidth, kCameraHeight, kCameraFPS, error);
        // Thrown so that a null texture ends in the same clean-up as an exception from the camera
        // calls.
        if (!webCamTexture) throw std::runtime_error(error);
        webCamTexture->Play();
        waitRoutine_ = StartCoroutine(WaitForCamera());
    } catch (const std::exception& e) {
        engine::LogError(std::string("Error setting up camera: ") + e.what());
        isCamAvailable = false;
        webCamTexture.reset();
    }
}

engine::Routine CamScanManager::WaitForCamera() {
    co_await engine::WaitForEndOfFrame();
    // Cleared first, since the wait is over and a later SetUpCamera has no pending routine to
    // stop.
    waitRoutine_ = 0;
    // StopCamera may have dropped the texture during the wait, hence the null test. The width
    // bound is strict: 100 pixels fails, 101 passes.
    if (webCamTexture && webCamTexture->isPlaying() && webCamTexture->width() > kMinPictureWidth) {
        ShowViewer(true);
        // Remembered so that UpdateCameraRender does not build a second sprite for this same
        // frame.
        shownFrame_ = webCamTexture->frame();
        if (camViewer)
            camViewer->setSprite(
                render::Sprite::FromImage(shownFrame_, {0.5f, 0.5f}, 100, "CameraPicture"));
        isCamAvailable = true;
        engine::Ref<CamScanManager> self(this);
        InvokeRepeating(
            [self] {
                if (self) self->Scan();
            },
            kFirstScanDelay, kScanInterval);
    } else {
        engine::LogError("Camera failed to initialize properly");
        isCamAvailable = false;
        if (webCamTexture) webCamTexture->Stop();
        webCamTexture.reset();
    }
}

void CamScanManager::Scan() {
    if (!isCamAvailable || !webCamTexture || !webCamTexture->isPlaying()) return;
    std::string code;
    try {
        // A fresh reader per attempt, over a copy of the whole frame.
        sdk::QrDecoder decoder;
        const std::vector<render::Color32> pixels = webCamTexture->GetPixels32();
        sdk::DecodeResult result =
            decoder.Decode(pixels, webCamTexture->width(), webCamTexture->height());
        if (!result.error.empty()) throw std::runtime_error(result.error);
        if (!result.text) return;
        code = *result.text;
    } catch (const std::exception& e) {
        engine::LogError(std::string("Error during scan: ") + e.what());
        // Only this attempt ends; the repeating call stays in place and tries again at the next
        // interval.
        return;
    }
    // A QR code of anything else leaves the field alone and the camera scanning; the same
    // picture is told once, not every interval.
    if (code == refusedScan_) return;
    std::optional<std::string> roomCode = AcceptRoomCode(code, kScannedCodeRefused);
    if (!roomCode) {
        // Just the latest refusal is kept: codes A, B, then A again have A refused twice.
        refusedScan_ = code;
        return;
    }
    // From here on the code is what AcceptRoomCode returned, not the raw scanned text.
    code = *roomCode;
    LobbyUI* screen = LobbyUI::Instance.get();
    ui::InputField* field = screen ? screen->joinCodeInputField.get() : nullptr;
    if (field) field->setText(code);
    // Stopped before joining, so no further repeat of Scan can send a second join.
    StopCamera();
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby) {
        engine::LogError("No lobby service to join the scanned room with");
        return;
    }
    // The field's text is what the player sees and what a tap on Join would send.
    lobby->JoinLobbyWithCode(field ? field->text() : code);
}

void CamScanManager::backFromCam() {
    StopCamera();
}

void CamScanManager::StopCamera() {
    isCamAvailable = false;
    CancelInvoke();
    if (webCamTexture) {
        webCamTexture->Stop();
        webCamTexture.reset();
    }
    ShowViewer(false);
}

void CamScanManager::UpdateCameraRender() {
    if (!isCamAvailable || !webCamTexture || !webCamTexture->isPlaying()) return;
    std::shared_ptr<render::Image> frame = webCamTexture->frame();
    // Compares the pointers, not the pixels: a new sprite is made only when the camera hands out
    // another image object.
    if (camViewer && frame && frame != shownFrame_) {
        shownFrame_ = frame;
        camViewer->setSprite(render::Sprite::FromImage(frame, {0.5f, 0.5f}, 100, "CameraPicture"));
    }
    // Both sides are cast because integer division would turn 1280 / 720 into 1 instead of about
    // 1.78.
    if (aspectRatio)
        aspectRatio->setAspectRatio(static_cast<float>(webCamTexture->width()) /
                                    static_cast<float>(webCamTexture->height()));
    // The angle is negated: a reported rotation of 90 turns the viewer to -90 about z.
    if (camViewer)
        camViewer->transform().setLocalEulerAngles(
            {0, 0, -static_cast<float>(webCamTexture->videoRotationAngle())});
}

void CamScanManager::ShowViewer(bool show) {
    if (!camViewer) return;
    if (engine::Transform* parent = camViewer->transform().parent())
        parent->gameObject()->SetActive(show);
    camViewer->gameObject()->SetActive(show);
    // Releases this class's hold on the last picture while the viewer is hidden.
    if (!show) shownFrame_.reset();
}
