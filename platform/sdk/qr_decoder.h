// Barcode reader over zbar: finds a QR code (or another symbology zbar reads with its default
// settings) in a picture and answers its text. Each reader is independent; any thread.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace sdk {

struct DecodeResult {
    std::optional<std::string> text;  // the first code's text; none when the picture holds no code
    std::string error;                // non-empty when the picture could not be read at all
};

class QrDecoder {
  public:
    // Reads `pixels` (RGBA, width * height of them, rows top down; transparent pixels count as
    // white paper). A size that does not match the pixels, or one beyond 16384, is an error.
    DecodeResult Decode(const std::vector<render::Color32>& pixels, int width, int height) const;
    DecodeResult Decode(const render::Image& image) const;

  private:
    DecodeResult Decode(const render::Color32* pixels, size_t count, int width, int height) const;
};

}  // namespace sdk
