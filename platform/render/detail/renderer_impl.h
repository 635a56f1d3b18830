// The renderer's SDL state. Internal: only the render library's .cpp files include it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/render/detail/text_cache.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/renderer.h"

namespace render {

struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;   // window mode: the 540x960 frame
    SDL_Surface* surface = nullptr;  // headless: the 540x960 frame
    bool videoStarted = false;
    bool software = false;  // SDL draws on the CPU: stretches are worth caching
    bool hasFrame = false;
    bool pausedByWindow = false;
    std::unique_ptr<detail::TextureCache> textures;
    std::unique_ptr<detail::TextCache> text;
    // Touch fingers beyond the first map to pointer ids 1, 2, ...; the first finger arrives as
    // SDL's emulated mouse (pointer 0).
    std::map<int64_t, int> fingers;
    bool emulatedFingerDown = false;
    int64_t emulatedFinger = 0;

    bool OpenWindow();
    bool OpenOffscreen();
    void Close();
    void BindFrame();    // draw into the frame
    void UnbindFrame();  // back to the window
};

}  // namespace render
