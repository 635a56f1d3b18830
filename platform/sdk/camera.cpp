/*
 * Presents an image file on disk as a camera picture. Camera holds the settings and hands out
 * textures that share its feed, so a new file or rotation also reaches textures made earlier.
 * After a successful Play, each request for a frame goes through Refresh, which decodes the file
 * again only when its path, time or size has changed. There is no locking, so everything must stay
 * on one thread.
 */
#include "platform/sdk/camera.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/render/png.h"

namespace sdk {

namespace detail {
// Shared by the service and its textures, so a texture outliving the service still works.
struct CameraFeed {
    std::filesystem::path imageFile;
    int rotation = 0;
};
}  // namespace detail

namespace {
constexpr const char* kDefaultDeviceName = "Camera";
}

// ---------------------------------------------------------------- texture

CameraTexture::CameraTexture(std::shared_ptr<detail::CameraFeed> feed, std::string deviceName,
                             int requestedWidth, int requestedHeight, int requestedFPS)
    : feed_(std::move(feed)),
      deviceName_(std::move(deviceName)),
      requestedWidth_(requestedWidth),
      requestedHeight_(requestedHeight),
      requestedFPS_(requestedFPS) {}

void CameraTexture::Play() {
    if (playing_) return;
    playing_ = true;
    Refresh();
    // A stopped texture holds no frame, so one found here was read just now and proves that the
    // file works.
    if (!frame_) {
        engine::LogWarning(
            "camera: " + deviceName_ + " delivers no picture" +
            (feed_->imageFile.empty() ? std::string(" (no image file is set)") : std::string()));
        playing_ = false;
    }
}

void CameraTexture::Stop() {
    // The record of a failed file is kept, so playing again with the same bad file warns without
    // decoding it again.
    playing_ = false;
    frame_.reset();
    framePath_.clear();
    frameBytes_ = 0;
}

int CameraTexture::width() const {
    return frame_ ? frame_->width() : kNoPictureSize;
}
int CameraTexture::height() const {
    return frame_ ? frame_->height() : kNoPictureSize;
}
int CameraTexture::videoRotationAngle() const {
    return feed_->rotation;
}

void CameraTexture::Refresh() {
    const std::filesystem::path& path = feed_->imageFile;
    if (path.empty()) return;  // the picture went away: the last frame stays
    // With an error code a missing file does not throw; either failed query returns early and
    // leaves the last frame in place.
    std::error_code ec;
    auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return;
    std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) return;
    if (frame_ && path == framePath_ && time == frameTime_ && bytes == frameBytes_) return;
    // A bad file of 100 bytes is skipped until its time or size changes, for example when it grows
    // to 250 bytes.
    if (path == failedPath_ && time == failedTime_ && bytes == failedBytes_) return;
    std::shared_ptr<render::Image> next = render::LoadPng(path);
    if (!next || next->width() <= 0 || next->height() <= 0) {
        // Read again once the file changes (one caught half-written, say).
        failedPath_ = path;
        failedTime_ = time;
        failedBytes_ = bytes;
        return;
    }
    // Replaces the pointer, not the pixels, so an image a caller already took from frame() keeps
    // its old picture.
    frame_ = std::move(next);
    framePath_ = path;
    frameTime_ = time;
    frameBytes_ = bytes;
}

std::shared_ptr<render::Image> CameraTexture::frame() {
    if (!playing_) return nullptr;
    Refresh();
    return frame_;
}

// The refresh inside can change the picture's size, so read width() and height() after this call,
// not before.
std::vector<render::Color32> CameraTexture::GetPixels32() {
    std::shared_ptr<render::Image> f = frame();
    if (!f) return {};
    std::vector<render::Color32> out(static_cast<size_t>(f->width()) * f->height());
    static_assert(sizeof(render::Color32) == 4);
    // Copies all rows as one block of four bytes per pixel: 640 x 480 gives 307200 elements and
    // 1228800 bytes.
    std::memcpy(out.data(), f->data(), out.size() * 4);
    return out;
}

// ---------------------------------------------------------------- service

Camera::Camera(engine::Engine& /*engine*/) : feed_(std::make_shared<detail::CameraFeed>()) {
    // An unset or empty variable leaves the path empty, and then there is no default device.
    if (const char* file = std::getenv("SNOWVAULT_CAMERA_IMAGE"); file && *file) {
        feed_->imageFile = file;
        engine::LogInfo(std::string("camera: pictures come from ") + file);
    }
}

void Camera::SetImageFile(std::filesystem::path file) {
    feed_->imageFile = std::move(file);
}
std::filesystem::path Camera::imageFile() const {
    return feed_->imageFile;
}
void Camera::SetDevices(std::optional<std::vector<CameraDevice>> devices) {
    devices_ = std::move(devices);
}

std::vector<CameraDevice> Camera::devices() const {
    // An explicit list wins even when it is empty, which stands for a phone without cameras.
    if (devices_) return *devices_;
    if (feed_->imageFile.empty()) return {};
    return {CameraDevice{kDefaultDeviceName, false}};
}

void Camera::SetVideoRotationAngle(int degrees) {
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) {
        engine::LogError("camera: a rotation of " + std::to_string(degrees) +
                         " degrees is refused");
        return;
    }
    feed_->rotation = degrees;
}

std::shared_ptr<CameraTexture> Camera::CreateTexture(const std::string& deviceName, int width,
                                                     int height, int fps,
                                                     std::string& error) const {
    // The request is checked first, then the open error, then the name. On success error is left
    // untouched.
    if (width <= 0 || height <= 0 || fps <= 0) {
        error = "a camera picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " at " + std::to_string(fps) + " frames per second cannot be requested";
        return nullptr;
    }
    if (!openError_.empty()) {
        error = openError_;
        return nullptr;
    }
    // A listed device is enough to get a texture, even with no image file set; the missing picture
    // shows up only in Play.
    for (const CameraDevice& d : devices())
        if (d.name == deviceName)
            return std::make_shared<CameraTexture>(feed_, deviceName, width, height, fps);
    error = "no camera device named \"" + deviceName + "\"";
    return nullptr;
}

}  // namespace sdk
