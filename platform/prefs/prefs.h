// Everything of the preference layer: files, both stores, the engine service and the static calls.
#pragma once
#include "platform/prefs/files.h"
#include "platform/prefs/plain_store.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/player_prefs_x.h"
#include "platform/prefs/secure_store.h"
#include "platform/prefs/stores.h"
