// libFuzzer target: what the camera scanner reads. The first byte picks the input: a text drawn
// as a QR code the way the lobby draws its room code, or a grey picture (the next byte is its
// width). Whatever the reader finds goes on as the room code of a join request, through the
// server's reader of join bodies.
#include <qrencode.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdk/qr_decoder.h"
#include "server/request_parse.h"

namespace {

std::vector<render::Color32> Draw(const QRcode& code, int scale, int& side) {
    side = (code.width + 8) * scale;  // 4 modules of quiet zone on each side
    std::vector<render::Color32> pixels(size_t(side) * side, {255, 255, 255, 255});
    for (int y = 0; y < code.width; ++y)
        for (int x = 0; x < code.width; ++x) {
            if (!(code.data[y * code.width + x] & 1)) continue;
            for (int py = 0; py < scale; ++py)
                for (int px = 0; px < scale; ++px)
                    pixels[size_t((4 + y) * scale + py) * side + (4 + x) * scale + px] = {0, 0, 0, 255};
        }
    return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    sdk::QrDecoder reader;
    sdk::DecodeResult found;
    if (data[0] & 1) {
        std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        // Room codes are short; 64 bytes is past any the server takes and keeps the pictures small.
        if (text.size() > 64 || text.find('\0') != std::string::npos) return 0;
        QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        if (!code) return 0;
        int side = 0;
        auto pixels = Draw(*code, 1, side);  // one pixel a module reads, and costs the reader least
        QRcode_free(code);
        found = reader.Decode(pixels, side, side);
        if (!found.error.empty()) std::abort();  // a picture of the right size always reads
    } else {
        const int width = 1 + data[1] % 128;
        // At most 1024 pixels: room for the smallest QR code with its quiet zone, and cheap to scan.
        const int height = int(std::min(size - 2, size_t(1024)) / size_t(width));
        if (height == 0) return 0;
        std::vector<render::Color32> pixels(size_t(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i) {
            uint8_t g = data[2 + i];
            pixels[i] = {g, g, g, 255};
        }
        found = reader.Decode(pixels, width, height);
    }
    if (!found.text) return 0;
    // The lobby sends the scanned text as the room code; the server reads it back out of the body.
    const std::string body =
        nlohmann::json{{"code", *found.text}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)server::ParseJoinBody(body, server::Settings{});
    return 0;
}
