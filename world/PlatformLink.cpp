/*
 * Looks the link up as a service of whichever engine is current.
 */
#include "world/PlatformLink.h"

PlatformLink& PlatformLink::Current() { return engine::Engine::Current().Service<PlatformLink>(); }
