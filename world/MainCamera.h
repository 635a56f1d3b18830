// The main camera through a per-component cache: finding it walks every object of the scene,
// which floes asking every frame cannot afford. The cache is refreshed once its camera is gone
// or no longer the main one.
#pragma once
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

inline render::Camera* CachedMainCamera(engine::Ref<render::Camera>& cache) {
    render::Camera* c = cache.get();
    if (c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    c = render::Camera::main();
    cache = c;
    return c;
}
