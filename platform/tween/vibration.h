// Punch and shake: a value that vibrates around its start and comes back to it exactly.
//
// Punch: the value swings towards start + punch, back past the start by `elasticity`
// times that swing, and so on, the swings shrinking linearly to nothing at the end.
// `vibrato` is swings per second (at least one swing); elasticity 0 never crosses the start,
// 1 swings back as far as forward.
//
// Shake: the value jumps between random offsets (straight lines between them), each within
// `strength` per axis and shrinking linearly to nothing when fadeOut is set, then returns to
// the start. `vibrato` is offsets per second (at least one). Each new direction lies within
// `randomness` degrees (0..180) of the opposite of the last: 0 shakes to and fro along one
// line, 180 goes anywhere. The z axis draws its own alternating offsets. The random draws
// come from the service's shake generator, taken when the shake is made.
//
// Punch and shake tweens default to Ease::Linear (their curve already has its shape); an ease
// set on them bends their clock.
#pragma once
#include <functional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/tween/tween.h"

namespace engine {
class Object;
}

namespace tween {

// Number of swings or offsets for a vibrato (per second) over a duration; at least 1.
int VibrationCount(float vibrato, float duration);

// Punch offset from the start at linear progress t (0..1); exactly zero at 0 and 1.
engine::Vector3 PunchOffset(engine::Vector3 punch, int swings, float elasticity, float t);

// The offsets a shake passes through, drawn once.
class ShakePath {
  public:
    ShakePath() = default;
    ShakePath(engine::RandomGenerator& random, engine::Vector3 strength, int count,
              float randomness, bool fadeOut);
    // Offset from the start at linear progress t (0..1); exactly zero at 0 and 1.
    engine::Vector3 At(float t) const;
    const std::vector<engine::Vector3>& points() const { return points_; }

  private:
    std::vector<engine::Vector3> points_;  // the turning points, without the start and the end
};

// Punches a vector value (position, scale, Euler angles, UI offset) by `punch` over `duration` s.
Tween Punch(engine::Object* target, std::function<engine::Vector3()> getter,
            std::function<void(engine::Vector3)> setter, engine::Vector3 punch, float duration,
            int vibrato = 10, float elasticity = 1);
// Punches a rotation by Euler angles `punch` (degrees, about the object's own axes).
Tween PunchRotation(engine::Object* target, std::function<engine::Quaternion()> getter,
                    std::function<void(engine::Quaternion)> setter, engine::Vector3 punch,
                    float duration, int vibrato = 10, float elasticity = 1);

// Shakes a vector value for `duration` s within `strength` per axis.
Tween Shake(engine::Object* target, std::function<engine::Vector3()> getter,
            std::function<void(engine::Vector3)> setter, float duration, engine::Vector3 strength,
            int vibrato = 10, float randomness = 90, bool fadeOut = true);
// Shakes a rotation within `strength` Euler degrees per axis (about the object's own axes).
Tween ShakeRotation(engine::Object* target, std::function<engine::Quaternion()> getter,
                    std::function<void(engine::Quaternion)> setter, float duration,
                    engine::Vector3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

}  // namespace tween
