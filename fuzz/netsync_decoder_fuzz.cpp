// libFuzzer target: the transform message body decoder, over every wire layout.
#include <cstddef>
#include <cstdint>
#include <span>

#include "netsync/SyncMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // The first three bytes pick the layout the reader expects.
    uint32_t bits = static_cast<uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16));
    netsync::SyncWireFormat f;
    auto mode = [&](int shift) { return static_cast<SyncMode>((bits >> shift) & 7); };
    f.position = mode(0);
    f.rotation = mode(3);
    f.scale = mode(6);
    f.velocity = mode(9);
    f.angularVelocity = mode(12);
    f.positionCompressed = bits & (1u << 15);
    f.rotationCompressed = bits & (1u << 16);
    f.scaleCompressed = bits & (1u << 17);
    f.velocityCompressed = bits & (1u << 18);
    f.angularVelocityCompressed = bits & (1u << 19);
    f.ownerChangeByte = bits & (1u << 20);
    f.timeResetByte = bits & (1u << 21);
    auto body = netsync::DecodeSyncBody(std::span<const uint8_t>(data + 3, size - 3), f);
    if (body) (void)netsync::IsPlausibleSync(body->header, body->fields);
    return 0;
}
