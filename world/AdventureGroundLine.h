// AdventureGroundLine: the ground of an adventure level, a polyline through the standing
// surfaces ("Head" children) of the level's ice platforms (objects tagged "platform"),
// extended edgeDistance past the first and the last. In adventure levels the penguin physics
// asks it for the ground height at an x (through PlatformLink; Conf::GetGroundLevel).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"

class AdventureGroundLine : public engine::Component {
public:
    struct GroundPoint {
        float x = 0, y = 0;
        GroundPoint() = default;
        GroundPoint(float x_, float y_) : x(x_), y(y_) {}
    };

    // The last one woken.
    static engine::Instance<AdventureGroundLine> instance;

    std::vector<GroundPoint> groundPoints;  // sorted by x
    float edgeDistance = 10;                // m the line reaches past the first and last platform
    bool autoGenerateOnStart = false;       // build the line when the level starts
    // Editor drawing only (no effect in play).
    bool showDebugLine = true;
    engine::Color groundLineColor{1, 0.92156863f, 0.015686275f, 1};
    engine::Color groundPointColor{1, 0, 0, 1};
    float pointSize = 0.3f;
    bool showGroundArea = true;
    engine::Color groundAreaColor{1, 1, 0, 0.1f};
    float groundAreaDepth = 5;
    bool isGenerated = false;
    int32_t platformCount = 0;              // platform objects found at the last build

    void Awake() override;
    void Start() override;

    // Rebuilds the line from the platforms in the scene now.
    void GenerateGroundLine();
    void ClearGroundLine();
    // Ground height (m) at x: the line's height, held flat beyond its ends; 0 (with a warning)
    // while the line has fewer than two points.
    float GetGroundYAtPosition(float x) const;
    std::vector<GroundPoint> GetGroundPoints() const { return groundPoints; }
    // Built and holding at least two points.
    bool IsReady() const { return isGenerated && groundPoints.size() >= 2; }
};
