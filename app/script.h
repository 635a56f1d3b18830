// Scripted input for headless runs: one event per line, "FRAME VERB ARGS".
//   press X Y | release X Y   pointer at window pixels (origin top-left)
//   keydown NAME | keyup NAME | key NAME (down, and up on the next frame)
//   click PATH                 clicks the UI button whose object path or name matches
//   type TEXT                  types into the focused input field
//   screenshot FILE | dump FILE | quit
// Blank lines and lines starting with '#' are skipped.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptEvent {
    long frame = 0;
    std::string verb;
    float x = 0, y = 0;
    std::string arg;  // key name, path, text or file
    int line = 0;
};

// Parses a whole script; on an error answers nullopt and sets `error` to "line N: ...".
std::optional<std::vector<ScriptEvent>> ParseScript(const std::string& text, std::string& error);

}  // namespace app
