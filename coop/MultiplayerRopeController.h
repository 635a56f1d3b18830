// MultiplayerRopeController: the rope between the two penguins of an online run, built on each
// peer by the run coordinator. A spring on the host's penguin pulls the guest's penguin while
// their belts are further apart than the pull length (5 m; 3.75 m while this peer's own penguin
// swims; no pull at all while the partner's penguin swims), and a line from belt to belt sags
// when the rope is slack. Needs a line renderer on its object (added when missing).
#pragma once
#include <memory>

#include "platform/engine/engine.h"

namespace physics {
class Rigidbody2D;
class SpringJoint2D;
}  // namespace physics
namespace render {
class LineRenderer;
struct Material;
}  // namespace render
class ClimberPlayer;
class PlayerMove;

class MultiplayerRopeController : public engine::Component {
  public:
    static constexpr float kLimitedPullFactor =
        0.75f;  // share of the pull length while the own penguin swims
    static constexpr float kMinPullDistance = 0.1f;  // m

    // The rope of the current run (the first live one that woke).
    static engine::Instance<MultiplayerRopeController> instance;

    engine::Ref<PlayerMove> player1, player2;  // host's and guest's penguin
    float ropePullDistance = 5;                // m, recomputed every frame
    float ropeFrequency = 5;                   // Hz
    float ropeDampingRatio = 0.1f;
    float startRopePullDistance = 5, startRopeFrequency = 5,
          startRopeDampingRatio = 0.1f;  // copied at wake
    std::shared_ptr<render::Material> ropeMaterial;
    float ropeWidth = 0.1f;  // m
    engine::Color ropeColor{1, 1, 1, 1};
    int lineSegments = 20;
    // m at the middle of a fully slack rope: the local run's 1 m, which keeps the line above the
    // ice the two penguins stand on (4 m hung it through the floe into the water).
    float maxSagAmount = 1;
    engine::Ref<render::LineRenderer> lineRenderer;
    engine::Ref<physics::SpringJoint2D> springJoint;
    engine::Ref<engine::GameObject> beltAnchor1, beltAnchor2;
    engine::Ref<physics::Rigidbody2D> player1Rigidbody, player2Rigidbody;
    engine::Ref<ClimberPlayer> player1Climber, player2Climber;  // unused
    bool isRopeDisabled = false;  // the partner's penguin swims: no pull
    bool isRopeLimited = false;   // the own penguin swims: shorter pull

    // Ties the rope between two penguins (null ones disable it with a logged error).
    void Initialize(PlayerMove* p1, PlayerMove* p2, std::shared_ptr<render::Material> ropeMat);
    void Initialize(PlayerMove& p1, PlayerMove& p2, std::shared_ptr<render::Material> ropeMat) {
        Initialize(&p1, &p2, std::move(ropeMat));
    }
    // Sets the pull length (m), at least 0.1; the next frame recomputes it.
    void SetRopePullDistance(float newLength);
    // The pull length in force now (start length, x 0.75 while limited).
    float CurrentPullDistance() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void SetupLine();
    void Slacken();
};
