/*
 * Turns strings into white RGBA images with SDL_ttf and reuses them while they keep being asked
 * for. A request's style is clamped and made into a key; on a miss the font for that weight and
 * size is opened or reused, and the text is drawn, converted and stored with the caller's frame
 * number. EndFrame() compares those numbers with its own argument, so both must come from the same
 * counter.
 */
#include "platform/render/detail/text_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/log.h"

namespace render::detail {

namespace {
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int64_t kKeepFrames = 300;
}  // namespace

TextCache::TextCache() {
    if (TTF_Init() == 0) ttfReady_ = true;
    else engine::LogError(std::string("render: SDL_ttf could not start: ") + TTF_GetError());
}

TextCache::~TextCache() {
    entries_.clear();
    // Fonts have to be closed before TTF_Quit() shuts the library down.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::Font(bool bold, int size) {
    auto key = std::make_pair(bold, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, size);
    if (!f && !reportedMissing_) {
        reportedMissing_ = true;
        engine::LogError(std::string("render: cannot open the font ") + (bold ? kBoldFont : kRegularFont) + ": " +
                         TTF_GetError());
    }
    // A failed open is stored as null as well, so later requests for it end at the lookup without
    // trying the disk again.
    fonts_[key] = f;
    return f;
}

std::shared_ptr<Image> TextCache::Get(const std::string& text, const TextStyle& style, int64_t frame) {
    if (text.empty() || !ttfReady_) return nullptr;
    int size = std::clamp(style.sizePx, 1, 512);
    int wrap = std::max(0, style.wrapWidthPx);
    // The text goes last, after the numeric fields, so colons or digits inside it cannot make two
    // different requests share a key.
    std::string key = std::to_string(size) + (style.bold ? "b" : "r") + std::to_string(static_cast<int>(style.align)) +
                      ":" + std::to_string(wrap) + ":" + text;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame;
        return it->second.image;
    }
    TTF_Font* font = Font(style.bold, size);
    if (!font) return nullptr;
    // Alignment is state of the font, which texts of other alignments share, so it is set before
    // each drawing.
    TTF_SetFontWrappedAlign(font, style.align == TextLineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : style.align == TextLineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap width of 0 breaks lines at newlines only.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrap));
    if (!s) {
        engine::LogError(std::string("render: cannot draw the text \"") + text + "\": " + TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    auto img = std::make_shared<Image>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may exceed w * 4 bytes, while the image is
    // tightly packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img->data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    img->name = text;
    img->MarkChanged();
    entries_[key] = Entry{img, frame};
    return img;
}

void TextCache::EndFrame(int64_t frame) {
    if (frame - lastPurge_ < 60) return;
    lastPurge_ = frame;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Sweeps are at least 60 frames apart, so an entry can outlast its 300 idle frames.
        // Holders of the shared image keep it alive after the erase.
        if (frame - it->second.lastUsed > kKeepFrames) it = entries_.erase(it);
        else ++it;
    }
}

}  // namespace render::detail
