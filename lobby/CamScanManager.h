// CamScanManager: the camera scanner of the lobby entry screen. Its scan button starts the
// device's back camera (the front one when there is no other) and shows the picture; every
// 0.33 s a frame is searched for a QR code, and the first one that holds a room code becomes the
// code in the join field and is joined at once (any other text is told in the message panel and
// scanning goes on). The back button, a found code, a failed start or the
// component being disabled stop the camera and hide the viewer.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace sdk {
class CameraTexture;
}
namespace render {
class Image;
}
namespace ui {
class AspectRatioFitter;
class Image;
}  // namespace ui

class CamScanManager : public engine::Component {
  public:
    // The camera picture requested: 1280 x 720 at 30 frames per second.
    static constexpr int kCameraWidth = 1280;
    static constexpr int kCameraHeight = 720;
    static constexpr int kCameraFPS = 30;
    // A picture no wider than this (pixels) in the first frame means the camera did not start.
    static constexpr int kMinPictureWidth = 100;
    // Seconds before the first decoding attempt and between two attempts.
    static constexpr float kFirstScanDelay = 0.5f;
    static constexpr float kScanInterval = 0.33f;

    // Shows the camera picture; it and its parent object are shown only while the camera runs.
    engine::Ref<ui::Image> camViewer;
    // Keeps the viewer's proportions equal to the camera picture's.
    engine::Ref<ui::AspectRatioFitter> aspectRatio;
    // The camera runs and delivers pictures.
    bool isCamAvailable = false;
    // The running camera, or none.
    std::shared_ptr<sdk::CameraTexture> webCamTexture;

    void Update() override { UpdateCameraRender(); }
    void OnDisable() override { StopCamera(); }

    // Starts the camera (the lobby screen's scan button).
    void SetUpCamera();
    // The scanner's back button.
    void backFromCam();
    // One decoding attempt on the current frame.
    void Scan();
    // Stops scanning and the camera and hides the viewer.
    void StopCamera();
    // Fits and turns the viewer to the camera picture (every frame).
    void UpdateCameraRender();

  private:
    // Waits for the camera's first frame, then shows it and starts scanning.
    engine::Routine WaitForCamera();
    void ShowViewer(bool show);
    engine::RoutineId waitRoutine_ = 0;
    std::string refusedScan_;  // the last scanned text that was no room code
    // The frame the viewer's sprite shows (the camera hands out a new one per picture).
    std::shared_ptr<render::Image> shownFrame_;
};
