/*
 * Turns an outline into convex counter-clockwise corner lists ready for Box2D. SplitPolygon fixes
 * the winding and cleans the corners first, since the convexity and ear tests below read a left
 * turn as positive. An outline that is then convex and small enough comes back whole; others are
 * cut into triangles, with the convex hull as the fallback when cutting is ruled out or fails.
 * UsablePiece filters what came out of cutting or the hull. The functions share no state.
 */
#include "platform/physics/polygon_split.h"

#include <algorithm>

namespace physics::detail {

namespace {

// With Box2D's default slop of 0.005 m this is 0.01 m. Clean and UsablePiece share it, so a corner
// that survives cleaning is not rejected later for sitting too near its neighbour.
constexpr float kMinEdge = 2.0f * b2_linearSlop;
constexpr float kMinArea = 1e-5f;

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are in line.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); }

// Shoelace sum, positive for counter-clockwise corners. (0,0), (1,0), (1,1) sums to 0 + 1 + 0 and
// gives 0.5; the reverse order gives -0.5, and an empty list gives 0.
float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += b2Cross(p[i], p[(i + 1) % p.size()]);
    return 0.5f * a;
}

// Drops corners closer than kMinEdge to the previous one, and corners on a straight line.
std::vector<b2Vec2> Clean(std::vector<b2Vec2> p) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            b2Vec2 prev = p[(i + p.size() - 1) % p.size()];
            b2Vec2 next = p[(i + 1) % p.size()];
            float len = (next - prev).Length();
            bool close = b2Distance(prev, p[i]) < kMinEdge;
            // The cross product over the base length is the corner's distance from the line
            // prev-next. For (0,0), (1,0.0004), (2,0) that is 0.0008 / 2 = 0.0004 m, under the
            // 0.0005 m limit, so the middle corner goes.
            bool straight = len > 0 && std::fabs(Cross(prev, p[i], next)) / len < 0.1f * b2_linearSlop;
            if (close || straight) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                // Removing a corner gives its neighbours new neighbours, so the scan starts over.
                // The result can end up with two corners; SplitPolygon checks for that.
                break;
            }
        }
    }
    return p;
}

bool Convex(const std::vector<b2Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) <= 0) return false;
    return true;
}

bool SegmentsCross(b2Vec2 a, b2Vec2 b, b2Vec2 c, b2Vec2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // Counts proper crossings alone: each segment must have its ends strictly on both sides of the
    // other. Touching or collinear segments give a zero and do not count.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool SelfCrossing(const std::vector<b2Vec2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours share a corner
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    // Needs a counter-clockwise triangle. Points on an edge count as inside, so a corner touching
    // a candidate ear blocks it.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Andrew's monotone chain; counter-clockwise, no collinear corners.
std::vector<b2Vec2> Hull(std::vector<b2Vec2> p) {
    std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<b2Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The second pass walks back for the upper chain; t keeps it from popping the finished lower
    // one. It ends by adding the start point again, which the resize to k - 1 removes.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// Ear clipping of a counter-clockwise simple polygon into triangles.
std::vector<std::vector<b2Vec2>> Triangulate(std::vector<b2Vec2> p) {
    std::vector<std::vector<b2Vec2>> out;
    size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
        size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // A straight corner is skipped too, as its ear would have no area.
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (InTriangle(p[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // With no ear left the triangles found so far are thrown away, and the empty answer sends
        // SplitPolygon to the hull.
        if (!clipped) return {};
    }
    if (p.size() == 3) out.push_back(p);
    return out;
}

}  // namespace

bool UsablePiece(const std::vector<b2Vec2>& piece) {
    if (piece.size() < 3 || piece.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    // Compares all pairs, not just neighbours, because corners across a thin piece can also nearly
    // meet.
    for (size_t i = 0; i < piece.size(); ++i)
        for (size_t j = i + 1; j < piece.size(); ++j)
            if (b2Distance(piece[i], piece[j]) < kMinEdge) return false;
    // The area test catches slivers whose corners are well apart: a triangle 1 m long and 0.00001
    // m high has 0.000005 m^2 and fails.
    return SignedArea(piece) > kMinArea && Convex(piece);
}

std::vector<std::vector<b2Vec2>> SplitPolygon(std::vector<b2Vec2> points) {
    if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());
    points = Clean(std::move(points));
    if (points.size() < 3 || SignedArea(points) <= kMinArea) return {};
    if (points.size() <= static_cast<size_t>(b2_maxPolygonVertices) && Convex(points)) return {points};

    std::vector<std::vector<b2Vec2>> pieces;
    if (!SelfCrossing(points)) pieces = Triangulate(points);
    if (pieces.empty()) {
        std::vector<b2Vec2> hull = Clean(Hull(points));
        if (hull.size() <= static_cast<size_t>(b2_maxPolygonVertices)) pieces = {hull};
        else pieces = Triangulate(hull);
    }
    // Thin triangles are dropped, not merged into a neighbour, and a hull that cleaning cut below
    // three corners goes here as well.
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const auto& p) { return !UsablePiece(p); }),
                 pieces.end());
    return pieces;
}

}  // namespace physics::detail
