/*
 * Defines the static instance that Awake points at the component.
 */
#include "frontend/Skins.h"

engine::Instance<Skins> Skins::instance;
