#include "platform/render/detail/texture_cache.h"

#include <string>

#include "platform/engine/log.h"

namespace render::detail {

TextureCache::~TextureCache() {
    for (auto& [id, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Texture* TextureCache::Get(const Image& image) {
    if (image.width() <= 0 || image.height() <= 0) return nullptr;
    auto it = entries_.find(image.id());
    if (it != entries_.end()) {
        Entry& e = it->second;
        if (e.version == image.version() && e.width == image.width() && e.height == image.height()) return e.texture;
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
    bool purge = ++framesSincePurge_ >= 60;
    if (purge) framesSincePurge_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.transient || (purge && it->second.owner.expired())) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render::detail
