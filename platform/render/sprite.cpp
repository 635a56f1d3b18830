/*
 * Builds sprites over image rectangles and derives their world size and texture coordinates.
 * FromImage goes through Create, which repairs bad input instead of failing, so callers get a
 * non-null sprite whose image may still be null. The derived values are computed from the current
 * fields on each call.
 */
#include "platform/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace render {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Image> image, RectInt rect, engine::Vector2 pivot,
                                       float pixelsPerUnit, std::string name) {
    auto s = std::make_shared<Sprite>();
    if (!image) engine::LogError("render::Sprite '" + name + "': no image");
    if (image) {
        // The position is clamped first because the size limit depends on it: in an image 100
        // wide, x 90 with width 20 keeps x 90 and gets width 10.
        RectInt clipped = rect;
        clipped.x = std::clamp(rect.x, 0, image->width());
        clipped.y = std::clamp(rect.y, 0, image->height());
        clipped.width = std::clamp(rect.width, 0, image->width() - clipped.x);
        clipped.height = std::clamp(rect.height, 0, image->height() - clipped.y);
        if (!(clipped == rect)) engine::LogError("render::Sprite '" + name + "': rect outside its image, clipped");
        rect = clipped;
    }
    // The negated test also catches NaN; worldSize divides by this value.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        engine::LogError("render::Sprite '" + name + "': pixelsPerUnit must be positive, using 100");
        pixelsPerUnit = 100;
    }
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) pivot = {0.5f, 0.5f};
    s->image = std::move(image);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    s->name = std::move(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::FromImage(std::shared_ptr<Image> image, engine::Vector2 pivot, float pixelsPerUnit,
                                          std::string name) {
    // The size must be read before the pointer is moved away below.
    RectInt r{0, 0, image ? image->width() : 0, image ? image->height() : 0};
    return Create(std::move(image), r, pivot, pixelsPerUnit, std::move(name));
}

engine::Vector2 Sprite::worldSize() const {
    return {static_cast<float>(rect.width) / pixelsPerUnit, static_cast<float>(rect.height) / pixelsPerUnit};
}

UvRect Sprite::uv() const {
    // Avoids dividing by zero for a missing or empty image.
    if (!image || image->width() == 0 || image->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(image->width()), h = static_cast<float>(image->height());
    // With v counted from the top row, y 32 and height 32 in an image 128 high give 0.25 to 0.5.
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

std::shared_ptr<Sprite> SpriteSheet::Find(std::string_view spriteName) const {
    for (const auto& s : sprites)
        if (s && s->name == spriteName) return s;
    return nullptr;
}

}  // namespace render
