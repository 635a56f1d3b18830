// Sprite: a rectangle of an image with a pivot and a pixels-per-unit scale.
// SpriteSheet: one image cut into an ordered list of sprites.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/image.h"
#include "platform/render/rect.h"

namespace render {

struct Sprite {
    std::shared_ptr<Image> image;
    RectInt rect;                        // pixels inside the image, origin top-left
    engine::Vector2 pivot{0.5f, 0.5f};   // 0..1 of the rect, origin bottom-left
    float pixelsPerUnit = 100;           // image pixels per world unit
    std::string name;

    // A sprite over `rect` of `image`; the rect is clipped to the image, a non-positive
    // pixelsPerUnit becomes 100 (both logged).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Image> image, RectInt rect,
                                          engine::Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                          std::string name = "");
    // A sprite over the whole image.
    static std::shared_ptr<Sprite> FromImage(std::shared_ptr<Image> image, engine::Vector2 pivot = {0.5f, 0.5f},
                                             float pixelsPerUnit = 100, std::string name = "");
    // Size in world units (rect / pixelsPerUnit).
    engine::Vector2 worldSize() const;
    // Texture coordinates of the rect.
    UvRect uv() const;
};

struct SpriteSheet {
    std::string name;
    std::shared_ptr<Image> image;
    std::vector<std::shared_ptr<Sprite>> sprites;

    // First sprite with this name, or null.
    std::shared_ptr<Sprite> Find(std::string_view spriteName) const;
};

}  // namespace render
