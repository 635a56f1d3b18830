/*
 * Turns a colour picture into a grey buffer, has zbar scan it and returns the text of the first
 * symbol that carries data. Both public overloads end in the private Decode, which checks the size
 * before it allocates or reads.
 */
#include "platform/sdk/qr_decoder.h"

#include <zbar.h>

#include <cstdint>

namespace sdk {

// zbar.h puts its C interface in namespace zbar when read as C++.
using namespace zbar;

namespace {
// Bounds the pixel count to 16384 * 16384 = 268435456, which also fits a 32-bit size_t.
constexpr int kMaxSide = 16384;

// Releases what zbar made, whatever way Decode leaves.
struct ZbarScan {
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_t* image = zbar_image_create();
    ~ZbarScan() {
        if (image) zbar_image_destroy(image);
        if (scanner) zbar_image_scanner_destroy(scanner);
    }
};
}  // namespace

DecodeResult QrDecoder::Decode(const std::vector<render::Color32>& pixels, int width,
                               int height) const {
    return Decode(pixels.data(), pixels.size(), width, height);
}

DecodeResult QrDecoder::Decode(const render::Image& image) const {
    // Four bytes make one pixel, so the cast relies on Color32 matching the image's byte layout.
    return Decode(reinterpret_cast<const render::Color32*>(image.data()), image.byteSize() / 4,
                  image.width(), image.height());
}

DecodeResult QrDecoder::Decode(const render::Color32* pixels, size_t count, int width,
                               int height) const {
    DecodeResult out;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        out.error = "cannot read a picture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels";
        return out;
    }
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!pixels || count != needed) {
        out.error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " needs " + std::to_string(needed) + " pixels, got " + std::to_string(count);
        return out;
    }
    // zbar reads grey levels; a pixel's colour is laid over white by its alpha.
    std::vector<uint8_t> grey(needed);
    for (size_t i = 0; i < needed; ++i) {
        const render::Color32 c = pixels[i];
        // The weights add up to 1000, so white stays 255.
        const unsigned luma = (299u * c.r + 587u * c.g + 114u * c.b) / 1000u;
        // Black at alpha 128 gives (0 + 255 * 127) / 255 = 127; alpha 0 gives 255 for any colour.
        grey[i] = static_cast<uint8_t>((luma * c.a + 255u * (255u - c.a)) / 255u);
    }
    // Declared after grey so that it is destroyed first: the zbar image points into grey's buffer
    // and, with a null cleanup handler, does not own it.
    ZbarScan scan;
    if (!scan.scanner || !scan.image) {
        out.error = "the barcode reader could not be made";
        return out;
    }
    zbar_image_set_format(scan.image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(scan.image, static_cast<unsigned>(width), static_cast<unsigned>(height));
    zbar_image_set_data(scan.image, grey.data(), grey.size(), nullptr);
    const int found = zbar_scan_image(scan.scanner, scan.image);
    if (found < 0) {
        out.error = "the barcode reader failed on the picture";
        return out;
    }
    // With no symbol the loop is skipped, leaving both text and error empty.
    for (const zbar_symbol_t* s = zbar_image_first_symbol(scan.image); s; s = zbar_symbol_next(s)) {
        const char* data = zbar_symbol_get_data(s);
        if (!data) continue;
        out.text = std::string(data, zbar_symbol_get_data_length(s));
        break;
    }
    return out;
}

}  // namespace sdk
