// Easing curves: map the linear progress of a tween (0..1) to the eased progress.
#pragma once
#include <optional>
#include <string_view>

namespace tween {

// Curve families by name. Every curve answers 0 at 0 and 1 at 1; Back and Elastic
// overshoot in between, Bounce and Flash touch the end value several times.
// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};
// clang-format on

// The ease a new tween gets when none is set.
constexpr Ease kDefaultEase = Ease::OutQuad;
// Back overshoot when none is given (about 10% past the end).
constexpr float kDefaultOvershoot = 1.70158f;
// Elastic period as a fraction of the tween's length.
constexpr float kDefaultElasticPeriod = 0.3f;

// Shape parameters of one ease. `overshoot`: how far Back swings past the end (1.70158 ~ 10%)
// and, for the Flash family, the number of flashes (rounded, at least 1; 1.70158 gives 2).
// `amplitude`: Elastic's swing size (values below 1 count as 1). `period`: Elastic's period
// as a fraction of the length.
struct EaseShape {
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    float amplitude = 1;
    float period = kDefaultElasticPeriod;
};

// Eased progress for linear progress t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);
float Evaluate(const EaseShape& shape, float t);

// The ease with this name ("OutQuad", "InOutSine", ...; letter case ignored), or none.
std::optional<Ease> EaseFromName(std::string_view name);
// The name of an ease, as EaseFromName reads it.
std::string_view EaseName(Ease ease);

}  // namespace tween
