/*
 * Encodes integers and text for network messages on top of Writer and Reader. Packed integers hold
 * their own byte count in the low bits of the first byte, so small values take few bytes. Text
 * travels as UTF-16 units behind a presence byte, or as a length and raw bytes for
 * FixedString64Bytes, and the UTF helpers replace ill-formed input by U+FFFD instead of failing.
 * Readers reject impossible counts or tags by marking the Reader failed, and they set their output
 * only on success.
 */
#include "platform/net/codec.h"

#include <cstring>
#include <vector>

namespace net {

// ---------------------------------------------------------------- packed integers

namespace {
int BytesFor(uint64_t v) {
    // Zero still takes one byte. Stopping at 8 also avoids a shift by 64 bits, which is undefined.
    int n = 1;
    while (n < 8 && (v >> (8 * n)) != 0) ++n;
    return n;
}
}  // namespace

void WritePackedU64(Writer& w, uint64_t v) {
    // Below 2^60 the shift by 4 loses no bits and the low four carry the byte count, 1 to 8. 300
    // becomes 4800, or 0x12C0, which needs 2 bytes, so 0x12C2 goes out as C2 12. Larger values
    // follow a 9 as eight plain bytes.
    if (v < (1ull << 60)) {
        uint64_t shifted = v << 4;
        int n = BytesFor(shifted);
        uint64_t word = shifted | static_cast<uint64_t>(n);
        for (int i = 0; i < n; ++i) w.WriteByte(static_cast<uint8_t>(word >> (8 * i)));
    } else {
        w.WriteByte(9);
        w.WriteU64(v);
    }
}

bool ReadPackedU64(Reader& r, uint64_t& v) {
    // Skip(1) cannot succeed here, so this returns false and leaves the reader failed.
    if (r.failed() || r.remaining() < 1) return r.Skip(1);  // marks the underflow
    // Only peeked at, because this byte also holds value bits and is read again with the rest. For
    // C2 12 the count is 2 and 0x12C2 >> 4 gives 300.
    uint8_t first = r.Rest()[0];
    int n = first & 0x0F;
    if (n == 9) {
        uint8_t tag;
        uint64_t raw;
        if (!r.ReadByte(tag) || !r.ReadU64(raw)) return false;
        v = raw;
        return true;
    }
    // The writer never produces a count of 0 or 10 to 15.
    if (n < 1 || n > 8) {
        r.Fail();
        return false;
    }
    uint8_t bytes[8];
    if (!r.ReadBytes(bytes, static_cast<size_t>(n))) return false;
    uint64_t word = 0;
    for (int i = 0; i < n; ++i) word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    v = word >> 4;
    return true;
}

void WritePackedI32(Writer& w, int32_t i) {
    uint32_t u = ZigZag32(i);
    // Same idea with a three-bit count, 1 to 4, and 5 as the tag for four plain bytes. A u of 100
    // becomes 800, or 0x320, and goes out as 22 03. The layout differs from the 64-bit one, so
    // these bytes must be read with ReadPackedI32.
    if (u < (1u << 29)) {
        uint32_t shifted = u << 3;
        int n = 1;
        while (n < 4 && (shifted >> (8 * n)) != 0) ++n;
        uint32_t word = shifted | static_cast<uint32_t>(n);
        for (int k = 0; k < n; ++k) w.WriteByte(static_cast<uint8_t>(word >> (8 * k)));
    } else {
        w.WriteByte(5);
        w.WriteU32(u);
    }
}

bool ReadPackedI32(Reader& r, int32_t& v) {
    if (r.failed() || r.remaining() < 1) return r.Skip(1);
    uint8_t first = r.Rest()[0];
    int n = first & 0x07;
    uint32_t u = 0;
    if (n == 5) {
        uint8_t tag;
        if (!r.ReadByte(tag) || !r.ReadU32(u)) return false;
    } else if (n >= 1 && n <= 4) {
        uint8_t bytes[4];
        if (!r.ReadBytes(bytes, static_cast<size_t>(n))) return false;
        uint32_t word = 0;
        for (int k = 0; k < n; ++k) word |= static_cast<uint32_t>(bytes[k]) << (8 * k);
        u = word >> 3;
    } else {
        r.Fail();
        return false;
    }
    v = UnZigZag32(u);
    return true;
}

void WritePackedI64(Writer& w, int64_t v) { WritePackedU64(w, ZigZag64(v)); }

bool ReadPackedI64(Reader& r, int64_t& v) {
    uint64_t u;
    if (!ReadPackedU64(r, u)) return false;
    v = UnZigZag64(u);
    return true;
}

bool ReadPackedU32(Reader& r, uint32_t& v) {
    uint64_t u;
    if (!ReadPackedU64(r, u)) return false;
    // The 64-bit reader accepts larger values, which the cast below would silently cut.
    if (u > UINT32_MAX) {
        r.Fail();
        return false;
    }
    v = static_cast<uint32_t>(u);
    return true;
}

bool ReadBoundedCount(Reader& r, uint64_t& count, size_t minItemBytes) {
    uint64_t n;
    if (!ReadPackedU64(r, n)) return false;
    // Dividing avoids the overflow that n * minItemBytes could have. With 100 bytes left and items
    // of at least 8, a count above 12 is refused before the caller makes room for it. A
    // minItemBytes of 0 turns the check off.
    if (minItemBytes > 0 && n > r.remaining() / minItemBytes) {
        r.Fail();
        return false;
    }
    count = n;
    return true;
}

// ---------------------------------------------------------------- UTF

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i]; ill-formed input yields U+FFFD and consumes its maximal valid prefix.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    // The caller must ensure i < s.size(). Each call moves i on by at least one byte, so loops
    // over the text end.
    uint8_t lead = b(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int len;
    char32_t cp;
    // Range of the second byte, narrowed below for some leads: E0 and F0 would otherwise allow
    // overlong forms, ED surrogates, and F4 values above U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        // Stray continuation bytes and leads that no valid sequence starts with are replaced one
        // at a time.
        ++i;
        return kReplacement;
    }
    ++i;
    for (int k = 1; k < len; ++k) {
        if (i >= s.size()) return kReplacement;
        uint8_t c = b(i);
        uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        // The offending byte is not consumed and starts the next call: E2 82 41 gives U+FFFD and
        // then 'A'.
        if (c < l || c > h) return kReplacement;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Must agree with the byte counts of AppendUtf8, since FixedString64Bytes checks its room with
// this.
size_t Utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// Code points of UTF-16 text; lone surrogates become U+FFFD.
template <class F>
void ForEachUtf16(std::u16string_view s, F&& f) {
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
            f(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            f(kReplacement);
        } else {
            f(u);
        }
    }
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // The reverse of the pair decoding above: U+1F600 leaves 0xF600, whose top bits give
            // D83D and low ten bits DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    ForEachUtf16(utf16, [&](char32_t cp) { AppendUtf8(out, cp); });
    return out;
}

// Well-formed text comes back unchanged. The result can be longer than the input, as U+FFFD takes
// three bytes.
std::string SanitizeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) AppendUtf8(out, DecodeUtf8(utf8, i));
    return out;
}

// ---------------------------------------------------------------- text

void WriteText(Writer& w, std::string_view utf8) {
    // An empty string is written as present with length 0, which stays distinct from
    // WriteNullText.
    std::u16string units = Utf8ToUtf16(utf8);
    WriteText16(w, &units);
}

void WriteNullText(Writer& w) { w.WriteByte(0); }

void WriteText16(Writer& w, const std::u16string* text) {
    if (!text) {
        w.WriteByte(0);
        return;
    }
    w.WriteByte(1);
    // Counts UTF-16 units, not bytes or characters. "hi" takes 9 bytes in all: the presence byte,
    // four for the length and two for each unit.
    w.WriteU32(static_cast<uint32_t>(text->size()));
    for (char16_t u : *text) w.WriteU16(static_cast<uint16_t>(u));
}

bool ReadText16(Reader& r, std::optional<std::u16string>& out) {
    uint8_t present;
    if (!r.ReadByte(present)) return false;
    if (present == 0) {
        out.reset();
        return true;
    }
    if (present != 1) {
        r.Fail();
        return false;
    }
    uint32_t count;
    if (!r.ReadU32(count)) return false;
    // Checked before the string is allocated, so a bad count cannot ask for more than the message
    // holds. It also means the ReadU16 calls below cannot fail.
    if (count > r.remaining() / 2) {
        r.Fail();
        return false;
    }
    std::u16string s(count, u'\0');
    for (uint32_t k = 0; k < count; ++k) {
        uint16_t u;
        r.ReadU16(u);
        s[k] = static_cast<char16_t>(u);
    }
    out = std::move(s);
    return true;
}

bool ReadText(Reader& r, std::optional<std::string>& out) {
    std::optional<std::u16string> units;
    if (!ReadText16(r, units)) return false;
    // Lone surrogates become U+FFFD here; callers that need the exact units use ReadText16.
    if (units) out = Utf16ToUtf8(*units);
    else out.reset();
    return true;
}

// ---------------------------------------------------------------- fixed text

FixedString64Bytes::FixedString64Bytes(std::string_view utf8) {
    size_t i = 0;
    std::string encoded;
    while (i < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, i);
        // Stops at the first code point that does not fit whole, so a character is never split and
        // later, shorter ones are not tried.
        if (length_ + Utf8Length(cp) > kCapacity) break;
        encoded.clear();
        AppendUtf8(encoded, cp);
        std::memcpy(bytes_.data() + length_, encoded.data(), encoded.size());
        length_ = static_cast<uint16_t>(length_ + encoded.size());
    }
}

FixedString64Bytes FixedString64Bytes::FromUtf16(std::u16string_view text) {
    return FixedString64Bytes(std::string_view(Utf16ToUtf8(text)));
}

FixedString64Bytes FixedString64Bytes::FromRawBytes(const uint8_t* bytes, size_t length) {
    FixedString64Bytes s;
    // Cuts by bytes and checks no UTF-8, unlike the constructor, so the stored bytes may end
    // inside a character.
    if (length > kCapacity) length = kCapacity;
    if (length) std::memcpy(s.bytes_.data(), bytes, length);
    s.length_ = static_cast<uint16_t>(length);
    return s;
}

bool FixedString64Bytes::operator==(const FixedString64Bytes& o) const {
    // Bytes past length_ take no part in the comparison.
    return length_ == o.length_ && std::memcmp(bytes_.data(), o.bytes_.data(), length_) == 0;
}

void WriteFixedString(Writer& w, const FixedString64Bytes& s) {
    w.WriteI32(static_cast<int32_t>(s.Length()));
    // Only the used bytes follow the length, without padding up to the capacity.
    w.WriteBytes(reinterpret_cast<const uint8_t*>(s.data()), s.Length());
}

bool ReadFixedString(Reader& r, FixedString64Bytes& s) {
    int32_t length;
    if (!r.ReadI32(length)) return false;
    // Must come before the read, because the local buffer holds just kCapacity bytes.
    if (length < 0 || static_cast<size_t>(length) > FixedString64Bytes::kCapacity) {
        r.Fail();
        return false;
    }
    uint8_t bytes[FixedString64Bytes::kCapacity];
    if (!r.ReadBytes(bytes, static_cast<size_t>(length))) return false;
    s = FixedString64Bytes::FromRawBytes(bytes, static_cast<size_t>(length));
    return true;
}

}  // namespace net
