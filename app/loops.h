// The two main loops over the same Engine::Step: the window loop paced in real time, and the
// headless loop with a fixed frame time and scripted input.
#pragma once
#include "app/game.h"
#include "app/options.h"

namespace app {

// Both answer the process exit code.
int RunWindow(Game& game, const Options& options);
int RunHeadless(Game& game, const Options& options);

}  // namespace app
