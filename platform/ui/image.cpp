/*
 * Draws a sprite or plain colour into a rect, optionally cut by a fill amount and a convex clip
 * polygon. DrawUi describes shapes in (s, t), fractions of the rect, and turns them into screen
 * positions and texture coordinates together, so a cut image is cropped rather than squeezed.
 * Plain rectangles go out as one quad; radial fills and clipped shapes become triangle fans. The
 * clip relies on the checks and winding set by setClipPolygon.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace ui {

using engine::Vector2;

void Image::setFillAmount(float f) {
    if (!std::isfinite(f)) {
        engine::LogError("ui::Image: fill amount is not finite");
        return;
    }
    fillAmount_ = std::clamp(f, 0.f, 1.f);
}

void Image::setFillOrigin(int origin) {
    // The limit follows the current method, so Radial360 must be set before origin 2 or 3 is
    // accepted.
    int max = fillMethod_ == FillMethod::Radial360 ? 3 : 1;
    if (origin < 0 || origin > max) {
        engine::LogError("ui::Image: fill origin " + std::to_string(origin) + " out of range");
        return;
    }
    fillOrigin_ = origin;
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    if (auto* rt = rectTransform())
        rt->setSizeDelta({static_cast<float>(sprite_->rect.width), static_cast<float>(sprite_->rect.height)});
}

// The new polygon is stored only after every check, so a refused one leaves the previous clip in
// place; an empty list removes the clip.
void Image::setClipPolygon(std::vector<Vector2> points) {
    if (points.empty()) {
        clip_.clear();
        return;
    }
    if (points.size() < 3) {
        engine::LogError("ui::Image: a clip polygon needs at least three points");
        return;
    }
    float sign = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 &a = points[i], &b = points[(i + 1) % points.size()], &c = points[(i + 2) % points.size()];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) {
            engine::LogError("ui::Image: a clip point is not finite");
            return;
        }
        // Cross product of two successive edges: positive for a left turn, negative for a right
        // turn. The square (0,0), (1,0), (1,1), (0,1) gives 1 at its first corner, so it runs
        // counter-clockwise.
        float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(turn) < 1e-6f) continue;  // points on one line bend nothing
        if (sign != 0 && (turn > 0) != (sign > 0)) {
            engine::LogError("ui::Image: a clip polygon must be convex");
            return;
        }
        sign = turn;
    }
    if (sign == 0) {
        engine::LogError("ui::Image: a clip polygon must enclose an area");
        return;
    }
    // Kept counter-clockwise, so "inside" is to the left of every edge.
    if (sign < 0) std::reverse(points.begin(), points.end());
    clip_ = std::move(points);
}

std::vector<Vector2> ClipWedge(Vector2 apex, float halfAngleDeg, float radius, int arcPoints) {
    // At least two points, since the step below divides by arcPoints - 1.
    arcPoints = std::max(arcPoints, 2);
    std::vector<Vector2> out{apex};
    for (int i = 0; i < arcPoints; ++i) {
        // From the right edge round to the left one: counter-clockwise.
        float a = (-halfAngleDeg + 2 * halfAngleDeg * static_cast<float>(i) / static_cast<float>(arcPoints - 1)) *
                  engine::kDeg2Rad;
        // Angle 0 points straight up from the apex. With half angle 45, radius 10 and three
        // points, the offsets are about (7.1, 7.1), (0, 10) and (-7.1, 7.1).
        out.push_back({apex.x - radius * std::sin(a), apex.y + radius * std::cos(a)});
    }
    return out;
}

std::vector<Vector2> ClipCircle(Vector2 centre, float radius, int points) {
    points = std::max(points, 3);
    std::vector<Vector2> out;
    for (int i = 0; i < points; ++i) {
        // The last angle stops one step short of 360, so the first point is not repeated.
        float a = 360.f * engine::kDeg2Rad * static_cast<float>(i) / static_cast<float>(points);
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return out;
}

namespace {

// The part of `subject` inside the counter-clockwise convex `clip` (Sutherland-Hodgman).
std::vector<Vector2> ClipToConvex(std::vector<Vector2> subject, const std::vector<Vector2>& clip) {
    // Each clip edge trims what the edges before it left; an empty result ends the work early.
    for (size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
        Vector2 a = clip[e], b = clip[(e + 1) % clip.size()];
        // Positive to the left of the edge a-b, which is the inside for a counter-clockwise clip.
        auto side = [&](Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        std::vector<Vector2> kept;
        for (size_t i = 0; i < subject.size(); ++i) {
            Vector2 p = subject[i], q = subject[(i + 1) % subject.size()];
            float sp = side(p), sq = side(q);
            if (sp >= 0) kept.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // Share of the way from p to q where the edge is crossed: sides 3 and -1 give
                // 0.75. The signs differ here, so the divisor is not zero.
                float t = sp / (sp - sq);
                kept.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        subject = std::move(kept);
    }
    return subject;
}

// Point on the unit square's border (0..1 each way) in direction `deg` from its centre.
Vector2 SquareBorder(float deg) {
    float r = deg * engine::kDeg2Rad;
    float cx = std::cos(r), cy = std::sin(r);
    // Dividing by the larger component pushes the point out to the border: 0 degrees gives (1,
    // 0.5), 45 gives (1, 1).
    float m = std::max(std::fabs(cx), std::fabs(cy));
    return {0.5f + 0.5f * cx / m, 0.5f + 0.5f * cy / m};
}

}  // namespace

void Image::DrawUi(render::Renderer& renderer, const Placement& place, float groupAlpha) {
    engine::Color col = DrawColor(groupAlpha);
    if (col.a <= 0) return;
    render::RectF r = place.rect;
    // Both sides are divisors further down, in the aspect test and in the clip's way back to (s,
    // t).
    if (r.width == 0 || r.height == 0) return;
    if (preserveAspect_ && sprite_ && sprite_->rect.width > 0 && sprite_->rect.height > 0) {
        float aspect = static_cast<float>(sprite_->rect.width) / static_cast<float>(sprite_->rect.height);
        // A square sprite in a 200x100 rect becomes 100 wide and moves 50 to the right, which
        // centres it.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    const render::Image* img = sprite_ && sprite_->image ? sprite_->image.get() : nullptr;
    render::UvRect uv = sprite_ ? sprite_->uv() : render::UvRect{};
    // (s, t) in 0..1 over the rect, t = 0 at the bottom -> a vertex.
    auto vertex = [&](Vector2 st) {
        Vector2 local{r.x + st.x * r.width, r.y + st.y * r.height};
        Vector2 uvp{uv.u0 + (uv.u1 - uv.u0) * st.x, uv.v1 + (uv.v0 - uv.v1) * st.y};
        return render::Vertex{place.toScreen.Apply(local), col, uvp};
    };

    // A shape given in (s, t), clipped (in local units) when a clip is set, drawn as one fan.
    auto drawFan = [&](std::vector<Vector2> st) {
        // The clip is in the element's local units, so the shape is converted to them, cut, and
        // converted back for the vertices.
        if (!clip_.empty()) {
            for (Vector2& p : st) p = {r.x + p.x * r.width, r.y + p.y * r.height};
            st = ClipToConvex(std::move(st), clip_);
            for (Vector2& p : st) p = {(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        }
        if (st.size() < 3) return;
        std::vector<render::Vertex> v;
        for (Vector2 p : st) v.push_back(vertex(p));
        std::vector<int> idx;
        // Triangles 0-1-2, 0-2-3 and so on all share point 0, so the whole outline must be visible
        // from it.
        for (size_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
        renderer.DrawTriangles(img, v, idx);
    };

    float fill = type_ == ImageType::Filled ? fillAmount_ : 1.f;
    if (fill <= 0) return;
    // A horizontal fill of 0.25 spans s from 0 to 0.25, or from 0.75 to 1 with origin 1.
    Vector2 lo{0, 0}, hi{1, 1};
    if (type_ == ImageType::Filled && fillMethod_ == FillMethod::Horizontal) {
        if (fillOrigin_ == 1) lo.x = 1 - fill;
        else hi.x = fill;
    } else if (type_ == ImageType::Filled && fillMethod_ == FillMethod::Vertical) {
        if (fillOrigin_ == 1) lo.y = 1 - fill;
        else hi.y = fill;
    } else if (type_ == ImageType::Filled && fill < 1) {
        // Clock sweep: a fan from the centre through the square's border, with a vertex at
        // every corner the sweep passes so each stretch of edge is straight.
        static const float kStart[4] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
        // Clamped because the origin is checked only when set, and the method may change
        // afterwards.
        float start = kStart[std::clamp(fillOrigin_, 0, 3)];
        float sweep = fill * 360;
        float dir = fillClockwise_ ? -1.f : 1.f;
        std::vector<float> angles{0};
        for (float corner : {45.f, 135.f, 225.f, 315.f}) {
            // Distance along the sweep to this corner.
            float d = std::fmod(dir * (corner - start) + 720.f, 360.f);
            // Half a clockwise turn from the bottom has start -90 and sweep 180. Corners 225 and
            // 135 lie at distances 45 and 135 and are kept; 45 and 315 lie at 225 and 315 and are
            // dropped.
            if (d > 0 && d < sweep) angles.push_back(d);
        }
        angles.push_back(sweep);
        std::sort(angles.begin(), angles.end());
        std::vector<Vector2> fan{{0.5f, 0.5f}};
        // Sorted distances become real directions again, so the border points follow the sweep in
        // order.
        for (float a : angles) fan.push_back(SquareBorder(start + dir * a));
        if (clip_.empty()) {
            drawFan(fan);
            return;
        }
        // The sweep may pass half a turn: clip each of its slices, which are convex.
        for (size_t i = 1; i + 1 < fan.size(); ++i) drawFan({fan[0], fan[i], fan[i + 1]});
        return;
    }
    if (!clip_.empty()) {
        drawFan({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
        return;
    }
    render::Vertex a = vertex(lo), b = vertex({hi.x, lo.y}), c = vertex(hi), d = vertex({lo.x, hi.y});
    engine::Vector2 corners[4] = {a.position, b.position, c.position, d.position};
    // The corners run counter-clockwise from the bottom left, while the texture rect is given by
    // its top-left (d) and bottom-right (b) corners.
    renderer.DrawQuad(img, corners, render::UvRect{d.uv.x, d.uv.y, b.uv.x, b.uv.y}, col);
}

}  // namespace ui
