/*
 * Places a sprite's rectangle around its pivot, carries it through the transform and the camera,
 * and hands the resulting quad to the renderer. Draw and CoversView share the same projected
 * corners, so culling and the coverage test agree on where the sprite lies.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace render {

using engine::Vector2;
using engine::Vector3;

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
    Vector2 size = sprite_ ? sprite_->worldSize() : Vector2{};
    Vector2 pivot = sprite_ ? sprite_->pivot : Vector2{0.5f, 0.5f};
    // The pivot lands on the local origin: size 2x1 with pivot (0.5, 0) spans x -1 to 1 and y 0 to
    // 1.
    float l = -pivot.x * size.x, b = -pivot.y * size.y;
    float r = l + size.x, t = b + size.y;
    const engine::Transform& tr = transform();
    out[0] = tr.TransformPoint({l, b, 0});
    out[1] = tr.TransformPoint({r, b, 0});
    out[2] = tr.TransformPoint({r, t, 0});
    out[3] = tr.TransformPoint({l, t, 0});
}

Bounds SpriteRenderer::bounds() const {
    Vector3 c[4];
    WorldCorners(c);
    Vector3 lo = c[0], hi = c[0];
    // All four corners are needed, since rotation or negative scale can make a different one the
    // extreme. Without a sprite they coincide and the extents are zero.
    for (const Vector3& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void SpriteRenderer::ScreenCorners(const Camera& camera, Vector2 out[4], RectF& box) const {
    Vector3 world[4];
    WorldCorners(world);
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        Vector3 s = camera.WorldToScreenPoint(world[i]);
        out[i] = {s.x, s.y};
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    box = {minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::Draw(Renderer& renderer, const Camera& camera) {
    if (!sprite_ || !sprite_->image || color_.a <= 0) return;
    Vector2 screen[4];
    RectF box;
    ScreenCorners(camera, screen, box);
    RectF view = camera.pixelRect();
    // Skips sprites wholly outside the view; one that just touches an edge is still drawn.
    if (box.xMax() < view.x || box.x > view.xMax() || box.yMax() < view.y || box.y > view.yMax()) return;
    UvRect uv = sprite_->uv();
    // Mirroring swaps texture coordinates only, so the quad stays in place even with an off-centre
    // pivot.
    if (flipX_) std::swap(uv.u0, uv.u1);
    if (flipY_) std::swap(uv.v0, uv.v1);
    renderer.DrawQuad(sprite_->image.get(), screen, uv, color_);
}

bool SpriteRenderer::CoversView(const Camera& camera) const {
    // Alpha at or above 254.5/255 draws as 255.
    if (!sprite_ || !sprite_->image || !(color_.a >= 254.5f / 255) || !sprite_->image->opaque()) return false;
    Vector2 c[4];
    RectF box;
    ScreenCorners(camera, c, box);
    // A rotated sprite's bounding box can cover the view while its corners leave parts bare.
    if (!Renderer::Upright(c)) return false;
    // A pixel's margin each way: the copy's edges land on whole pixels.
    RectF view = camera.pixelRect();
    // For a view spanning x 0 to 540, the box must reach from -1 or less to 541 or more.
    return box.x <= view.x - 1 && box.y <= view.y - 1 && box.xMax() >= view.xMax() + 1 && box.yMax() >= view.yMax() + 1;
}

}  // namespace render
