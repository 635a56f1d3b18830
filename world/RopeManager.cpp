/*
 * Gives the static Instance its one definition; Awake assigns it.
 */
#include "world/RopeManager.h"

engine::Instance<RopeManager> RopeManager::Instance;
