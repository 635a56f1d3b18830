// Camera: an orthographic view of the world onto (a viewport of) the logical screen.
// Screen positions are logical pixels (540x960), origin bottom-left; viewport positions 0..1.
// The camera looks along +z from its position; its rotation is not used.
#pragma once
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/render/rect.h"

namespace render {

// A ray from a screen point into the world: starts on the camera's plane, points along +z.
struct Ray {
    engine::Vector3 origin;
    engine::Vector3 direction{0, 0, 1};
    engine::Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Nothing };

class Camera final : public engine::Component {
public:
    // First enabled camera tagged "MainCamera" in the current engine, or null.
    static Camera* main();
    // The current engine's cameras that have woken and are not destroyed, in creation order.
    static const std::vector<Camera*>& all();

    void Awake() override;
    void OnDestroy() override;

    // Half the view height in world units (default 5); non-positive or non-finite is refused.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size);
    bool orthographic() const { return true; }
    engine::Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(engine::Color c) { backgroundColor_ = c; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    // Normalised viewport on the screen (default 0, 0, 1, 1); clamped to the screen.
    RectF rect() const { return rect_; }
    void setRect(RectF viewport);
    // Cameras draw in increasing depth.
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }

    // The viewport in screen pixels.
    RectF pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    // Viewport width / height.
    float aspect() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;

    // Screen pixels (z = distance in front of the camera) -> world point.
    engine::Vector3 ScreenToWorldPoint(engine::Vector3 screen) const;
    // World point -> screen pixels; z = distance in front of the camera.
    engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const;
    engine::Vector3 ViewportToWorldPoint(engine::Vector3 viewport) const;
    engine::Vector3 WorldToViewportPoint(engine::Vector3 world) const;
    engine::Vector3 ScreenToViewportPoint(engine::Vector3 screen) const;
    engine::Vector3 ViewportToScreenPoint(engine::Vector3 viewport) const;
    // The ray through a screen point (its z is ignored).
    Ray ScreenPointToRay(engine::Vector3 screen) const;

private:
    float orthographicSize_ = 5;
    engine::Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    RectF rect_{0, 0, 1, 1};
    float depth_ = -1;
};

}  // namespace render
