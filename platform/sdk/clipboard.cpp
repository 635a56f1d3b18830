#include "platform/sdk/clipboard.h"

#include <SDL.h>

namespace sdk {

Clipboard::Clipboard(engine::Engine& /*engine*/) {}

bool Clipboard::usesSystemClipboard() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool Clipboard::SetText(const std::string& text) {
    // The copy in memory also answers when the system clipboard fails or goes away.
    memory_ = text;
    if (!usesSystemClipboard()) {
        if (!memoryNoticeLogged_) {
            engine::LogInfo("clipboard: no video subsystem; the clipboard text is kept in memory");
            memoryNoticeLogged_ = true;
        }
        return true;
    }
    systemRefused_ = SDL_SetClipboardText(text.c_str()) != 0;
    if (systemRefused_) {
        engine::LogError(std::string("clipboard: cannot set the system clipboard: ") +
                         SDL_GetError());
        return false;
    }
    return true;
}

std::string Clipboard::GetText() const {
    if (!usesSystemClipboard() || systemRefused_) return memory_;
    char* text = SDL_GetClipboardText();  // never null; "" when empty or on failure
    if (!text) return memory_;
    std::string out(text);
    SDL_free(text);
    return out;
}

}  // namespace sdk
