/*
 * Wraps libsodium for random values, text encodings, comparison and player ids. The functions that
 * draw random bytes or hash call InitSecurity themselves, so they do not depend on the server
 * having started; the encoders, decoders and the comparison do not call it.
 */
#include "server/security.h"

#include <sodium.h>

namespace server {

// sodium_init returns 0 the first time and 1 when it is already initialised, so repeated calls
// still answer true.
bool InitSecurity() { return sodium_init() >= 0; }

std::vector<uint8_t> RandomBytes(size_t n) {
    InitSecurity();
    std::vector<uint8_t> v(n);
    if (n) randombytes_buf(v.data(), n);
    return v;
}

std::string RandomCode(size_t length) {
    InitSecurity();
    std::string s;
    s.reserve(length);
    for (size_t i = 0; i < length; ++i)
        s.push_back(kCodeAlphabet[randombytes_uniform(uint32_t(kCodeAlphabet.size()))]);
    return s;
}

std::string RandomToken(size_t bytes) { return ToBase64Url(RandomBytes(bytes)); }

std::string ToHex(std::span<const uint8_t> bytes) {
    // sodium_bin2hex also writes a closing NUL, hence the extra byte that pop_back removes: 16
    // input bytes need 33 and leave 32 digits.
    std::string s(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(s.data(), s.size(), bytes.data(), bytes.size());
    s.pop_back();
    return s;
}

std::optional<std::vector<uint8_t>> FromHex(std::string_view text) {
    if (text.size() % 2) return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return std::nullopt;
    std::vector<uint8_t> v(text.size() / 2);
    size_t len = 0;
    if (sodium_hex2bin(v.data(), v.size(), text.data(), text.size(), nullptr, &len, nullptr) != 0 ||
        len != v.size())
        return std::nullopt;
    return v;
}

std::string ToBase64Url(std::span<const uint8_t> bytes) {
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string s(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(s.data(), s.size(), bytes.data(), bytes.size(), variant);
    s.resize(std::char_traits<char>::length(s.c_str()));
    return s;
}

std::optional<std::vector<uint8_t>> FromBase64Url(std::string_view text) {
    // The size is an upper bound: 32 characters reserve 25 bytes and decode to 24, and resize cuts
    // the rest. Because `end` is passed, libsodium stops at a foreign character without failing,
    // so comparing it with the end of the text is what rejects a partly decoded input.
    std::vector<uint8_t> v(text.size() * 3 / 4 + 1);
    size_t len = 0;
    const char* end = nullptr;
    if (sodium_base642bin(v.data(), v.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    v.resize(len);
    return v;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string PlayerIdForDeviceSecret(std::string_view deviceSecret) {
    InitSecurity();
    // The label is part of the hashed input: changing it, or the 16-byte output size, gives every
    // device secret a different player id.
    static constexpr std::string_view kLabel = "snowvault-player-id-v1:";
    std::string msg(kLabel);
    msg.append(deviceSecret);
    std::array<uint8_t, 16> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const uint8_t*>(msg.data()), msg.size(),
                       nullptr, 0);
    return ToHex(out);
}

}  // namespace server
