/*
 * Pixel storage for images, with bounds-checked access and an alpha scan that is cached by
 * version. Sides are corrected before the buffer is sized, and each constructed image takes a
 * fresh id. Writers raise the version through MarkChanged, which makes the next opaque() scan
 * again.
 */
#include "platform/render/image.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/log.h"

namespace render {

namespace {
// Image ids only tell textures apart; a process-wide counter keeps them unique across engines.
std::atomic<uint64_t> nextImageId{1};
constexpr int kMaxSide = 16384;

int CheckedSide(int v, const char* what) {
    if (v < 0) {
        engine::LogError(std::string("render::Image: negative ") + what + " " + std::to_string(v));
        return 0;
    }
    if (v > kMaxSide) {
        engine::LogError(std::string("render::Image: ") + what + " " + std::to_string(v) + " clamped to 16384");
        return kMaxSide;
    }
    return v;
}
}  // namespace

// Sizes come from the corrected width_ and height_, not the arguments, so these two must stay
// declared before pixels_. At the largest sides, 16384 x 16384 x 4 is 2^30 bytes.
Image::Image(int width, int height)
    : width_(CheckedSide(width, "width")),
      height_(CheckedSide(height, "height")),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0),
      id_(nextImageId.fetch_add(1)) {}

std::shared_ptr<Image> Image::Create(int width, int height, Color32 fill) {
    auto img = std::make_shared<Image>(width, height);
    if (fill.a || fill.r || fill.g || fill.b) img->Fill(fill);
    return img;
}

Color32 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Does not raise the version, so a loop can set many pixels and call MarkChanged once at the end.
void Image::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Image::opaque() const {
    // opaqueVersion_ starts at 0 and version_ at 1, so the first call scans. The scan stops at the
    // first alpha below 255.
    if (opaqueVersion_ != version_) {
        opaque_ = !pixels_.empty();
        for (size_t i = 3; opaque_ && i < pixels_.size(); i += 4) opaque_ = pixels_[i] == 255;
        opaqueVersion_ = version_;
    }
    return opaque_;
}

void Image::Fill(Color32 c) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
    MarkChanged();
}

}  // namespace render
