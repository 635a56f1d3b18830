// Cubic Bezier points by de Casteljau's construction (nothing in a run calls it).
#pragma once
#include <vector>

#include "platform/engine/math.h"

class BezierCurve {
public:
    // Clears `allRopeSections` and fills it with the curve of A, B, C, D at t = 0, 0.1, ... 0.9
    // (t grows by single-precision steps of 0.1, ten points), then D itself.
    static void GetBezierCurve(engine::Vector3 A, engine::Vector3 B, engine::Vector3 C, engine::Vector3 D,
                               std::vector<engine::Vector3>& allRopeSections);
    // The point at t of the cubic curve of A, B, C, D.
    static engine::Vector3 DeCasteljausAlgorithm(engine::Vector3 A, engine::Vector3 B, engine::Vector3 C,
                                                 engine::Vector3 D, float t);
};
