// Camera stand-in (one per engine, engine.Service<sdk::Camera>()): the phone's cameras, whose
// picture is an image file. The file is a setting: SetImageFile, or else the environment variable
// SNOWVAULT_CAMERA_IMAGE read when the service is made. Without a file there is no camera (the
// device list is empty); with one there is one back-facing device named "Camera". SetDevices
// replaces that list (a phone with a front and a back camera, say); a listed device without a
// readable file never delivers a picture.
//
// A playing CameraTexture shows the file's pixels at the file's own size (not the requested one)
// and reads the file again whenever it changes on disk, so another picture can be held in front
// of the "lens" while the camera runs. Main thread only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/image.h"

namespace sdk {

struct CameraDevice {
    std::string name;
    bool isFrontFacing = false;
    bool operator==(const CameraDevice&) const = default;
};

namespace detail {
struct CameraFeed;  // the settings a texture reads its frames through
}

class CameraTexture {
  public:
    // Size of a texture that has no picture yet (pixels), as a camera reports before its first
    // frame.
    static constexpr int kNoPictureSize = 16;

    CameraTexture(std::shared_ptr<detail::CameraFeed> feed, std::string deviceName,
                  int requestedWidth, int requestedHeight, int requestedFPS);

    const std::string& deviceName() const { return deviceName_; }
    int requestedWidth() const { return requestedWidth_; }
    int requestedHeight() const { return requestedHeight_; }
    int requestedFPS() const { return requestedFPS_; }

    // Starts the picture: reads the image file. When it cannot be read the texture stays
    // stopped, 16 x 16, and the failure is logged.
    void Play();
    // Stops the picture; the last frame is dropped.
    void Stop();
    bool isPlaying() const { return playing_; }
    // Size of the current frame in pixels (16 x 16 without one).
    int width() const;
    int height() const;
    // Degrees clockwise the picture must be turned to stand upright.
    int videoRotationAngle() const;

    // The current frame (RGBA, rows top down), read again first when the file changed; null
    // when not playing. A file that became unreadable keeps the last frame.
    std::shared_ptr<render::Image> frame();
    // The current frame's pixels, width() * height() of them, rows top down (a copy; empty when
    // not playing).
    std::vector<render::Color32> GetPixels32();

  private:
    void Refresh();
    std::shared_ptr<detail::CameraFeed> feed_;
    std::string deviceName_;
    int requestedWidth_, requestedHeight_, requestedFPS_;
    bool playing_ = false;
    std::shared_ptr<render::Image> frame_;
    // What the current frame was read from: path, modification time and size.
    std::filesystem::path framePath_;
    std::filesystem::file_time_type frameTime_{};
    std::uintmax_t frameBytes_ = 0;
    // The last look that could not be read, so a bad file is not read (and logged) every frame.
    std::filesystem::path failedPath_;
    std::filesystem::file_time_type failedTime_{};
    std::uintmax_t failedBytes_ = 0;
};

class Camera {
  public:
    explicit Camera(engine::Engine& engine);

    // The picture file (PNG, or any format SDL_image reads); empty: no picture, no default device.
    void SetImageFile(std::filesystem::path file);
    std::filesystem::path imageFile() const;
    // Replaces the device list; nullopt goes back to the default (one back camera while a file is
    // set).
    void SetDevices(std::optional<std::vector<CameraDevice>> devices);
    // The cameras of the device, in order.
    std::vector<CameraDevice> devices() const;
    // Degrees clockwise the pictures must be turned (0, 90, 180, 270); other values are refused
    // (logged).
    void SetVideoRotationAngle(int degrees);

    // Makes every later CreateTexture fail with `message` (a camera held by another application,
    // say); empty: opening works again.
    void SetOpenError(std::string message) { openError_ = std::move(message); }

    // A stopped texture of the named device asking for `width` x `height` at `fps`; null with
    // `error` set when no such device is listed, the request is not positive or an open error is
    // set.
    std::shared_ptr<CameraTexture> CreateTexture(const std::string& deviceName, int width,
                                                 int height, int fps, std::string& error) const;

  private:
    std::shared_ptr<detail::CameraFeed> feed_;
    std::optional<std::vector<CameraDevice>> devices_;
    std::string openError_;
};

}  // namespace sdk
