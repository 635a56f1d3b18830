// Audio layer: clips, the mixer service, sources and the listener.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
