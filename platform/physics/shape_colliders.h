// The concrete 2D collider shapes: box, circle, polygon and edge chain. Sizes are in the
// object's local space (metres) and scale with its lossy scale.
#pragma once
#include <vector>

#include "platform/physics/collider2d.h"

namespace physics {

class BoxCollider2D : public Collider2D {
public:
    // Full width and height (m, each >= 0; default 1 x 1).
    Vector2 size() const { return size_; }
    void setSize(Vector2 s);

protected:
    void BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    // Radius (m, >= 0; default 0.5); scales with the larger of the object's x/y scales.
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    void BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    float radius_ = 0.5f;
};

// A closed polygon; concave ones and ones with more than 8 corners are split into triangles.
class PolygonCollider2D : public Collider2D {
public:
    // Corners in local space (m, at least 3 finite points; default a unit square).
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(std::vector<Vector2> pts);

protected:
    void BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open chain of two-sided segments (for ground lines).
class EdgeCollider2D : public Collider2D {
public:
    // Chain points in local space (m, at least 2 finite points; default (-0.5, 0) to (0.5, 0)).
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(std::vector<Vector2> pts);

protected:
    void BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace physics
