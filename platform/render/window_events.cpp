// Window events -> input::Input. Kept apart from drawing: this is the only place that reads SDL events.
#include <cctype>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/detail/renderer_impl.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace render {

namespace {

// Goes through SDL's key name in lower case: SDLK_a, which SDL names "A", is looked up as "a".
input::KeyCode KeyOf(SDL_Keycode sym) {
    std::string name = SDL_GetKeyName(sym);
    // tolower needs an unsigned char value; a negative char, as in a non-ASCII key name, would be
    // undefined behaviour.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return input::KeyCodeFromName(name);
}

// Picks the lowest id from 1 up that no tracked finger holds; 0 is left to the mouse. With 1 and 3
// in use the answer is 2, and an empty map gives 1.
int FreePointerId(const std::map<int64_t, int>& used) {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (auto& [f, p] : used) taken = taken || p == id;
        if (!taken) return id;
    }
}

}  // namespace

void Renderer::PumpWindowEvents() {
    if (!impl_->window) return;
    input::Input& in = engine_.Service<input::Input>();
    int ww = kScreenWidth, wh = kScreenHeight;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            engine_.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            // Only a pause raised here is recorded, so restoring the window does not lift one that
            // was already in force when it was minimised.
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !engine_.applicationPaused()) {
                impl_->pausedByWindow = true;
                engine_.RaiseApplicationPause(true);
            } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED && impl_->pausedByWindow) {
                impl_->pausedByWindow = false;
                engine_.RaiseApplicationPause(false);
            } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A release that happens while the window lacks focus may never arrive, so held
                // input is let go now.
                in.ReleaseAll();
            } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Kept current inside the loop, so finger events later in the same batch scale by
                // the new size.
                SDL_GetWindowSize(impl_->window, &ww, &wh);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            {
                engine::Vector2 p = WindowToLogical(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                in.QueueEvent(ev.type == SDL_MOUSEBUTTONDOWN ? input::InputEvent::PointerDown(p, 0)
                                                             : input::InputEvent::PointerUp(p, 0));
            }
            break;
        case SDL_MOUSEMOTION:
            in.QueueEvent(input::InputEvent::PointerMove(
                WindowToLogical(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)), 0));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int64_t finger = static_cast<int64_t>(ev.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window but mouse positions in window
            // units: at 800 wide, x 0.25 becomes 200 before the conversion.
            engine::Vector2 p = WindowToLogical(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
            if (ev.type == SDL_FINGERDOWN && !impl_->emulatedFingerDown && impl_->fingers.empty()) {
                // SDL reports the first finger as the mouse too; that copy is pointer 0.
                impl_->emulatedFingerDown = true;
                impl_->emulatedFinger = finger;
                break;
            }
            // Moves and the release of the finger that doubles as the mouse are dropped too, or
            // one touch would drive two pointers. The release must still clear the flag, so that a
            // later finger can take the role.
            if (impl_->emulatedFingerDown && finger == impl_->emulatedFinger) {
                if (ev.type == SDL_FINGERUP) impl_->emulatedFingerDown = false;
                break;
            }
            auto it = impl_->fingers.find(finger);
            if (ev.type == SDL_FINGERDOWN) {
                int id = FreePointerId(impl_->fingers);
                impl_->fingers[finger] = id;
                in.QueueEvent(input::InputEvent::PointerDown(p, id));
            } else if (it != impl_->fingers.end()) {
                if (ev.type == SDL_FINGERUP) {
                    // The id is read before the erase, which frees it: with fingers on 1 and 2,
                    // lifting 1 makes the next tracked touch 1 again.
                    in.QueueEvent(input::InputEvent::PointerUp(p, it->second));
                    impl_->fingers.erase(it);
                } else {
                    in.QueueEvent(input::InputEvent::PointerMove(p, it->second));
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key queues a single down.
            if (ev.key.repeat) break;
            input::KeyCode k = KeyOf(ev.key.keysym.sym);
            if (k == input::KeyCode::None) break;
            in.QueueEvent(ev.type == SDL_KEYDOWN ? input::InputEvent::KeyDown(k) : input::InputEvent::KeyUp(k));
            break;
        }
        case SDL_TEXTINPUT:
            in.QueueEvent(input::InputEvent::Text(ev.text.text));
            break;
        default:
            break;
        }
    }
}

}  // namespace render
