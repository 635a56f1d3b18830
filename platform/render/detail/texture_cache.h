// One SDL texture per image for one SDL renderer; re-uploaded when the image's version changes,
// freed when the image is gone. Internal to the renderer (includes SDL).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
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
    // For a software renderer: `image`'s `src` pixels already stretched (linear) to w x h,
    // mirrored as `flip` asks (SDL_RendererFlip bits) and multiplied by `tint`, so drawing it is
    // one plain copy. Null until the same copy was asked for in the frame before (a size or
    // tint that changes every frame is never kept) or when the cache is full; the caller then
    // draws with SDL's own stretch and tint.
    SDL_Texture* GetPrepared(const Image& image, SDL_Rect src, int w, int h, int flip, SDL_Color tint);
    // Frees textures of images not held by a shared_ptr, and (now and then) of dead images;
    // drops stretched copies not used for a while.
    void EndFrame();
    size_t size() const { return entries_.size(); }
    size_t preparedCount() const { return prepared_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Image> owner;
        bool transient = false;  // image not shared: texture lives for this frame only
        uint64_t version = 0;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
    };
    // image id, version, src x y w h, w, h, flip, tint as RGBA bytes
    using PreparedKey = std::tuple<uint64_t, uint64_t, int, int, int, int, int, int, int, uint32_t>;
    struct Prepared {
        SDL_Texture* texture = nullptr;
        int64_t lastUsed = 0;
        size_t pixels = 0;
    };
    SDL_Texture* MakePrepared(const Image& image, SDL_Rect src, int w, int h, int flip, SDL_Color tint);

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> entries_;
    int framesSincePurge_ = 0;
    int64_t frame_ = 0;
    std::map<PreparedKey, Prepared> prepared_;
    std::set<PreparedKey> askedNow_, askedBefore_;
    size_t preparedPixels_ = 0;
};

}  // namespace render::detail
