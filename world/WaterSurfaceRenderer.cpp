/*
 * Draw works in screen pixels: it picks the columns in view, finds the lowest wave among them, and
 * splits the water at that height. Below it goes one textured quad cut from the cached gradient
 * that Body supplies; above it go triangles up to the moving surface, with the foam last so that
 * it lies on top. The vertex and index buffers are refilled on each draw.
 */
#include "world/WaterSurfaceRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "world/WaterSurface.h"

namespace {
bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// Clamped first, since a colour channel outside 0 to 1 would wrap when narrowed to a byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
}  // namespace

const render::Image& WaterSurfaceRenderer::Body(int w, int h) {
    // The colours are compared as well as the size because they are public fields and may change
    // between draws.
    if (body_ && body_->width() == w && body_->height() == h && SameColor(bodyTop_, top) && SameColor(bodyBottom_, bottom))
        return *body_;
    body_ = render::Image::Create(w, h);
    bodyTop_ = top;
    bodyBottom_ = bottom;
    for (int y = 0; y < h; ++y) {
        // A picture one row high takes the top colour, avoiding a division by zero.
        engine::Color c = engine::Color::Lerp(top, bottom, h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.f);
        uint8_t px[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
        uint8_t* row = body_->data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x) std::memcpy(row + static_cast<size_t>(x) * 4, px, 4);
    }
    // Comes after the pixels are written, so that the change it reports is the finished picture.
    body_->MarkChanged();
    return *body_;
}

void WaterSurfaceRenderer::Draw(render::Renderer& renderer, const render::Camera& camera) {
    auto* water = gameObject()->GetComponent<WaterSurface>();
    if (!water || water->columnCount() < 2) return;
    engine::Vector3 origin = transform().position();
    int n = water->columnCount();
    auto screen = [&](float x, float y) {
        engine::Vector3 s = camera.WorldToScreenPoint({x, y, 0});
        return engine::Vector2{s.x, s.y};
    };
    render::RectF view = camera.pixelRect();
    // The columns in view, with one more each side so the edges reach past it.
    int first = 0, last = n - 1;
    while (first + 1 < n && screen(origin.x + water->ColumnX(first + 1), 0).x < view.x) ++first;
    while (last - 1 > first && screen(origin.x + water->ColumnX(last - 1), 0).x > view.xMax()) --last;

    // Screen rows (origin bottom-left, whole pixels): the rest line, the lowest wave, the bottom.
    float restY = screen(0, origin.y).y;
    // Starting from the rest line means that crests never lift the body's top; only troughs lower
    // it.
    float lowest = restY;
    for (int i = first; i <= last; ++i) lowest = std::min(lowest, screen(0, origin.y + water->ColumnHeight(i)).y);
    int rest = static_cast<int>(std::ceil(restY));
    int depth = std::max(1, static_cast<int>(std::lround(bottomDepth * camera.pixelsPerUnit())));
    // Rounded down so the quad stays under every visible wave: a rest line at 300.4 and a lowest
    // wave at 296.7 give rest 301 and bodyTop 296.
    int bodyTop = std::min(rest, static_cast<int>(std::floor(lowest)));
    int bodyBottom = rest - depth;
    float leftX = screen(origin.x + water->ColumnX(first), 0).x, rightX = screen(origin.x + water->ColumnX(last), 0).x;

    // The body: the part of the gradient in view, copied at one pixel per pixel.
    int x0 = static_cast<int>(std::floor(std::max(leftX, view.x))), x1 = static_cast<int>(std::ceil(std::min(rightX, view.xMax())));
    int y0 = std::max(bodyBottom, static_cast<int>(std::floor(view.y))), y1 = std::min(bodyTop, static_cast<int>(std::ceil(view.yMax())));
    if (x1 > x0 && y1 > y0) {
        // The two spare pixels cover the outward rounding of x0 and x1, so the quad is never wider
        // than the picture.
        int width = static_cast<int>(std::ceil(view.width)) + 2;
        const render::Image& body = Body(width, depth);
        float w = static_cast<float>(width), h = static_cast<float>(depth);
        engine::Vector2 corners[4] = {{float(x0), float(y0)}, {float(x1), float(y0)}, {float(x1), float(y1)}, {float(x0), float(y1)}};
        // Rows are counted down from the rest line, not from the quad's top, so the shading stays
        // in place as waves move bodyTop. With rest 301 and y1 296 the copy starts at row 5. Each
        // row has a single colour, so the horizontal start can always be 0.
        render::UvRect uv{0, static_cast<float>(rest - y1) / h, static_cast<float>(x1 - x0) / w, static_cast<float>(rest - y0) / h};
        renderer.DrawQuad(&body, corners, uv, engine::Color::white());
    }

    // The waves above the body's top, then the foam along the surface.
    vertices_.clear();
    indices_.clear();
    float topEdge = static_cast<float>(bodyTop);
    for (int i = first; i <= last; ++i) {
        float x = origin.x + water->ColumnX(i);
        float y = origin.y + water->ColumnHeight(i);
        engine::Vector2 surface = screen(x, y);
        // Four vertices per column, in a fixed order: surface, body top edge, upper foam, lower
        // foam. The index loops rely on this, with column i of the visible range starting at 4 *
        // i.
        vertices_.push_back({surface, top, {0, 0}});
        vertices_.push_back({{surface.x, topEdge}, top, {0, 0}});
        vertices_.push_back({screen(x, y + foamWidth), foam, {0, 0}});
        vertices_.push_back({screen(x, y - foamWidth), foam, {0, 0}});
    }
    for (int i = 0; i + 1 <= last - first; ++i) {
        int a = i * 4, b = (i + 1) * 4;
        // A segment with both ends on the top edge has no area and is skipped, as with flat water
        // whose rest line falls on a whole pixel.
        if (vertices_[static_cast<size_t>(a)].position.y > topEdge || vertices_[static_cast<size_t>(b)].position.y > topEdge)
            indices_.insert(indices_.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
    for (int i = 0; i + 1 <= last - first; ++i) {
        int a = i * 4, b = (i + 1) * 4;
        indices_.insert(indices_.end(), {a + 2, a + 3, b + 2, b + 2, a + 3, b + 3});
    }
    renderer.DrawTriangles(nullptr, vertices_, indices_);
}
