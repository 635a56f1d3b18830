// PNG files for images: frame captures, share pictures, camera stand-in frames.
#pragma once
#include <filesystem>
#include <memory>

#include "platform/render/image.h"

namespace render {

// Writes the image as PNG (parent folders made, written to a temporary name and renamed);
// false on failure (logged).
bool SavePng(const Image& image, const std::filesystem::path& path);
// Reads any format SDL_image knows into RGBA; null on failure (logged).
std::shared_ptr<Image> LoadPng(const std::filesystem::path& path);

}  // namespace render
