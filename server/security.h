// Randomness, encodings and constant-time comparison, all on libsodium.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/online/room_code.h"

namespace server {

using online::kCodeAlphabet;

// Initialises libsodium once; false (the caller logs) when it cannot.
bool InitSecurity();
// `n` bytes from the system's CSPRNG.
std::vector<uint8_t> RandomBytes(size_t n);
template <size_t N>
std::array<uint8_t, N> RandomArray() {
    std::array<uint8_t, N> a{};
    auto v = RandomBytes(N);
    for (size_t i = 0; i < N; ++i) a[i] = v[i];
    return a;
}
// A random code of `length` symbols of kCodeAlphabet (uniform, no modulo bias).
std::string RandomCode(size_t length);
// A random text of `bytes` random bytes in unpadded base64url.
std::string RandomToken(size_t bytes);

// Lower-case hex and unpadded base64url; the decoders answer nullopt for malformed text.
std::string ToHex(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> FromHex(std::string_view text);
std::string ToBase64Url(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> FromBase64Url(std::string_view text);

// Equality of two texts in time that depends only on their lengths.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

// The stable player id of a device secret: a keyless hash, so the id reveals nothing of the
// secret and survives server restarts. 32 lower-case hex digits.
std::string PlayerIdForDeviceSecret(std::string_view deviceSecret);

}  // namespace server
