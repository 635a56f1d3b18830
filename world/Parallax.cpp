/*
 * Places the layer from the camera's x in each frame and keeps its y and z.
 */
#include "world/Parallax.h"

#include "world/MainCamera.h"

void Parallax::Start() { awal = transform().position().x; }

void Parallax::Update() {
    render::Camera* c = CachedMainCamera(camera_);
    if (!c) return;
    float camX = c->transform().position().x;
    // With awal 3, damp 0.25 and the camera at 8, x is 2 and the layer stands at 9.
    x = camX * damp;
    engine::Vector3 p = transform().position();
    transform().setPosition({awal + camX - x, p.y, p.z});
}
