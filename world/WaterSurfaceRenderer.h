// Draws the WaterSurface on its object: a body of water from the moving surface down to
// `bottomDepth`, shaded lighter at the top, with a thin foam line along the surface.
//
// The body is one screen-sized gradient picture (made again only when the view's size or the
// colours change) copied unscaled under the lowest wave; only the waves above it and the foam
// are triangles, and only for the columns in view.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/drawable.h"
#include "platform/render/image.h"
#include "platform/render/vertex.h"

class WaterSurface;

class WaterSurfaceRenderer : public render::Drawable {
public:
    float bottomDepth = 14;  // m below the rest line drawn
    float foamWidth = 0.08f; // m
    engine::Color top{0.30f, 0.62f, 0.86f, 0.80f};
    engine::Color bottom{0.05f, 0.20f, 0.42f, 0.95f};
    engine::Color foam{0.92f, 0.97f, 1.0f, 0.95f};

    void Draw(render::Renderer& renderer, const render::Camera& camera) override;

private:
    // The gradient picture, w x h pixels, row 0 in `top`, the last row in `bottom`.
    const render::Image& Body(int w, int h);

    std::shared_ptr<render::Image> body_;
    engine::Color bodyTop_, bodyBottom_;
    std::vector<render::Vertex> vertices_;  // reused each frame
    std::vector<int> indices_;
};
