// JSON of the active scene for tests and demos: its name, the frame, and every active object.
#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace app {

std::string SceneDumpJson(engine::Engine& engine);
// Writes the dump; false (logged) when the file cannot be written.
bool WriteSceneDump(engine::Engine& engine, const std::string& file);

}  // namespace app
