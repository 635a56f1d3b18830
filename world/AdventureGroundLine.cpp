/*
 * Builds a polyline through the platforms' heads and answers ground heights from it. Waking
 * publishes the object and a height function in PlatformLink; starting may build the line; a later
 * query interpolates between the two points around x. The points must stay sorted by x, because
 * the query takes the first segment that holds x.
 */
#include "world/AdventureGroundLine.h"

#include <algorithm>

#include "world/PlatformLink.h"

engine::Instance<AdventureGroundLine> AdventureGroundLine::instance;

void AdventureGroundLine::Awake() {
    instance = this;
    // The penguins' ground tests reach the line through the link; it answers while this lives.
    PlatformLink& link = PlatformLink::Current();
    link.adventureGroundLine = engine::Ref<engine::Component>(this);
    // A checked reference instead of a bare `this`: once the component is gone, the function left
    // in the link returns 0.
    engine::Ref<AdventureGroundLine> self(this);
    link.groundYAtPosition = [self](float x) { return self ? self->GetGroundYAtPosition(x) : 0.f; };
}

void AdventureGroundLine::Start() {
    // Points already present are kept.
    if (autoGenerateOnStart && groundPoints.empty()) GenerateGroundLine();
}

void AdventureGroundLine::GenerateGroundLine() {
    groundPoints.clear();
    std::vector<engine::GameObject*> platforms = engine::GameObject::FindGameObjectsWithTag("platform");
    if (platforms.empty()) {
        engine::LogWarning("AdventureGroundLine: No platforms found with tag 'Platform'");
        isGenerated = false;
        platformCount = 0;
        return;
    }
    std::vector<GroundPoint> heads;
    for (engine::GameObject* p : platforms) {
        engine::Transform* head = nullptr;
        for (engine::Transform* child : p->transform().children())
            if (child->gameObject()->name() == "Head") {
                head = child;
                break;
            }
        if (!head) {
            engine::LogWarning("AdventureGroundLine: Platform " + p->name() + " doesn't have a 'Head' child");
            continue;
        }
        engine::Vector3 at = head->position();
        heads.emplace_back(at.x, at.y);
    }
    if (heads.empty()) {
        engine::LogWarning("AdventureGroundLine: No valid platform positions found");
        isGenerated = false;
        platformCount = 0;
        return;
    }
    // Stable, so heads at the same x keep the order in which they were found.
    std::stable_sort(heads.begin(), heads.end(), [](const GroundPoint& a, const GroundPoint& b) { return a.x < b.x; });
    // Flat ends: heads (0, 1) and (6, 3) with an edgeDistance of 10 give (-10, 1), (0, 1), (6, 3),
    // (16, 3).
    groundPoints.emplace_back(heads.front().x - edgeDistance, heads.front().y);
    groundPoints.insert(groundPoints.end(), heads.begin(), heads.end());
    groundPoints.emplace_back(heads.back().x + edgeDistance, heads.back().y);
    isGenerated = true;
    // Counts platforms without a head too, so it can exceed the number of heads.
    platformCount = static_cast<int32_t>(platforms.size());
    engine::LogInfo("AdventureGroundLine: Generated ground line with " + std::to_string(groundPoints.size()) +
                    " points from " + std::to_string(platformCount) + " platforms");
}

void AdventureGroundLine::ClearGroundLine() {
    groundPoints.clear();
    isGenerated = false;
    platformCount = 0;
    engine::LogInfo("AdventureGroundLine: Ground line cleared");
}

float AdventureGroundLine::GetGroundYAtPosition(float x) const {
    if (groundPoints.size() < 2) {
        engine::LogWarning("AdventureGroundLine: Not enough ground points for interpolation. Generate ground line first.");
        return 0;
    }
    if (x <= groundPoints.front().x) return groundPoints.front().y;
    if (x >= groundPoints.back().x) return groundPoints.back().y;
    for (size_t i = 0; i + 1 < groundPoints.size(); ++i) {
        const GroundPoint& a = groundPoints[i];
        const GroundPoint& b = groundPoints[i + 1];
        if (a.x <= x && x <= b.x) {
            float span = b.x - a.x;
            // Two heads at the same x: the first of them decides.
            float t = span > 0 ? std::clamp((x - a.x) / span, 0.f, 1.f) : 0.f;
            // Between (0, 1) and (6, 3), x = 3 gives t = 0.5 and a height of 2.
            return a.y + t * (b.y - a.y);
        }
    }
    // With sorted finite points, only a NaN x gets here, since it fails each comparison.
    return groundPoints.front().y;
}
