/*
 * Turns the settings of the box, circle, polygon and edge colliders into Box2D shapes. Each setter
 * checks its input, stores it and calls RebuildShapes. BuildShapes works from the stored values
 * and a frame, which supplies the scale, the angle and the mapping of local points into the body's
 * coordinates, and appends new shapes to `out`, which takes ownership.
 */
#include "platform/physics/shape_colliders.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/physics/body_pose.h"
#include "platform/physics/polygon_split.h"

namespace physics {

using detail::ToB2;

namespace {

// Box2D cannot handle shapes thinner than its contact slop.
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;

bool AllFinite(const std::vector<Vector2>& pts) {
    return std::all_of(pts.begin(), pts.end(), [](Vector2 p) { return detail::Finite(p); });
}

}  // namespace

void BoxCollider2D::setSize(Vector2 s) {
    // Zero is accepted because BuildShapes raises each half extent to a minimum.
    if (!detail::Finite(s) || s.x < 0 || s.y < 0)
        return detail::Refuse("BoxCollider2D.size", "must be finite and >= 0 (m)", detail::Text(s), detail::Text(size_));
    size_ = s;
    RebuildShapes();
}

void BoxCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const {
    // Scale may be negative on a mirrored object, hence fabs: width 2 at scale -1.5 gives a half
    // extent of 1.5. A width of 0 ends up at kMinHalfExtent.
    float hx = std::max(std::fabs(size_.x * frame.scale.x) * 0.5f, kMinHalfExtent);
    float hy = std::max(std::fabs(size_.y * frame.scale.y) * 0.5f, kMinHalfExtent);
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(hx, hy, ToB2(frame.ToBody(offset())), frame.angle);
    out.push_back(std::move(box));
}

void CircleCollider2D::setRadius(float r) {
    if (!std::isfinite(r) || r < 0)
        return detail::Refuse("CircleCollider2D.radius", "must be finite and >= 0 (m)", r, radius_);
    radius_ = r;
    RebuildShapes();
}

void CircleCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const {
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p = ToB2(frame.ToBody(offset()));
    // A circle cannot become an ellipse, so the larger scale counts: radius 0.5 under scale (2,
    // -3) becomes 1.5.
    float scale = std::max(std::fabs(frame.scale.x), std::fabs(frame.scale.y));
    circle->m_radius = std::max(radius_ * scale, kMinHalfExtent);
    out.push_back(std::move(circle));
}

void PolygonCollider2D::setPoints(std::vector<Vector2> pts) {
    if (pts.size() < 3 || !AllFinite(pts))
        return detail::Refuse("PolygonCollider2D.points", "need at least 3 finite points (m)",
                              static_cast<int>(pts.size()), static_cast<int>(points_.size()));
    points_ = std::move(pts);
    RebuildShapes();
}

void PolygonCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const {
    std::vector<b2Vec2> body;
    body.reserve(points_.size());
    // The offset is added before the mapping, so it is transformed together with the corner.
    for (Vector2 p : points_) body.push_back(ToB2(frame.ToBody(p + offset())));
    auto pieces = detail::SplitPolygon(std::move(body));
    if (pieces.empty()) {
        engine::LogWarning("PolygonCollider2D on \"" + gameObject()->path() + "\": the outline is degenerate; no shape");
        return;
    }
    for (const auto& piece : pieces) {
        auto poly = std::make_unique<b2PolygonShape>();
        // Set takes one convex piece of at most b2_maxPolygonVertices points, which is why the
        // outline goes through SplitPolygon first.
        poly->Set(piece.data(), static_cast<int32>(piece.size()));
        out.push_back(std::move(poly));
    }
}

void EdgeCollider2D::setPoints(std::vector<Vector2> pts) {
    if (pts.size() < 2 || !AllFinite(pts))
        return detail::Refuse("EdgeCollider2D.points", "need at least 2 finite points (m)",
                              static_cast<int>(pts.size()), static_cast<int>(points_.size()));
    points_ = std::move(pts);
    RebuildShapes();
}

void EdgeCollider2D::BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const {
    // Separate two-sided segments: Box2D chains are one-sided, and ground lines must hold from both sides.
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        b2Vec2 a = ToB2(frame.ToBody(points_[i] + offset()));
        b2Vec2 b = ToB2(frame.ToBody(points_[i + 1] + offset()));
        // Segments shorter than the slop are dropped one by one, without joining their ends to the
        // neighbours. If all are that short, the collider gets no shape.
        if (b2Distance(a, b) < b2_linearSlop) continue;
        auto edge = std::make_unique<b2EdgeShape>();
        edge->SetTwoSided(a, b);
        out.push_back(std::move(edge));
    }
}

}  // namespace physics
