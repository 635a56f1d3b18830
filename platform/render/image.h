// Image: an RGBA8 pixel buffer (straight alpha, rows top to bottom) shared between sprites.
// Renderers cache one texture per image and re-upload when its version changes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
};

class Image : public std::enable_shared_from_this<Image> {
public:
    // A transparent image; sizes below 0 are taken as 0 (logged), above 16384 clamped.
    Image(int width, int height);
    static std::shared_ptr<Image> Create(int width, int height, Color32 fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major RGBA bytes, width * 4 per row, top row first. Call MarkChanged after writing.
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }

    // Pixel at column x, row y (0 = top); out of range answers transparent black.
    Color32 GetPixel(int x, int y) const;
    // Sets one pixel; out of range is ignored.
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);
    // Tells caches that the pixels changed.
    void MarkChanged() { ++version_; }

    // Unique in the process; never reused.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    // True when every pixel's alpha is 255 (an empty image is not opaque); looked at once per version.
    bool opaque() const;

    std::string name;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
    mutable uint64_t opaqueVersion_ = 0;  // version the cached answer belongs to
    mutable bool opaque_ = false;
};

}  // namespace render
