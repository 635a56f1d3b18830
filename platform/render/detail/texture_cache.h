// One SDL texture per image for one SDL renderer; re-uploaded when the image's version changes,
// freed when the image is gone. Internal to the renderer (includes SDL).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/image.h"

namespace render::detail {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Texture showing `image` now; null for an empty image or when SDL refuses (logged).
    SDL_Texture* Get(const Image& image);
    // Frees textures of images not held by a shared_ptr, and (now and then) of dead images.
    void EndFrame();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Image> owner;
        bool transient = false;  // image not shared: texture lives for this frame only
        uint64_t version = 0;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> entries_;
    int framesSincePurge_ = 0;
};

}  // namespace render::detail
