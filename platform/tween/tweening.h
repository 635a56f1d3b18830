// The whole tween library in one include: eases, handles, generic tweens, punch and shake,
// sequences, transform shortcuts and the per-engine service.
#pragma once
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/to.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"
#include "platform/tween/vibration.h"
