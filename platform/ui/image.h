// ui::Image: a sprite stretched over its rect (a solid rect of its colour without a sprite).
// With type Filled only part of it shows: fillAmount 0..1 of the rect, horizontally,
// vertically or as a clock sweep (Radial360) from fillOrigin. A clip polygon shows only the part
// of it inside a convex shape (a wheel's wedge, a round badge).
#pragma once
#include <memory>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// fillOrigin values: Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
// Radial360: Bottom 0, Right 1, Top 2, Left 3.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
public:
    const std::shared_ptr<render::Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<render::Sprite> s) { sprite_ = std::move(s); }
    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    // 0..1 (clamped); used when type is Filled.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);
    int fillOrigin() const { return fillOrigin_; }
    // See the origin enums; out-of-range values are refused (logged).
    void setFillOrigin(int origin);
    // Radial sweep direction.
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool c) { fillClockwise_ = c; }
    // Keep the sprite's shape, centred in the rect.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool p) { preserveAspect_ = p; }
    // Sizes the rect to the sprite's pixels.
    void SetNativeSize();
    // Only what lies inside this convex polygon shows; points in the rect's local units (the
    // pivot at 0,0), either winding. Empty: all of it. Fewer than three points, a point that is
    // not finite or a shape that is not convex is refused (logged) and the clip left as it was.
    const std::vector<engine::Vector2>& clipPolygon() const { return clip_; }
    void setClipPolygon(std::vector<engine::Vector2> points);

    void DrawUi(render::Renderer& renderer, const Placement& place, float groupAlpha) override;

private:
    std::shared_ptr<render::Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    std::vector<engine::Vector2> clip_;
};

// Clip shapes, in the units of the polygon they are given to.
// A wedge with its tip at `apex`, opening `halfAngleDeg` to each side of the +y axis, cut off at
// `radius` from the tip by an arc of `arcPoints` (>= 2) points.
std::vector<engine::Vector2> ClipWedge(engine::Vector2 apex, float halfAngleDeg, float radius, int arcPoints = 9);
// A circle of `points` (>= 3) points.
std::vector<engine::Vector2> ClipCircle(engine::Vector2 centre, float radius, int points = 32);

}  // namespace ui
