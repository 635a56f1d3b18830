/*
 * Keeps SDL textures for images in two forms: a full-size one per image id, and prepared copies
 * already cropped, scaled, flipped and tinted on the CPU. A prepared copy is made only when the
 * same request also came in the previous frame and the pixel budget has room; until then the
 * caller gets null. EndFrame() advances the frame counter and the request sets, so it has to run
 * once per frame, and it destroys textures that fell out of use. Returned textures stay owned by
 * the cache.
 */
#include "platform/render/detail/texture_cache.h"

#include <string>
#include <utility>

#include "platform/engine/log.h"

namespace render::detail {

namespace {
// Prepared copies kept at most (8 screens of 540x960: the big ones reach past the screen),
// and how long an unused one stays.
constexpr size_t kMaxPreparedPixels = 8u * 540 * 960;
constexpr int64_t kPreparedKeepFrames = 30;
}  // namespace

// Must run before the SDL renderer is destroyed, because SDL_DestroyRenderer() frees the
// renderer's textures itself.
TextureCache::~TextureCache() {
    for (auto& [id, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [key, p] : prepared_)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

SDL_Texture* TextureCache::GetPrepared(const Image& image, SDL_Rect src, int w, int h, int flip, SDL_Color tint) {
    if (w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > image.width() ||
        src.y + src.h > image.height())
        return nullptr;
    uint32_t rgba = static_cast<uint32_t>(tint.r) << 24 | static_cast<uint32_t>(tint.g) << 16 |
                    static_cast<uint32_t>(tint.b) << 8 | tint.a;
    // The version is part of the key, so a changed image misses here and its old copies age out in
    // EndFrame().
    PreparedKey key{image.id(), image.version(), src.x, src.y, src.w, src.h, w, h, flip, rgba};
    auto it = prepared_.find(key);
    if (it != prepared_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    askedNow_.insert(key);
    size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Waiting for a second frame spares the work for sizes that change every frame, such as a
    // growing sprite. A request over budget is still recorded above, so repeating it succeeds once
    // EndFrame() has freed enough room.
    if (!askedBefore_.count(key) || preparedPixels_ + pixels > kMaxPreparedPixels) return nullptr;
    SDL_Texture* tex = MakePrepared(image, src, w, h, flip, tint);
    if (!tex) return nullptr;
    prepared_[key] = {tex, frame_, pixels};
    preparedPixels_ += pixels;
    return tex;
}

SDL_Texture* TextureCache::MakePrepared(const Image& image, SDL_Rect src, int w, int h, int flip, SDL_Color tint) {
    // Wraps the image's own pixels without copying them; they are only read, and freeing this
    // surface leaves them alone.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.data()), image.width(),
                                                           image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = nullptr;
    // Surfaces with alpha blend by default, which would mix the pixels with the empty target.
    if (from) SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);  // a raw copy of the pixels
    bool made = from && to &&
                (src.w == w && src.h == h ? SDL_BlitSurface(from, &src, to, nullptr) : SDL_SoftStretchLinear(from, &src, to, nullptr)) == 0;
    if (made) {
        auto* row = static_cast<uint8_t*>(to->pixels);
        const uint8_t mod[4] = {tint.r, tint.g, tint.b, tint.a};  // RGBA32 is r, g, b, a in memory
        for (int y = 0; y < h; ++y, row += to->pitch) {
            auto* px = reinterpret_cast<uint32_t*>(row);
            if (flip & SDL_FLIP_HORIZONTAL)
                for (int a = 0, b = w - 1; a < b; ++a, --b) std::swap(px[a], px[b]);
            // i & 3 picks the channel: a red of 200 under a tint of 128 becomes 200 * 128 / 255 =
            // 100.
            for (int i = 0; i < w * 4; ++i)
                if (mod[i & 3] != 255) row[i] = static_cast<uint8_t>(row[i] * mod[i & 3] / 255);
        }
        if (flip & SDL_FLIP_VERTICAL) {
            auto* px = static_cast<uint32_t*>(to->pixels);
            // The pitch is in bytes, while px steps in 4-byte pixels.
            int stride = to->pitch / 4;
            for (int a = 0, b = h - 1; a < b; ++a, --b)
                for (int x = 0; x < w; ++x) std::swap(px[a * stride + x], px[b * stride + x]);
        }
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(tex, nullptr, to->pixels, to->pitch);
        }
    }
    if (!tex) engine::LogError(std::string("render: cannot prepare a texture copy: ") + SDL_GetError());
    if (to) SDL_FreeSurface(to);
    if (from) SDL_FreeSurface(from);
    return tex;
}

SDL_Texture* TextureCache::Get(const Image& image) {
    if (image.width() <= 0 || image.height() <= 0) return nullptr;
    auto it = entries_.find(image.id());
    if (it != entries_.end()) {
        Entry& e = it->second;
        if (e.version == image.version() && e.width == image.width() && e.height == image.height()) return e.texture;
        // Same size but a new version: the texture is refilled in place instead of being created
        // again.
        if (e.width == image.width() && e.height == image.height() && e.texture) {
            SDL_UpdateTexture(e.texture, nullptr, image.data(), image.width() * 4);
            e.version = image.version();
            return e.texture;
        }
        if (e.texture) SDL_DestroyTexture(e.texture);
        entries_.erase(it);
    }
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
    if (!tex) {
        engine::LogError(std::string("render: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_UpdateTexture(tex, nullptr, image.data(), image.width() * 4);
    Entry e;
    // An image not held by a shared_ptr gives an empty weak pointer. Its end of life cannot be
    // observed, so its texture lasts only until the next EndFrame().
    e.owner = image.weak_from_this();
    e.transient = e.owner.expired();
    e.version = image.version();
    e.width = image.width();
    e.height = image.height();
    e.texture = tex;
    entries_.emplace(image.id(), e);
    return tex;
}

void TextureCache::EndFrame() {
    ++frame_;
    // This frame's requests become the set GetPrepared() checks next frame; the clear then drops
    // the older set.
    askedBefore_.swap(askedNow_);
    askedNow_.clear();
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        // A copy last used in frame 10 is destroyed when the counter reaches 41.
        if (frame_ - it->second.lastUsed > kPreparedKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            preparedPixels_ -= it->second.pixels;
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
    bool purge = ++framesSincePurge_ >= 60;
    if (purge) framesSincePurge_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Owners are checked only on every 60th call, so the texture of a dead image can linger
        // for a while.
        if (it->second.transient || (purge && it->second.owner.expired())) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render::detail
