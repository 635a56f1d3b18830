/*
 * Destroys the whole game object on waking, not just this component.
 */
#include "world/RopeDisplay.h"

void RopeDisplay::Awake() { engine::Destroy(gameObject()); }
