// Splitting polygons into pieces Box2D accepts (internal).
#pragma once
#include <box2d/box2d.h>

#include <vector>

namespace physics::detail {

// Splits a simple polygon (either winding) into convex counter-clockwise pieces of 3..8
// corners, none degenerate. Near-duplicate and collinear corners are dropped first. A
// self-crossing outline falls back to its convex hull. Answers no pieces for degenerate input.
std::vector<std::vector<b2Vec2>> SplitPolygon(std::vector<b2Vec2> points);

// True when Box2D can make a polygon of these corners without tripping its checks.
bool UsablePiece(const std::vector<b2Vec2>& piece);

}  // namespace physics::detail
