// Clipboard stand-in (one per engine, engine.Service<sdk::Clipboard>()): the system clipboard
// through SDL while SDL's video subsystem runs (the game has a window). Without it (headless runs,
// tests) the text is kept in memory, one clipboard per engine, and a log line says so once.
// Main thread only (SDL's clipboard is).
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace sdk {

class Clipboard {
  public:
    explicit Clipboard(engine::Engine& engine);
    // Puts `text` on the clipboard. False (logged) when the system clipboard refused it; the text
    // is then still kept in memory, so GetText answers it.
    bool SetText(const std::string& text);
    // The clipboard's text; empty when there is none.
    std::string GetText() const;
    // True while texts go to the system clipboard (SDL's video subsystem runs).
    static bool usesSystemClipboard();

  private:
    std::string memory_;
    bool memoryNoticeLogged_ = false;
    bool systemRefused_ = false;  // the last text did not reach the system clipboard
};

}  // namespace sdk
