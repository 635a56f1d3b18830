// An early keyboard push test: while D (selector 0) or A (selector 1) is held, the body is
// driven at (xx, yy) or (-xx, yy), keeping its own vertical speed when yy is not positive, and
// the animator's "Jump" is set; otherwise "Jump" is cleared.
#pragma once
#include "platform/engine/engine.h"

namespace physics {
class Rigidbody2D;
}
class PenguinAnimator;

class Force : public engine::Component {
public:
    int xx = 0;  // horizontal speed (m/s)
    int yy = 0;  // vertical speed (m/s); 0 or less keeps the body's own
    int f = 0;   // key selector: 0 = D, 1 = A
    bool jumping = false;
    float time_start = 0, time_jump = 0, max_time = 0;  // not used

    engine::Ref<physics::Rigidbody2D> rb;      // found on the object when not set
    engine::Ref<PenguinAnimator> animator;     // found on the object when not set

    void Start() override;
    void Update() override;

private:
    void Drive(float vx);
};
