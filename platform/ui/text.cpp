/*
 * Rasterises the string at its on-screen pixel size and draws it as one quad. Sizes are converted
 * to pixels for the raster and back to rect units for placement, and the corners then go through
 * the placement's transform.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace ui {

void Text::setFontSize(int size) {
    if (size < 1 || size > 300) {
        engine::LogError("ui::Text: font size " + std::to_string(size) + " outside 1..300");
        return;
    }
    fontSize_ = size;
}

void Text::DrawUi(render::Renderer& renderer, const Placement& place, float groupAlpha) {
    engine::Color col = DrawColor(groupAlpha);
    if (text_.empty() || col.a <= 0) return;
    // Raster at the size the text has on screen, so it stays sharp under canvas scaling.
    float scale = place.toScreen.scaleY();
    // Written as a negation so that NaN is rejected as well as zero and negative scales; the
    // divisions below need a positive scale.
    if (!(scale > 0)) return;
    float sx = place.toScreen.scaleX() > 0 ? place.toScreen.scaleX() : scale;
    // Font size 28 at scale 1.5 gives 42 pixels.
    int px = std::clamp(static_cast<int>(std::lround(fontSize_ * scale)), 1, 512);
    render::TextStyle style;
    style.sizePx = px;
    style.bold = bold_;
    style.align = render::LineAlignOf(alignment_);
    style.wrapWidthPx = wrap_ && place.rect.width > 0 ? static_cast<int>(std::floor(place.rect.width * sx)) : 0;
    auto img = renderer.TextImage(text_, style);
    if (!img) return;
    float w = img->width() / sx, h = img->height() / scale;
    const render::RectF& r = place.rect;
    // The spare width is shared out by the alignment factor: a 56 wide text in a 100 wide rect
    // with factor 0.5 starts 22 in.
    float x = r.x + (r.width - w) * render::AnchorX(alignment_);
    float y = r.y + (r.height - h) * render::AnchorY(alignment_);
    engine::Vector2 c[4] = {place.toScreen.Apply({x, y}), place.toScreen.Apply({x + w, y}),
                            place.toScreen.Apply({x + w, y + h}), place.toScreen.Apply({x, y + h})};
    renderer.DrawQuad(img.get(), c, render::UvRect{}, col);
}

}  // namespace ui
