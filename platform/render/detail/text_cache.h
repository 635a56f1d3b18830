// Rendered texts (white on transparent) by text, size, weight, alignment and wrap width, and
// the DejaVu fonts behind them. Internal to the renderer (includes SDL_ttf).
#pragma once
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/render/image.h"
#include "platform/render/text_style.h"

namespace render::detail {

class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The rendered text, or null for an empty text or a missing font.
    std::shared_ptr<Image> Get(const std::string& text, const TextStyle& style, int64_t frame);
    // Drops texts not used for a while.
    void EndFrame(int64_t frame);

private:
    TTF_Font* Font(bool bold, int size);
    struct Entry {
        std::shared_ptr<Image> image;
        int64_t lastUsed = 0;
    };
    bool ttfReady_ = false;
    bool reportedMissing_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> entries_;
    int64_t lastPurge_ = 0;
};

}  // namespace render::detail
