/*
 * Ties two penguins together with a spring joint and draws the rope between their belts. Awake
 * prepares the line and stores the starting values, and Initialize must then supply the players
 * before Update does more than keep the rope slack. Each frame Update works out the pull length,
 * switches the spring on only beyond it, and lays the line's points with a sag that depends on the
 * same distance and length. The isRopeLimited and isRopeDisabled flags are only read here, so they
 * steer the rope from outside.
 */
#include "coop/MultiplayerRopeController.h"

#include <algorithm>
#include <cmath>

#include "coop/ClimberPlayer.h"
#include "coop/PlayerMove.h"
#include "core/GameControl.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/spring_joint2d.h"
#include "platform/render/line_renderer.h"
#include "world/RopeController.h"

engine::Instance<MultiplayerRopeController> MultiplayerRopeController::instance;

void MultiplayerRopeController::Awake() {
    if (!instance) instance = this;
    auto* line = gameObject()->GetComponent<render::LineRenderer>();
    if (!line) line = gameObject()->AddComponent<render::LineRenderer>();
    lineRenderer = line;
    // The starting values are copied before the first Update, which overwrites ropePullDistance
    // every frame.
    startRopePullDistance = ropePullDistance;
    startRopeFrequency = ropeFrequency;
    startRopeDampingRatio = ropeDampingRatio;
    SetupLine();
}

// Called at wake and again at the end of Initialize, because the rope material arrives only with
// the players.
void MultiplayerRopeController::SetupLine() {
    render::LineRenderer* line = lineRenderer.get();
    if (!line) return;
    line->setStartWidth(ropeWidth);
    line->setEndWidth(ropeWidth);
    line->setMaterial(ropeMaterial);
    line->setStartColor(ropeColor);
    line->setEndColor(ropeColor);
    line->setSortingLayerName("Default");
    line->setSortingOrder(55);
    // A line of n segments needs n + 1 points: 20 segments give 21, and a count of zero or less
    // still gives two.
    line->setPositionCount(std::max(1, lineSegments) + 1);
}

void MultiplayerRopeController::Initialize(PlayerMove* p1, PlayerMove* p2,
                                           std::shared_ptr<render::Material> ropeMat) {
    player1 = p1;
    player2 = p2;
    ropeMaterial = std::move(ropeMat);
    beltAnchor1 = p1 ? p1->beltAnchor : engine::Ref<engine::GameObject>();
    beltAnchor2 = p2 ? p2->beltAnchor : engine::Ref<engine::GameObject>();
    player1Rigidbody = p1 ? p1->gameObject()->GetComponent<physics::Rigidbody2D>() : nullptr;
    player2Rigidbody = p2 ? p2->gameObject()->GetComponent<physics::Rigidbody2D>() : nullptr;
    player1Climber = p1 ? p1->gameObject()->GetComponent<ClimberPlayer>() : nullptr;
    player2Climber = p2 ? p2->gameObject()->GetComponent<ClimberPlayer>() : nullptr;
    if (!beltAnchor1 || !beltAnchor2) {
        engine::LogError("Belt anchors not found on players! Disabling rope.");
        setEnabled(false);
        return;
    }
    physics::Rigidbody2D* a = player1Rigidbody.get();
    physics::Rigidbody2D* b = player2Rigidbody.get();
    if (!a || !b) {
        engine::LogError("Player Rigidbodies not found! Disabling rope.");
        setEnabled(false);
        return;
    }
    // An existing joint is reused, so a second Initialize does not put two springs on the first
    // player.
    auto* joint = a->gameObject()->GetComponent<physics::SpringJoint2D>();
    if (!joint) joint = a->gameObject()->AddComponent<physics::SpringJoint2D>();
    joint->setConnectedBody(b);
    // Automatic distance is turned off so that the joint keeps the pull length set next instead of
    // measuring its own.
    joint->setAutoConfigureDistance(false);
    joint->setDistance(ropePullDistance);
    joint->setFrequency(ropeFrequency);
    joint->setDampingRatio(ropeDampingRatio);
    engine::Vector3 w1 = beltAnchor1->transform().position(),
                    w2 = beltAnchor2->transform().position();
    // Joint anchors are in each body's local space, so the belts' world positions are converted by
    // the body they belong to.
    engine::Vector3 l1 = a->transform().InverseTransformPoint(w1),
                    l2 = b->transform().InverseTransformPoint(w2);
    joint->setAnchor({l1.x, l1.y});
    joint->setConnectedAnchor({l2.x, l2.y});
    joint->setEnabled(engine::Vector2::Distance(engine::Vector2(w1), engine::Vector2(w2)) >
                      ropePullDistance);
    springJoint = joint;
    SetupLine();
}

void MultiplayerRopeController::SetRopePullDistance(float newLength) {
    // Infinity would pass through the max below and leave a rope that never pulls, so a length
    // that is not finite is refused and the old one kept. Zero and negative lengths become 0.1.
    if (!std::isfinite(newLength)) {
        engine::LogError(
            "MultiplayerRopeController.SetRopePullDistance: the length must be finite");
        return;
    }
    ropePullDistance = std::max(kMinPullDistance, newLength);
}

// Scales the stored starting length, not the current one. Otherwise the factor would build up
// every frame: 5, 3.75, 2.81 and so on.
float MultiplayerRopeController::CurrentPullDistance() const {
    return isRopeLimited ? startRopePullDistance * kLimitedPullFactor : startRopePullDistance;
}

// Turns off the pull and empties the line so that nothing is drawn. Update sets the point count
// again once both players are back.
void MultiplayerRopeController::Slacken() {
    if (physics::SpringJoint2D* joint = springJoint.get())
        if (joint->enabled()) joint->setEnabled(false);
    if (render::LineRenderer* line = lineRenderer.get())
        if (line->positionCount() != 0) line->setPositionCount(0);
}

void MultiplayerRopeController::Update() {
    GameControl* gc = GameControl::inst.get();
    engine::GameObject* h1 = beltAnchor1.get();
    engine::GameObject* h2 = beltAnchor2.get();
    if ((gc && gc->isGameOver) || !player1 || !player2 || !h1 || !h2) {
        Slacken();
        return;
    }
    ropePullDistance = CurrentPullDistance();
    engine::Vector3 p1 = h1->transform().position(), p2 = h2->transform().position();
    p1.z = 0;
    p2.z = 0;
    float d = engine::Vector2::Distance(engine::Vector2(p1), engine::Vector2(p2));
    if (physics::SpringJoint2D* joint = springJoint.get()) {
        // A spring also pushes when it is shorter than its rest length, while a rope can only
        // pull, so the joint is on only beyond the pull length. Belts 4 m apart are left free at 5
        // m but pulled at the limited 3.75 m.
        bool pull = d > ropePullDistance && !isRopeDisabled;
        if (pull) {
            if (joint->distance() != ropePullDistance) joint->setDistance(ropePullDistance);
            if (!joint->enabled()) joint->setEnabled(true);
        } else if (joint->enabled()) {
            joint->setEnabled(false);
        }
    }
    render::LineRenderer* line = lineRenderer.get();
    if (!line) return;
    // At least one segment, so the division below cannot be by zero.
    int segments = std::max(1, lineSegments);
    if (line->positionCount() != segments + 1) line->setPositionCount(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(segments);
        // The end points are taken directly, so rounding in the interpolation cannot shift them
        // off the belts.
        engine::Vector3 p = i == 0 ? p1 : (i == segments ? p2 : p1 + (p2 - p1) * f);
        p.y -= RopeController::SagAt(i, segments, d, ropePullDistance, maxSagAmount);
        line->SetPosition(i, p);
    }
}

// The joint sits on the first player's object, so disabling this component would not stop it by
// itself and the penguins would stay tied.
void MultiplayerRopeController::OnDisable() {
    if (physics::SpringJoint2D* joint = springJoint.get())
        if (joint->enabled()) joint->setEnabled(false);
}
