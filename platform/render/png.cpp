/*
 * Moves images to and from files through SDL surfaces. Saving wraps the image's own pixels, writes
 * them under a temporary name and renames the result; loading converts whatever was decoded to
 * RGBA and copies it into a new image.
 */
#include "platform/render/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>
#include <system_error>

#include "platform/engine/log.h"

namespace render {

bool SavePng(const Image& image, const std::filesystem::path& path) {
    if (image.width() <= 0 || image.height() <= 0) {
        engine::LogError("SavePng: empty image for " + path.string());
        return false;
    }
    std::error_code ec;
    // An error here is not checked: if the folder is missing, the write below fails and reports
    // it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The surface borrows the image's memory without copying, so it must be freed before the image
    // goes. The const_cast is there because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.data()), image.width(), image.height(),
                                                        32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        engine::LogError(std::string("SavePng: ") + SDL_GetError());
        return false;
    }
    // Writing beside the target means the final name receives the file only after the encoder has
    // finished.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    int rc = IMG_SavePNG(s, tmp.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        engine::LogError("SavePng: cannot write " + path.string() + ": " + IMG_GetError());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // Logged before the remove call, which overwrites ec.
        engine::LogError("SavePng: cannot move the file into place at " + path.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::shared_ptr<Image> LoadPng(const std::filesystem::path& path) {
    SDL_Surface* s = IMG_Load(path.string().c_str());
    if (!s) {
        engine::LogError("LoadPng: cannot read " + path.string() + ": " + IMG_GetError());
        return nullptr;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, which is the layout Image
    // uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) {
        engine::LogError("LoadPng: cannot convert " + path.string() + ": " + SDL_GetError());
        return nullptr;
    }
    auto img = std::make_shared<Image>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img->data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    img->name = path.filename().string();
    img->MarkChanged();
    return img;
}

}  // namespace render
