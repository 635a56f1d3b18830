// A 2D affine map (screen-space placement of UI elements): p' = [a c; b d] p + (tx, ty).
#pragma once
#include <cmath>

#include "platform/engine/math.h"

namespace ui {

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Translate(engine::Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Columns are the images of the x and y axes.
    static Affine2D Linear(engine::Vector2 xAxis, engine::Vector2 yAxis) { return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, 0, 0}; }

    engine::Vector2 Apply(engine::Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    engine::Vector2 ApplyVector(engine::Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this * o: apply o first.
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    bool invertible() const { return std::fabs(determinant()) > 1e-12f; }
    // Inverse map; a degenerate map (zero scale) answers identity.
    Affine2D Inverse() const {
        float det = determinant();
        if (std::fabs(det) <= 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Length of the mapped x / y axis (how much the element is scaled on screen).
    float scaleX() const { return std::sqrt(a * a + b * b); }
    float scaleY() const { return std::sqrt(c * c + d * d); }
};

}  // namespace ui
