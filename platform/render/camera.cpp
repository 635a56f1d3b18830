/*
 * Converts points between screen pixels, viewport fractions and world units, and keeps a
 * per-engine list of woken cameras sorted by instance id. The conversions work from the pixel
 * viewport, the camera's position and one pixels-per-unit scale, so those between world and
 * viewport chain through screen pixels. Setters for the view size and viewport refuse or clamp bad
 * values before storing them, which lets later divisions rely on a positive orthographic size.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/render/screen.h"

namespace render {

using engine::Vector3;

namespace {

// Every woken camera of one engine, so that finding the main camera does not scan the scene.
struct CameraList {
    explicit CameraList(engine::Engine&) {}
    std::vector<Camera*> cameras;
};

// all() returns a reference, so its empty result needs an object that outlives the call.
const std::vector<Camera*> kNoCameras;

}  // namespace

void Camera::Awake() {
    auto& list = engine::Engine::Current().Service<CameraList>().cameras;
    // Sorting by instance id makes the order independent of when cameras wake; main() takes the
    // first match, so this order decides between several tagged cameras.
    auto at = std::upper_bound(list.begin(), list.end(), this,
                               [](const Camera* a, const Camera* b) { return a->instanceId() < b->instanceId(); });
    list.insert(at, this);
}

void Camera::OnDestroy() {
    // FindService() rather than Service(), so that teardown does not create a list just to erase
    // from it.
    if (engine::Engine* e = engine::Engine::CurrentOrNull())
        if (auto* l = e->FindService<CameraList>()) std::erase(l->cameras, this);
}

const std::vector<Camera*>& Camera::all() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    CameraList* l = e ? e->FindService<CameraList>() : nullptr;
    return l ? l->cameras : kNoCameras;
}

Camera* Camera::main() {
    for (Camera* c : all())
        if (!c->destroyRequested() && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::setOrthographicSize(float size) {
    // Written as !(size > 0) so that NaN is refused too; pixelsPerUnit() divides by this value.
    if (!(size > 0) || !std::isfinite(size)) {
        engine::LogError("Camera: orthographic size must be positive and finite, got " + engine::ToText(size));
        return;
    }
    orthographicSize_ = size;
}

void Camera::setRect(RectF r) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) {
        engine::LogError("Camera: viewport rect is not finite");
        return;
    }
    // Clamps the edges, not the size, so the part off screen is cut away: x = -0.25 with width 0.5
    // gives x 0 and width 0.25. A negative width ends as 0.
    float x0 = std::clamp(r.x, 0.f, 1.f), y0 = std::clamp(r.y, 0.f, 1.f);
    float x1 = std::clamp(r.x + r.width, 0.f, 1.f), y1 = std::clamp(r.y + r.height, 0.f, 1.f);
    rect_ = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

RectF Camera::pixelRect() const {
    float w = static_cast<float>(kScreenWidth), h = static_cast<float>(kScreenHeight);
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
    RectF p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.f;
}

float Camera::pixelsPerUnit() const {
    RectF p = pixelRect();
    // The full screen at the default size 5 gives 960 / 10 = 96. An empty viewport yields 1, which
    // keeps ScreenToWorldPoint() from dividing by zero.
    return p.height > 0 ? p.height / (2 * orthographicSize_) : 1.f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    RectF p = pixelRect();
    float ppu = pixelsPerUnit();
    Vector3 cam = transform().position();
    engine::Vector2 c = p.center();
    return {cam.x + (s.x - c.x) / ppu, cam.y + (s.y - c.y) / ppu, cam.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    RectF p = pixelRect();
    float ppu = pixelsPerUnit();
    Vector3 cam = transform().position();
    engine::Vector2 c = p.center();
    return {c.x + (w.x - cam.x) * ppu, c.y + (w.y - cam.y) * ppu, w.z - cam.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    RectF p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    RectF p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return Ray{ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }
Vector3 Camera::WorldToViewportPoint(Vector3 w) const { return ScreenToViewportPoint(WorldToScreenPoint(w)); }

}  // namespace render
