#include "world/WaterFollow.h"

#include <algorithm>

#include "world/MainCamera.h"
#include "world/WaterSurface.h"

void WaterFollow::Start() { wtr = gameObject()->GetComponent<WaterSurface>(); }

void WaterFollow::FixedUpdate() {
    WaterSurface* w = wtr.get();
    if (!w) return;
    float now = engine::Time::time();
    // Moving right after a splash would drag the fresh wave sideways with the camera.
    if (!(now - w->times > 0.5f)) return;
    render::Camera* cam = CachedMainCamera(camera_);
    if (!cam) return;
    float t = std::clamp(now * 0.5f, 0.f, 1.f);
    engine::Vector3 p = transform().position();
    float x = p.x + (cam->transform().position().x - p.x) * t;
    transform().setPosition({x, p.y, 0});
}
