#include "world/BezierCurve.h"

using engine::Vector3;

Vector3 BezierCurve::DeCasteljausAlgorithm(Vector3 A, Vector3 B, Vector3 C, Vector3 D, float t) {
    float oneMinusT = 1 - t;
    Vector3 Q = A * oneMinusT + B * t;
    Vector3 R = B * oneMinusT + C * t;
    Vector3 S = C * oneMinusT + D * t;
    Vector3 P = Q * oneMinusT + R * t;
    Vector3 T = R * oneMinusT + S * t;
    return P * oneMinusT + T * t;
}

void BezierCurve::GetBezierCurve(Vector3 A, Vector3 B, Vector3 C, Vector3 D, std::vector<Vector3>& allRopeSections) {
    allRopeSections.clear();
    // Accumulated in floats: the tenth step lands just above 1, so ten points come before D.
    for (float t = 0; t < 1; t += 0.1f) allRopeSections.push_back(DeCasteljausAlgorithm(A, B, C, D, t));
    allRopeSections.push_back(D);
}
