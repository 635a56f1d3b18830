// The enumerations of the transform sync component. All are 32-bit on the wire and in settings.
#pragma once
#include <cstdint>

// Which axes of a vector (or of the Euler angles) a field carries.
enum class SyncMode : int32_t { XYZ = 0, XY = 1, XZ = 2, YZ = 3, X = 4, Y = 5, Z = 6, NONE = 7 };

// How far receivers may run past the newest state.
enum class ExtrapolationMode : int32_t { None = 0, Limited = 1, Unlimited = 2 };

// Who sends states: the object's owner, or the server whoever owns the object.
enum class TransformSource : int32_t { Owner = 0, Server = 1 };

// Where the clock and the smoothing run: in the per-frame pass or in the physics-step pass.
enum class WhenToUpdateTransform : int32_t { Update = 0, FixedUpdate = 1 };

// How a receiver estimates the owner's clock. NewestState: the newest state's owner time plus the
// local time since it arrived (each state's network jitter moves the estimate). LeastDelayed: the
// local time plus the largest (owner time - arrival time) over the buffered states of the owner's
// current clock: the least-delayed state, since jitter only ever adds delay.
enum class OwnerClockEstimate : int32_t { NewestState = 0, LeastDelayed = 1 };

// Per-field rest detection of the sender.
enum class RestState : int32_t { AT_REST = 0, JUST_STARTED_MOVING = 1, MOVING = 2 };

namespace netsync {

// True when the mode carries the x axis (XYZ, XY, XZ, X).
constexpr bool SyncsX(SyncMode m) {
    return m == SyncMode::XYZ || m == SyncMode::XY || m == SyncMode::XZ || m == SyncMode::X;
}
// True when the mode carries the y axis (XYZ, XY, YZ, Y).
constexpr bool SyncsY(SyncMode m) {
    return m == SyncMode::XYZ || m == SyncMode::XY || m == SyncMode::YZ || m == SyncMode::Y;
}
// True when the mode carries the z axis (XYZ, XZ, YZ, Z).
constexpr bool SyncsZ(SyncMode m) {
    return m == SyncMode::XYZ || m == SyncMode::XZ || m == SyncMode::YZ || m == SyncMode::Z;
}
// Number of axes the mode carries (0 to 3).
constexpr int AxisCount(SyncMode m) { return int(SyncsX(m)) + int(SyncsY(m)) + int(SyncsZ(m)); }

}  // namespace netsync
