/*
 * Draws text as one textured quad: the renderer supplies a raster of the text, which is scaled to
 * world units, shifted by its anchor, transformed and projected. The size setters log an unusable
 * value and keep the previous one.
 */
#include "platform/render/text_mesh.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace render {

void TextMesh::setFontSize(int px) {
    if (px < 1 || px > 512) {
        engine::LogError("TextMesh: font size " + std::to_string(px) + " outside 1..512");
        return;
    }
    fontSize_ = px;
}

void TextMesh::setCharacterSize(float s) {
    // Written as a negation so that NaN is refused too.
    if (!(s > 0) || !std::isfinite(s)) {
        engine::LogError("TextMesh: character size must be positive");
        return;
    }
    characterSize_ = s;
}

void TextMesh::Draw(Renderer& renderer, const Camera& camera) {
    if (text_.empty() || color_.a <= 0) return;
    // Colour is not part of the style; it is applied as a tint in DrawQuad.
    auto img = renderer.TextImage(text_, TextStyle{fontSize_, bold_, alignment_, 0});
    if (!img) return;
    float unit = characterSize_ / 10;
    float w = img->width() * unit, h = img->height() * unit;
    // UpperRight gives l = -w and b = -h, so the block hangs below and left of the object.
    float l = -AnchorX(anchor_) * w, b = -AnchorY(anchor_) * h;
    const engine::Transform& tr = transform();
    engine::Vector3 local[4] = {{l, b, 0}, {l + w, b, 0}, {l + w, b + h, 0}, {l, b + h, 0}};
    engine::Vector2 screen[4];
    for (int i = 0; i < 4; ++i) {
        engine::Vector3 s = camera.WorldToScreenPoint(tr.TransformPoint(local[i]));
        screen[i] = {s.x, s.y};
    }
    renderer.DrawQuad(img.get(), screen, UvRect{}, color_);
}

}  // namespace render
