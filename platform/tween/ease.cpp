/*
 * Computes easing curves and translates between eases and their names. Both Evaluate overloads end
 * in one path: t is clamped to 0..1, EvaluateD picks the formula by ease, and the double result is
 * narrowed to float at the very end. The formulas rely on that clamp and do not repeat it in full.
 * The name lookups scan one constant table in both directions, and nothing here keeps mutable
 * state.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace tween {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Pow(double t, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
double InPow(double t, int n) {
    return Pow(t, n);
}
double OutPow(double t, int n) {
    return 1 - Pow(1 - t, n);
}
// Two half-size power curves joined at t = 0.5, where both give 0.5. For n = 2 the first half ends
// at 2 * 0.25 = 0.5 and the second starts at 1 - 1 / 2 = 0.5; the factor 2^(n-1) is what makes
// them meet for other n.
double InOutPow(double t, int n) {
    return t < 0.5 ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas of the same steepness. n1 is d1 squared, so each piece reaches exactly 1 at its
// borders: at t = 1 / d1 the first gives 1, and the second gives 0.25 + 0.75 = 1. Changing one
// constant alone opens a jump between the pieces.
double OutBounce(double t) {
    const double n1 = 7.5625, d1 = 2.75;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Phase shift that makes the elastic wave start at the right height for its amplitude.
double ElasticShift(double amplitude, double period) {
    // asin needs an argument of at most 1, hence the separate case. The shift makes amplitude *
    // sin(-shift * 2 * pi / period) equal -1: amplitude 1 shifts by a quarter period, amplitude 2
    // by a twelfth, since 2 * sin(-30 degrees) = -1.
    return amplitude <= 1 ? period / 4 : period / (2 * kPi) * std::asin(1 / amplitude);
}
double InElastic(double t, double a, double p) {
    // The ends are returned exactly because the decaying wave has not died out there: its factor
    // is still 2^-10 at t = 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    double s = ElasticShift(a, p), t1 = t - 1;
    return -(a * std::pow(2.0, 10 * t1) * std::sin((t1 - s) * 2 * kPi / p));
}
double OutElastic(double t, double a, double p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    double s = ElasticShift(a, p);
    return a * std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
double InOutElastic(double t, double a, double p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    p *= 1.5;  // both halves share one wave train, so the period is stretched
    double s = ElasticShift(a, p), t2 = 2 * t - 1;
    double wave = a * std::sin((t2 - s) * 2 * kPi / p);
    // At t2 = 0 the wave is -1, so both branches give 0.5 and the halves join without a step.
    return t2 < 0 ? -0.5 * std::pow(2.0, 10 * t2) * wave : 0.5 * std::pow(2.0, -10 * t2) * wave + 1;
}

double InBack(double t, double c1) {
    // The two coefficients differ by 1, so the curve ends at 1 for any c1. With c1 = 1.70158 it
    // stays below 0 until t is about 0.63.
    return (c1 + 1) * t * t * t - c1 * t * t;
}
double OutBack(double t, double c1) {
    double u = t - 1;
    return 1 + (c1 + 1) * u * u * u + c1 * u * u;
}
double InOutBack(double t, double c1) {
    double c2 = c1 * 1.525;
    if (t < 0.5) return (4 * t * t * ((c2 + 1) * 2 * t - c2)) / 2;
    double u = 2 * t - 2;
    return (u * u * ((c2 + 1) * u + c2) + 2) / 2;
}

// A triangle wave that reaches the end value `flashes` times before settling on it:
// 0 -> 1 -> 0 ... -> 1 over 2 * flashes + 1 straight strokes.
double FlashWave(double t, float flashes) {
    // The default overshoot 1.70158 rounds to 2 flashes, hence 5 strokes. At t = 0.25, p is 1.25:
    // a quarter into the second stroke, which falls, so the result is 0.75. The stroke count is
    // odd, so the last stroke rises to 1.
    int n = std::max(1, static_cast<int>(std::lround(flashes)));
    double strokes = 2.0 * n + 1;
    double p = t * strokes;
    double k = std::floor(p);
    if (k >= strokes) return 1;
    double f = p - k;
    return static_cast<long long>(k) % 2 == 0 ? f : 1 - f;
}

// A new Ease needs a row here and a larger array size; without a row EaseFromName cannot find it
// and EaseName answers "Linear".
const std::array<std::pair<Ease, std::string_view>, 35> kNames = {{
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"}, {Ease::Flash, "Flash"},
    {Ease::InFlash, "InFlash"},         {Ease::OutFlash, "OutFlash"},
    {Ease::InOutFlash, "InOutFlash"},
}};

// Expects t already within 0..1: beyond 1 the circular curves would take the root of a negative
// number.
double EvaluateD(const EaseShape& s, double t) {
    const double a = std::max(1.0f, s.amplitude);
    // The elastic curves divide by the period, so zero, negative and NaN periods are replaced by
    // the default.
    const double p = s.period > 0 ? s.period : kDefaultElasticPeriod;
    switch (s.ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The formula alone gives 2^-10, about 0.001, at t = 0; OutExpo has the same gap at
            // its end.
            return t <= 0 ? 0 : std::pow(2.0, 10 * t - 10);
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : (2 - std::pow(2.0, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                           : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack:
            return InBack(t, s.overshoot);
        case Ease::OutBack:
            return OutBack(t, s.overshoot);
        case Ease::InOutBack:
            return InOutBack(t, s.overshoot);
        case Ease::InElastic:
            return InElastic(t, a, p);
        case Ease::OutElastic:
            return OutElastic(t, a, p);
        case Ease::InOutElastic:
            return InOutElastic(t, a, p);
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Flash:
            return FlashWave(t, s.overshoot);
        case Ease::InFlash:
            // The easing bends time before the wave is taken, so the strokes change in length, not
            // in height. With 5 strokes the first peak comes at t * t = 0.2, near t = 0.45 instead
            // of 0.2.
            return FlashWave(InPow(t, 2), s.overshoot);
        case Ease::OutFlash:
            return FlashWave(OutPow(t, 2), s.overshoot);
        case Ease::InOutFlash:
            return FlashWave(InOutPow(t, 2), s.overshoot);
    }
    // Reached when the value matches no enumerator; progress then stays linear.
    return t;
}

// The casts are needed because std::tolower is undefined for negative char values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float Evaluate(const EaseShape& shape, float t) {
    if (!(t >= 0)) t = 0;  // NaN too
    if (t > 1) t = 1;
    return static_cast<float>(EvaluateD(shape, t));
}

float Evaluate(Ease ease, float t) {
    // The other shape fields take their defaults from EaseShape.
    return Evaluate(EaseShape{ease}, t);
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [ease, text] : kNames)
        if (SameLetters(text, name)) return ease;
    return std::nullopt;
}

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view EaseName(Ease ease) {
    for (const auto& [e, text] : kNames)
        if (e == ease) return text;
    return "Linear";
}

}  // namespace tween
