// Sequences: tweens, pauses and callbacks laid out on one timeline that plays as one tween.
//
// Build it before its first update (the frame it is made in): Append puts a tween at the
// current end, Join beside the last appended one, Insert at a given time; intervals and
// callbacks likewise (the methods are on tween::Tween). A tween put in a sequence is driven by
// the sequence only: its own delay and loops count in its place, it reads its start value
// when the sequence reaches it, and kill / complete go through the sequence. Endless tweens
// cannot go in a sequence (they play once there).
//
// A sequence plays linearly by default (SetEase changes its clock). Each Restart loop puts
// every tween back to its start in reverse order and plays again; Incremental loops play like
// Restart; Yoyo loops play the timeline backwards, callbacks included. A callback at time t
// fires when the sequence passes t (at 0: when each loop starts).
// Without SetTarget the sequence takes the target of the first tween put in it; it stops
// silently as soon as the target of any tween in it is destroyed.
#pragma once
#include "platform/tween/tween.h"

namespace tween {

// Makes an empty sequence in the current engine (null handle, logged, when none is current).
Tween Sequence();

}  // namespace tween
