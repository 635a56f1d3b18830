/*
 * Turns a list of points into a triangle strip in screen space and hands it to the renderer. The
 * setters refuse bad widths, counts and indices with a log line and keep the old state. Draw
 * projects the points through the camera, pushes each one out to both sides by half the line's
 * width, and joins neighbouring pairs into quads.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace render {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {
bool ValidWidth(float w, const char* what) {
    if (std::isfinite(w) && w >= 0) return true;
    engine::LogError(std::string("LineRenderer: ") + what + " must be finite and not negative");
    return false;
}
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        engine::LogError("LineRenderer: negative position count");
        return;
    }
    positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        engine::LogError("LineRenderer: SetPosition index " + std::to_string(index) + " out of range (" +
                         std::to_string(positionCount()) + " points)");
        return;
    }
    positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        engine::LogError("LineRenderer: GetPosition index " + std::to_string(index) + " out of range");
        return {};
    }
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::setStartWidth(float w) { if (ValidWidth(w, "start width")) startWidth_ = w; }
void LineRenderer::setEndWidth(float w) { if (ValidWidth(w, "end width")) endWidth_ = w; }
void LineRenderer::setWidthMultiplier(float m) { if (ValidWidth(m, "width multiplier")) widthMultiplier_ = m; }

void LineRenderer::Draw(Renderer& renderer, const Camera& camera) {
    // Works on a copy so that a loop can append its first point again without changing positions_.
    // A loop needs at least three points; with two it is drawn as an open line.
    std::vector<Vector3> pts = positions_;
    if (loop_ && pts.size() > 2) pts.push_back(pts.front());
    size_t n = pts.size();
    if (n < 2) return;
    std::vector<Vector2> s(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 w = useWorldSpace_ ? pts[i] : transform().TransformPoint(pts[i]);
        Vector3 p = camera.WorldToScreenPoint(w);
        s[i] = {p.x, p.y};
    }
    Color tint = material_ ? material_->color : Color::white();
    float ppu = camera.pixelsPerUnit();
    std::vector<Vertex> verts;
    verts.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // Blends by point index, not by distance: four points give 0, 1/3, 2/3 and 1 however far
        // apart they lie. The early return for n < 2 keeps the divisor above zero.
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // Half the width in pixels, at least 0.5, so a thin or distant line stays one pixel wide.
        float half = std::max(0.5f, engine::mathf::Lerp(startWidth_, endWidth_, t) * widthMultiplier_ * ppu / 2);
        // Miter direction: the mean of the neighbouring segments' normals, kept from spiking.
        Vector2 dPrev = i > 0 ? (s[i] - s[i - 1]).normalized() : Vector2{};
        Vector2 dNext = i + 1 < n ? (s[i + 1] - s[i]).normalized() : Vector2{};
        Vector2 dir = (dPrev + dNext).normalized();
        // The two directions cancel where the line doubles back on itself; the outgoing one then
        // decides, next the incoming one, and last a fixed axis.
        if (dir.sqrMagnitude() == 0) dir = dNext.sqrMagnitude() > 0 ? dNext : (dPrev.sqrMagnitude() > 0 ? dPrev : Vector2{1, 0});
        Vector2 normal{-dir.y, dir.x};
        Vector2 ref = dNext.sqrMagnitude() > 0 ? dNext : dPrev;
        float cosHalf = std::fabs(Vector2::Dot(normal, Vector2{-ref.y, ref.x}));
        // Lengthens the offset so the strip keeps its width through a bend. A right-angle turn
        // gives cosHalf 0.707 and scale 1.414; from a 120 degree turn on, the scale stays at 2.
        float scale = cosHalf > 0.5f ? 1 / cosHalf : 2.f;
        Vector2 off = normal * (half * scale);
        Color c = Mul(Color::Lerp(startColor_, endColor_, t), tint);
        float u = t;
        verts.push_back({s[i] + off, c, {u, 0}});
        verts.push_back({s[i] - off, c, {u, 1}});
    }
    std::vector<int> idx;
    idx.reserve((n - 1) * 6);
    for (size_t i = 0; i + 1 < n; ++i) {
        int a = static_cast<int>(2 * i);
        // Point i owns vertices 2i and 2i + 1, so segment 1 uses triangles 2, 3, 4 and 3, 5, 4.
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    renderer.DrawTriangles(material_ && material_->texture ? material_->texture.get() : nullptr, verts, idx);
}

}  // namespace render
