// libFuzzer target: every decoder that reads bytes off the wire must stay inside its input.
#include <cstddef>
#include <cstdint>

#include "platform/net/buffer.h"
#include "platform/net/codec.h"
#include "platform/net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::DecodePacketShape(data, size);

    // The first byte picks a mixture of field reads; each read stops at the first failure.
    if (size == 0) return 0;
    net::Reader r(data + 1, size - 1);
    uint8_t plan = data[0];
    for (int step = 0; step < 16 && !r.AtEnd(); ++step) {
        bool ok = true;
        switch ((plan + step) % 6) {
            case 0: { uint64_t v; ok = net::ReadPackedU64(r, v); break; }
            case 1: { int32_t v; ok = net::ReadPackedI32(r, v); break; }
            case 2: { std::optional<std::string> t; ok = net::ReadText(r, t); break; }
            case 3: { net::FixedString64Bytes s; ok = net::ReadFixedString(r, s); break; }
            case 4: { uint64_t n; ok = net::ReadBoundedCount(r, n); break; }
            case 5: { std::optional<std::u16string> t; ok = net::ReadText16(r, t); break; }
        }
        if (!ok) break;
    }
    return 0;
}
