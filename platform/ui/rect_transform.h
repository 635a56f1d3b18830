// RectTransform: the rectangle of a UI element inside its parent's rectangle.
//
// The element's pivot sits at: the parent rect's point lerp(anchorMin, anchorMax, pivot),
// plus anchoredPosition. anchoredPosition IS the object's Transform localPosition x/y, so
// transform tweens (local move, scale, rotation) move UI elements; the Transform's local
// rotation and scale turn and scale the element about its pivot. Size = parent size *
// (anchorMax - anchorMin) + sizeDelta. Units are canvas units (= screen pixels when the
// canvas's reference resolution is the 540x960 screen). Screen positions: logical pixels,
// origin bottom-left.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/render/rect.h"
#include "platform/ui/affine.h"

namespace ui {

class Canvas;

enum class Axis { Horizontal, Vertical };

class RectTransform : public engine::Component {
public:
    // The object's RectTransform, added when missing; null for a null object.
    static RectTransform* Of(engine::GameObject* go);

    engine::Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(engine::Vector2 v);
    engine::Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(engine::Vector2 v);
    // Both anchors at once.
    void setAnchors(engine::Vector2 min, engine::Vector2 max) { setAnchorMin(min); setAnchorMax(max); }
    engine::Vector2 pivot() const { return pivot_; }
    void setPivot(engine::Vector2 v);
    engine::Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(engine::Vector2 v);
    // The Transform's localPosition x/y.
    engine::Vector2 anchoredPosition() const;
    void setAnchoredPosition(engine::Vector2 p);
    // Lower-left / upper-right corner relative to the anchors (as in a stretch layout).
    engine::Vector2 offsetMin() const;
    void setOffsetMin(engine::Vector2 v);
    engine::Vector2 offsetMax() const;
    void setOffsetMax(engine::Vector2 v);
    // Sets the size along one axis keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

    // Size in canvas units.
    engine::Vector2 size() const;
    // The rect in the element's own space (origin at the pivot).
    render::RectF rect() const;

    // Element space -> screen pixels, including every parent, scale and rotation.
    Affine2D LocalToScreen() const;
    // Corners on the screen: bottom-left, bottom-right, top-right, top-left (z = 0).
    void GetWorldCorners(engine::Vector3 out[4]) const;
    // Screen box around the corners.
    render::RectF screenRect() const;
    // Screen position of the pivot.
    engine::Vector2 screenPosition() const;
    // Moves the element (through anchoredPosition) so its pivot lands on a screen point.
    void SetScreenPosition(engine::Vector2 screen);
    // True when a screen point falls inside the (possibly rotated) rect.
    bool ContainsScreenPoint(engine::Vector2 screen) const;
    // Screen point -> element space.
    engine::Vector2 ScreenToLocal(engine::Vector2 screen) const;
    // This element's pivot in another element's space (true geometry, anchors included).
    engine::Vector2 PositionIn(const RectTransform& space) const;
    // Total rotation on screen, degrees counter-clockwise.
    float screenRotation() const;

    // The root canvas this element draws in, or null.
    Canvas* canvas() const;

    // Placement of a child under a parent placed by `parentToScreen` with rect `parentRect`.
    Affine2D ChildToScreen(const Affine2D& parentToScreen, const render::RectF& parentRect) const;

private:
    engine::Vector2 anchorMin_{0.5f, 0.5f};
    engine::Vector2 anchorMax_{0.5f, 0.5f};
    engine::Vector2 pivot_{0.5f, 0.5f};
    engine::Vector2 sizeDelta_{100, 100};
};

// Placement of any transform under a UI parent: its screen map and rect (objects without a
// RectTransform count as a zero-size rect at their local position).
struct Placement {
    Affine2D toScreen;
    render::RectF rect;
};
// Placement of a transform, walking up to its root canvas (identity when there is none).
Placement PlacementOf(const engine::Transform& t);
// Placement of a child from its parent's placement.
Placement ChildPlacement(const engine::Transform& child, const Placement& parent);

}  // namespace ui
