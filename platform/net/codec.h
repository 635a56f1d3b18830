// Wire codecs shared by the networking library and the game.
//
// Packed unsigned 64-bit integer (1 to 9 bytes):
//   v < 2^60: the value (v << 4) | n as its n lowest bytes, little-endian, where n (1..8) is the
//   fewest bytes that hold v << 4. Otherwise the byte 9, then the 8 bytes of v.
//   A reader takes n from the low 4 bits of the first byte; 0 and 10..15 are invalid.
// Packed signed 32-bit integer (1 to 5 bytes):
//   zigzag u = (i << 1) ^ (i >> 31); u < 2^29: (u << 3) | n in n bytes (1..4, the fewest that
//   hold u << 3); otherwise the byte 5, then the 4 bytes of u. Length values 0, 6, 7 are invalid.
// Packed signed 64-bit integer: 64-bit zigzag, then the packed unsigned form.
// Text: 1 presence byte (1 present, 0 null), then when present a 4-byte count of UTF-16 code
//   units and the units, little-endian. Our strings are UTF-8 and are converted both ways;
//   ill-formed input becomes U+FFFD, so the conversion never fails.
// Fixed 64-byte text (FixedString64Bytes): at most 61 bytes of UTF-8, sent as a 4-byte signed
//   length (0..61) followed by the bytes.
#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/net/buffer.h"

namespace net {

// ---- packed integers ----
void WritePackedU64(Writer& w, uint64_t v);
bool ReadPackedU64(Reader& r, uint64_t& v);
void WritePackedI32(Writer& w, int32_t v);
bool ReadPackedI32(Reader& r, int32_t& v);
void WritePackedI64(Writer& w, int64_t v);
bool ReadPackedI64(Reader& r, int64_t& v);
// A packed unsigned value that must fit 32 bits.
bool ReadPackedU32(Reader& r, uint32_t& v);
// A packed count of items each at least `minItemBytes` long; fails when the rest cannot hold them.
bool ReadBoundedCount(Reader& r, uint64_t& count, size_t minItemBytes = 1);

constexpr uint32_t ZigZag32(int32_t i) { return (static_cast<uint32_t>(i) << 1) ^ static_cast<uint32_t>(i >> 31); }
constexpr int32_t UnZigZag32(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u))); }
constexpr uint64_t ZigZag64(int64_t i) { return (static_cast<uint64_t>(i) << 1) ^ static_cast<uint64_t>(i >> 63); }
constexpr int64_t UnZigZag64(uint64_t u) { return static_cast<int64_t>((u >> 1) ^ (0ull - (u & 1ull))); }

// ---- UTF conversions (never fail; ill-formed input becomes U+FFFD) ----
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Well-formed UTF-8 with every ill-formed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view utf8);

// ---- text ----
// A present text, UTF-8 converted to UTF-16 on the wire.
void WriteText(Writer& w, std::string_view utf8);
// A null text (the presence byte 0).
void WriteNullText(Writer& w);
void WriteText16(Writer& w, const std::u16string* text);
// A text; null arrives as nullopt. The count is bounded by the bytes left.
bool ReadText(Reader& r, std::optional<std::string>& out);
bool ReadText16(Reader& r, std::optional<std::u16string>& out);

// ---- fixed 64-byte text ----
class FixedString64Bytes {
public:
    static constexpr size_t kCapacity = 61;  // bytes of UTF-8

    FixedString64Bytes() = default;
    // Keeps the longest prefix of whole characters that fits 61 bytes (ill-formed bytes become U+FFFD).
    FixedString64Bytes(std::string_view utf8);  // NOLINT: converting like the engine's text type
    FixedString64Bytes(const char* utf8) : FixedString64Bytes(std::string_view(utf8 ? utf8 : "")) {}
    FixedString64Bytes(const std::string& utf8) : FixedString64Bytes(std::string_view(utf8)) {}
    static FixedString64Bytes FromUtf16(std::u16string_view text);
    // Stores raw bytes as they came off the wire (length checked by the caller, at most 61).
    static FixedString64Bytes FromRawBytes(const uint8_t* bytes, size_t length);

    std::string ToString() const { return std::string(bytes_.data(), length_); }
    std::u16string ToUtf16() const { return Utf8ToUtf16(ToString()); }
    size_t Length() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    const char* data() const { return bytes_.data(); }
    // Byte-for-byte equality.
    bool operator==(const FixedString64Bytes& o) const;

private:
    uint16_t length_ = 0;
    std::array<char, 62> bytes_{};
};

void WriteFixedString(Writer& w, const FixedString64Bytes& s);
bool ReadFixedString(Reader& r, FixedString64Bytes& s);

// ---- a serializer that either writes or reads, for records with NetworkSerialize ----
// Values are raw fixed-size little-endian (bool 1 byte, ints and floats their width), a
// FixedString64Bytes is its length-prefixed form and a std::string is a text.
class BufferSerializer {
public:
    explicit BufferSerializer(Writer& w) : writer_(&w) {}
    explicit BufferSerializer(Reader& r) : reader_(&r) {}
    bool IsReader() const { return reader_ != nullptr; }
    bool IsWriter() const { return writer_ != nullptr; }
    Reader* GetReader() const { return reader_; }
    Writer* GetWriter() const { return writer_; }

    template <class T>
    void SerializeValue(T& v);

private:
    Writer* writer_ = nullptr;
    Reader* reader_ = nullptr;
};

template <class T>
concept NetworkSerializable = requires(T& t, BufferSerializer& s) { t.NetworkSerialize(s); };

// ---- Codec<T>: how a procedure argument or a replicated value travels ----
// bool 1 byte; int32 packed zigzag; uint32 and uint64 packed; int64 packed zigzag; float and
// double raw; enums as their underlying type; std::string as a text (null reads as "");
// FixedString64Bytes fixed text; records with NetworkSerialize through BufferSerializer.
template <class T, class = void>
struct Codec;

template <>
struct Codec<bool> {
    static void Write(Writer& w, bool v) { w.WriteBool(v); }
    static bool Read(Reader& r, bool& v) { return r.ReadBool(v); }
};
template <>
struct Codec<int32_t> {
    static void Write(Writer& w, int32_t v) { WritePackedI32(w, v); }
    static bool Read(Reader& r, int32_t& v) { return ReadPackedI32(r, v); }
};
template <>
struct Codec<uint32_t> {
    static void Write(Writer& w, uint32_t v) { WritePackedU64(w, v); }
    static bool Read(Reader& r, uint32_t& v) { return ReadPackedU32(r, v); }
};
template <>
struct Codec<int64_t> {
    static void Write(Writer& w, int64_t v) { WritePackedI64(w, v); }
    static bool Read(Reader& r, int64_t& v) { return ReadPackedI64(r, v); }
};
template <>
struct Codec<uint64_t> {
    static void Write(Writer& w, uint64_t v) { WritePackedU64(w, v); }
    static bool Read(Reader& r, uint64_t& v) { return ReadPackedU64(r, v); }
};
template <>
struct Codec<float> {
    static void Write(Writer& w, float v) { w.WriteF32(v); }
    static bool Read(Reader& r, float& v) { return r.ReadF32(v); }
};
template <>
struct Codec<double> {
    static void Write(Writer& w, double v) { w.WriteF64(v); }
    static bool Read(Reader& r, double& v) { return r.ReadF64(v); }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static void Write(Writer& w, E v) { Codec<U>::Write(w, static_cast<U>(v)); }
    static bool Read(Reader& r, E& v) {
        U u{};
        if (!Codec<U>::Read(r, u)) return false;
        v = static_cast<E>(u);
        return true;
    }
};
template <>
struct Codec<std::string> {
    static void Write(Writer& w, const std::string& v) { WriteText(w, v); }
    static bool Read(Reader& r, std::string& v) {
        std::optional<std::string> t;
        if (!ReadText(r, t)) return false;
        v = t ? std::move(*t) : std::string();
        return true;
    }
};
template <>
struct Codec<std::optional<std::string>> {
    static void Write(Writer& w, const std::optional<std::string>& v) {
        if (v) WriteText(w, *v);
        else WriteNullText(w);
    }
    static bool Read(Reader& r, std::optional<std::string>& v) { return ReadText(r, v); }
};
template <>
struct Codec<FixedString64Bytes> {
    static void Write(Writer& w, const FixedString64Bytes& v) { WriteFixedString(w, v); }
    static bool Read(Reader& r, FixedString64Bytes& v) { return ReadFixedString(r, v); }
};
template <NetworkSerializable T>
struct Codec<T, std::enable_if_t<!std::is_enum_v<T>>> {
    static void Write(Writer& w, const T& v) {
        BufferSerializer s(w);
        const_cast<T&>(v).NetworkSerialize(s);  // writing leaves the record as it is
    }
    static bool Read(Reader& r, T& v) {
        T tmp{};
        BufferSerializer s(r);
        tmp.NetworkSerialize(s);
        if (r.failed()) return false;
        v = std::move(tmp);
        return true;
    }
};

template <class T>
void Write(Writer& w, const T& v) { Codec<T>::Write(w, v); }
template <class T>
bool Read(Reader& r, T& v) { return Codec<T>::Read(r, v); }

// ---- BufferSerializer::SerializeValue ----
template <class T>
void BufferSerializer::SerializeValue(T& v) {
    if constexpr (std::is_same_v<T, FixedString64Bytes>) {
        if (writer_) WriteFixedString(*writer_, v);
        else ReadFixedString(*reader_, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (writer_) Codec<std::string>::Write(*writer_, v);
        else Codec<std::string>::Read(*reader_, v);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (writer_) writer_->WriteBool(v);
        else reader_->ReadBool(v);
    } else if constexpr (std::is_enum_v<T>) {
        auto u = static_cast<std::underlying_type_t<T>>(v);
        SerializeValue(u);
        if (reader_) v = static_cast<T>(u);
    } else if constexpr (std::is_floating_point_v<T>) {
        if constexpr (sizeof(T) == 4) {
            if (writer_) writer_->WriteF32(v);
            else reader_->ReadF32(v);
        } else {
            if (writer_) writer_->WriteF64(v);
            else reader_->ReadF64(v);
        }
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (sizeof(T) == 1) {
            if (writer_) writer_->WriteByte(static_cast<uint8_t>(v));
            else { uint8_t b = 0; if (reader_->ReadByte(b)) v = static_cast<T>(b); }
        } else if constexpr (sizeof(T) == 2) {
            if (writer_) writer_->WriteU16(static_cast<uint16_t>(v));
            else { uint16_t b = 0; if (reader_->ReadU16(b)) v = static_cast<T>(b); }
        } else if constexpr (sizeof(T) == 4) {
            if (writer_) writer_->WriteU32(static_cast<uint32_t>(v));
            else { uint32_t b = 0; if (reader_->ReadU32(b)) v = static_cast<T>(b); }
        } else {
            if (writer_) writer_->WriteU64(static_cast<uint64_t>(v));
            else { uint64_t b = 0; if (reader_->ReadU64(b)) v = static_cast<T>(b); }
        }
    } else {
        static_assert(NetworkSerializable<T>, "SerializeValue: unsupported type");
        v.NetworkSerialize(*this);
    }
}

}  // namespace net
