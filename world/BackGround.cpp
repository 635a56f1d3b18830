/*
 * Trails the backdrop behind the main camera. Start places the camera and remembers its object;
 * each Update then moves the ground in x, the sky in x and y, and the listed objects in height,
 * with a jump in x for those left behind. Without a camera object Update does nothing.
 */
#include "world/BackGround.h"

#include "platform/render/camera.h"

void BackGround::Start() {
    render::Camera* c = render::Camera::main();
    if (!c) {
        engine::LogWarning("BackGround: no main camera to follow");
        return;
    }
    cam = c->gameObject();
    c->transform().setPosition({0, 0, -10});
    xLastPos = c->transform().position().x;
}

void BackGround::Update() {
    engine::GameObject* c = cam.get();
    if (!c) return;
    engine::Vector3 camPos = c->transform().position();

    if (engine::GameObject* g = ground.get()) {
        engine::Vector3 p = g->transform().position();
        // With the camera at 8, ground at 0 moves to 2, then 3.5, then 4.625.
        g->transform().setPosition({p.x + (camPos.x - p.x) * kEase, p.y, 0});
    }
    if (engine::GameObject* s = sky.get()) {
        engine::Vector3 p = s->transform().position();
        s->transform().setPosition({p.x + (camPos.x - p.x) * kEase, p.y + (camPos.y - p.y) * kEase, 0});
    }
    for (const auto& ref : BackGroundObjects) {
        engine::GameObject* o = ref.get();
        if (!o) continue;
        engine::Vector3 p = o->transform().position();
        // Below the sea line the camera looks at the water: the backdrop keeps its height.
        if (camPos.y >= 0) {
            p = {p.x, p.y + ((camPos.y - 2) - p.y) * kEase, 0};
            o->transform().setPosition(p);
        }
        float behind = camPos.x - p.x;
        if (behind > kRecycleDistance) {
            engine::LogInfo("More than 10 : " + engine::ToText(camPos.x) + " " + engine::ToText(p.x) + " : " +
                            engine::ToText(behind));
            // Camera at 21 and object at 10: 11 behind, so it lands at 31.
            o->transform().setPosition({camPos.x + kRecycleDistance, p.y, 0});
        }
    }
    if (camPos.x - xLastPos >= 8) xLastPos = camPos.x;
}
