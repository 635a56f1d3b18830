/*
 * Moves the object along x once per physics step, then corrects it against the camera when there
 * is one.
 */
#include "world/Ikan.h"

#include "world/MainCamera.h"

void Ikan::FixedUpdate() {
    engine::Vector3 p = transform().position();
    p.x += speed / 100;
    if (render::Camera* c = CachedMainCamera(camera_)) {
        float camX = c->transform().position().x;
        // Leaving on one side brings it back on the other: camera at 50 and fish at 39.9 give 60.
        if (camX - p.x > kWrapDistance) p.x = camX + kWrapDistance;
        else if (camX - p.x < -kWrapDistance) p.x = camX - kWrapDistance;
    }
    transform().setPosition(p);
}
