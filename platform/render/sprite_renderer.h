// SpriteRenderer: draws a sprite at its object's transform, tinted, optionally mirrored.
#pragma once
#include <memory>

#include "platform/engine/math.h"
#include "platform/render/bounds.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace render {

class SpriteRenderer : public Drawable {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    // Null draws nothing.
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    // Multiplies the sprite's colours (alpha too).
    engine::Color color() const { return color_; }
    void setColor(engine::Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool f) { flipY_ = f; }

    // World box around the drawn sprite (centre at the object when there is no sprite).
    Bounds bounds() const;
    // The sprite's corners in world units: bottom-left, bottom-right, top-right, top-left.
    void WorldCorners(engine::Vector3 out[4]) const;

    void Draw(Renderer& renderer, const Camera& camera) override;
    // An opaque, untinted-alpha, upright sprite reaching past every edge of the view.
    bool CoversView(const Camera& camera) const override;

private:
    // Screen corners (bottom-left, bottom-right, top-right, top-left) and their bounding box.
    void ScreenCorners(const Camera& camera, engine::Vector2 out[4], RectF& box) const;
    std::shared_ptr<Sprite> sprite_;
    engine::Color color_ = engine::Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace render
