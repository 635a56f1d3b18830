// The wire codecs against hand-made byte vectors.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/net/codec.h"

using net::Reader;
using net::Writer;
using Bytes = std::vector<uint8_t>;

namespace {

// Copies the written bytes out so that they can be compared with a literal list.
Bytes Of(const Writer& w) { return Bytes(w.data(), w.data() + w.size()); }

struct U64Case {
    uint64_t value;
    Bytes bytes;
};

// The low four bits of the first byte give the total length, and the high four hold the lowest
// bits of the value. The rest follows with the low byte first: 16 becomes 16 * 16 + 2 = 0x0102,
// sent as 02 01. This holds up to 60 bits in eight bytes. Beyond that the first byte is just 09
// and the full eight bytes follow.
TEST(PackedU64, EncodesAndDecodesTheHandMadeVectors) {
    const std::vector<U64Case> cases = {
        {0, {0x01}},
        {5, {0x51}},  // a one-byte network object id
        {15, {0xF1}},
        {16, {0x02, 0x01}},
        {4095, {0xF2, 0xFF}},
        {4096, {0x03, 0x00, 0x01}},
        {(1ull << 60) - 1, {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1ull << 60, {0x09, 0, 0, 0, 0, 0, 0, 0, 0x10}},
        {UINT64_MAX, {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        Writer w;
        net::WritePackedU64(w, c.value);
        EXPECT_EQ(Of(w), c.bytes) << c.value;
        // Decodes the hand-made bytes and not the writer's output, so matching mistakes in the two
        // directions cannot hide each other.
        Reader r(c.bytes.data(), c.bytes.size());
        uint64_t back = 0;
        EXPECT_TRUE(net::ReadPackedU64(r, back)) << c.value;
        EXPECT_EQ(back, c.value);
        EXPECT_TRUE(r.AtEnd());
    }
}

// Valid lengths run from 1 to 9. The 0x0A case carries more than the ten bytes it announces, so it
// must be refused for its length alone, not for missing data.
TEST(PackedU64, RefusesInvalidLengthNibblesAndShortInput) {
    const std::vector<Bytes> bad = {
        {},
        {0x00},
        {0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x02},                 // says two bytes, has one
        {0x09, 1, 2, 3},        // says nine, has four
        {0x08, 0, 0, 0, 0, 0},  // says eight, has six
    };
    for (const auto& b : bad) {
        Reader r(b.data(), b.size());
        // An arbitrary starting value, there to show that a failed read writes nothing.
        uint64_t v = 77;
        EXPECT_FALSE(net::ReadPackedU64(r, v));
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(v, 77u) << "the output stays untouched";
    }
}

struct I32Case {
    int32_t value;
    Bytes bytes;
};

// Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so small negatives stay short. The length then takes
// three bits, not four: 1 becomes 2, and 2 * 8 + 1 = 17 = 0x11. Values whose zigzag form needs
// more than 29 bits use 05 and four full bytes, which is why -(1 << 28) takes four bytes and 1 <<
// 28 takes five.
TEST(PackedI32, ZigzagsThenPacksLikeTheHandMadeVectors) {
    const std::vector<I32Case> cases = {
        {0, {0x01}},
        {-1, {0x09}},  // a sync index of -1
        {1, {0x11}},
        {15, {0xF1}},
        {16, {0x02, 0x01}},
        {-(1 << 28), {0xFC, 0xFF, 0xFF, 0xFF}},
        {1 << 28, {0x05, 0x00, 0x00, 0x00, 0x20}},
        {INT32_MAX, {0x05, 0xFE, 0xFF, 0xFF, 0xFF}},
        {INT32_MIN, {0x05, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        Writer w;
        net::WritePackedI32(w, c.value);
        EXPECT_EQ(Of(w), c.bytes) << c.value;
        Reader r(c.bytes.data(), c.bytes.size());
        int32_t back = 0;
        EXPECT_TRUE(net::ReadPackedI32(r, back)) << c.value;
        EXPECT_EQ(back, c.value);
        EXPECT_TRUE(r.AtEnd());
    }
}

// Lengths 0, 6 and 7 are outside the range of 1 to 5. The last two come with all the bytes they
// announce, so the length itself is what gets refused.
TEST(PackedI32, RefusesInvalidLengthsAndShortInput) {
    const std::vector<Bytes> bad = {{}, {0x00}, {0x06, 0, 0, 0, 0, 0}, {0x07, 0, 0, 0, 0, 0, 0}, {0x03, 0x00}, {0x05, 1, 2}};
    for (const auto& b : bad) {
        Reader r(b.data(), b.size());
        int32_t v = 77;
        EXPECT_FALSE(net::ReadPackedI32(r, v));
        EXPECT_EQ(v, 77);
    }
}

// Checks only that writer and reader agree, not the byte layout. The two limits matter because
// their zigzag forms use all 64 bits.
TEST(PackedI64, RoundTripsTheExtremes) {
    for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{1}, INT64_MIN, INT64_MAX, int64_t{-123456789012}}) {
        Writer w;
        net::WritePackedI64(w, v);
        Reader r(w);
        int64_t back = 0;
        ASSERT_TRUE(net::ReadPackedI64(r, back));
        EXPECT_EQ(back, v);
    }
}

struct TextCase {
    const char* name;
    std::string utf8;
    Bytes bytes;
};

// The count is in 16-bit units, neither UTF-8 bytes nor characters. The two-byte letter is one
// unit, E9 00, while the four-byte character becomes two, D83D and DE00, each sent low byte first.
TEST(Text, IsAPresenceByteACountOf16BitUnitsAndTheUnits) {
    const std::vector<TextCase> cases = {
        {"empty", "", {0x01, 0, 0, 0, 0}},
        {"ascii", "Hi", {0x01, 0x02, 0, 0, 0, 'H', 0, 'i', 0}},
        {"latin", "\xC3\xA9", {0x01, 0x01, 0, 0, 0, 0xE9, 0x00}},
        {"astral", "\xF0\x9F\x98\x80", {0x01, 0x02, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},  // a surrogate pair
    };
    for (const auto& c : cases) {
        Writer w;
        net::WriteText(w, c.utf8);
        EXPECT_EQ(Of(w), c.bytes) << c.name;
        Reader r(c.bytes.data(), c.bytes.size());
        std::optional<std::string> back;
        ASSERT_TRUE(net::ReadText(r, back)) << c.name;
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.utf8) << c.name;
        EXPECT_TRUE(r.AtEnd());
    }
}

// Null and empty stay distinct: null is the single byte 00, while empty text takes five bytes. The
// target starts as "x" to show that reading null clears it.
TEST(Text, NullIsOneZeroByteAndReadsAsNothing) {
    Writer w;
    net::WriteNullText(w);
    EXPECT_EQ(Of(w), Bytes{0x00});
    Reader r(w);
    std::optional<std::string> back = "x";
    ASSERT_TRUE(net::ReadText(r, back));
    EXPECT_FALSE(back.has_value());
}

// The count has to be checked against the bytes that remain: 0x7FFFFFFF units would need almost 4
// GB, yet nothing follows them.
TEST(Text, RefusesCountsPastTheEndAndBadPresenceBytes) {
    const std::vector<Bytes> bad = {
        {0x01, 0x03, 0, 0, 0, 'a', 0, 'b', 0},  // three units announced, two there
        {0x01, 0xFF, 0xFF, 0xFF, 0x7F},        // a huge count
        {0x02, 0, 0, 0, 0},                    // presence must be 0 or 1
        {0x01, 0x00, 0x00},                    // count cut short
    };
    for (const auto& b : bad) {
        Reader r(b.data(), b.size());
        std::optional<std::string> back;
        EXPECT_FALSE(net::ReadText(r, back));
        EXPECT_TRUE(r.failed());
    }
}

// EF BF BD is the UTF-8 form of the replacement character. A cut but well-begun sequence gives one
// of them, while an encoded surrogate gives one for each of its three bytes. The literals are
// split before "b" because b is a hex digit and would otherwise be taken into the escape.
TEST(Text, IllFormedInputBecomesTheReplacementCharacter) {
    EXPECT_EQ(net::Utf16ToUtf8(std::u16string{u'a', static_cast<char16_t>(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(net::SanitizeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(net::SanitizeUtf8("\xE2\x82"), "\xEF\xBF\xBD");  // a cut three-byte sequence
    EXPECT_EQ(net::SanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // an encoded surrogate
}

// Unlike Text, there is no presence byte and the length counts UTF-8 bytes: "Bob" takes 4 + 3 = 7.
TEST(FixedString64Bytes, SendsAFourByteLengthThenTheBytes) {
    Writer w;
    net::WriteFixedString(w, net::FixedString64Bytes("Bob"));
    EXPECT_EQ(Of(w), (Bytes{0x03, 0, 0, 0, 'B', 'o', 'b'}));
    Reader r(w);
    net::FixedString64Bytes back;
    ASSERT_TRUE(net::ReadFixedString(r, back));
    EXPECT_EQ(back.ToString(), "Bob");
}

struct CutCase {
    const char* name;
    std::string in;
    std::string stored;
};

// A character that would pass byte 61 is dropped whole: 60 + 2 = 62 leaves 60, and 58 + 4 = 62
// leaves 58, but 57 + 4 = 61 fits. Replacing a bad byte makes the text longer, from three bytes to
// five in the last case.
TEST(FixedString64Bytes, KeepsAtMost61BytesCutAfterTheLastWholeCharacter) {
    const std::string a60(60, 'a'), a61(61, 'a');
    const std::vector<CutCase> cases = {
        {"fits exactly", a61, a61},
        {"one byte too long", a61 + "b", a61},
        {"a two-byte character does not fit", a60 + "\xC3\xA9", a60},
        {"a four-byte character is never split", std::string(58, 'a') + "\xF0\x9F\x98\x80", std::string(58, 'a')},
        {"a four-byte character that fits", std::string(57, 'a') + "\xF0\x9F\x98\x80", std::string(57, 'a') + "\xF0\x9F\x98\x80"},
        {"ill-formed bytes are replaced", "x\xFFy", "x\xEF\xBF\xBDy"},
    };
    for (const auto& c : cases) {
        net::FixedString64Bytes s(c.in);
        EXPECT_EQ(s.ToString(), c.stored) << c.name;
        EXPECT_LE(s.Length(), 61u);
    }
    // Three letters of two bytes and one of a single byte make seven. The escapes on the right
    // spell out the expected UTF-8 bytes.
    EXPECT_EQ(net::FixedString64Bytes::FromUtf16(u"Żółw").ToString(), "\xC5\xBB\xC3\xB3\xC5\x82w");
}

// The length must be checked before the body is read, and a refused read leaves the old text in
// place.
TEST(FixedString64Bytes, RefusesLengthsOutsideZeroTo61AndShortBodies) {
    const std::vector<Bytes> bad = {
        {62, 0, 0, 0},                    // one past the capacity
        {0xFF, 0xFF, 0xFF, 0xFF},         // -1
        {0x05, 0, 0, 0, 'a', 'b', 'c'},   // five announced, three there
        {0x01, 0x00},                     // length cut short
    };
    for (const auto& b : bad) {
        Reader r(b.data(), b.size());
        net::FixedString64Bytes s("keep");
        EXPECT_FALSE(net::ReadFixedString(r, s));
        EXPECT_EQ(s.ToString(), "keep");
    }
}

// "ab" against "abc" shows that a common prefix is not enough, and a default string equals an
// empty one.
TEST(FixedString64Bytes, EqualityIsByteForByte) {
    EXPECT_EQ(net::FixedString64Bytes("abc"), net::FixedString64Bytes("abc"));
    EXPECT_NE(net::FixedString64Bytes("abc"), net::FixedString64Bytes("abd"));
    EXPECT_NE(net::FixedString64Bytes("abc"), net::FixedString64Bytes("ab"));
    EXPECT_EQ(net::FixedString64Bytes(), net::FixedString64Bytes(""));
}

// A roster record laid out like the game's: u64 client id, i32 skin, two fixed texts.
struct Record {
    uint64_t clientId = 0;
    int32_t skinId = 0;
    net::FixedString64Bytes playerName;
    net::FixedString64Bytes playerId;
    bool operator==(const Record&) const = default;
    // One function serves both writing and reading, so the two directions cannot get out of step
    // in field order.
    void NetworkSerialize(net::BufferSerializer& s) {
        s.SerializeValue(clientId);
        s.SerializeValue(skinId);
        s.SerializeValue(playerName);
        s.SerializeValue(playerId);
    }
};

// Inside a record, numbers have fixed widths and are not packed: the id 2 fills eight bytes and -1
// fills four. With 4 + 2 for the name and 4 for the empty id, the record takes 22 bytes.
TEST(BufferSerializer, WritesARecordInItsFixedWireOrder) {
    Record rec{2, -1, "Al", ""};
    Writer w;
    net::Write(w, rec);
    const Bytes expected = {2, 0, 0, 0, 0, 0, 0, 0,  // client id, 8 bytes
                            0xFF, 0xFF, 0xFF, 0xFF,  // skin -1, 4 bytes
                            2, 0, 0, 0, 'A', 'l',    // name
                            0, 0, 0, 0};             // empty id
    EXPECT_EQ(Of(w), expected);
    Reader r(w);
    Record back;
    ASSERT_TRUE(net::Read(r, back));
    EXPECT_EQ(back, rec);
}

// The id and skin read correctly before the name announces nine bytes and finds one. The target
// must still keep all its old fields, not a mix of old and new.
TEST(BufferSerializer, AShortRecordFailsAndLeavesTheTargetAlone) {
    const Bytes cut = {2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 'A'};
    Reader r(cut.data(), cut.size());
    Record target{7, 7, "seven", "7"};
    EXPECT_FALSE(net::Read(r, target));
    EXPECT_EQ(target, (Record{7, 7, "seven", "7"}));
}

// Failure is sticky: the four-byte read fails on three bytes, and then even a one-byte read is
// refused. A caller can therefore make several reads and check once at the end.
TEST(Reader, NeverReadsPastItsEndAndStaysFailed) {
    const Bytes three = {1, 2, 3};
    Reader r(three.data(), three.size());
    uint32_t v = 9;
    EXPECT_FALSE(r.ReadU32(v));
    EXPECT_EQ(v, 9u);
    EXPECT_TRUE(r.failed());
    uint8_t b = 0;
    EXPECT_FALSE(r.ReadByte(b)) << "a failed reader fails every later read";
    Reader ok(three.data(), three.size());
    // Asking for five bytes out of three fails both the new reader and the one it was cut from.
    Reader sub = ok.Sub(5);
    EXPECT_TRUE(sub.failed());
    EXPECT_TRUE(ok.failed());
}

// Filling the cap exactly is not an overflow; the fifth byte is, and it is not stored, so the size
// stays at 4. Clear resets the flag, and the writer can be used again.
TEST(Writer, ACappedWriterRefusesWhatPassesItsCap) {
    Writer w(4);
    w.WriteU32(0xAABBCCDD);
    EXPECT_FALSE(w.overflowed());
    w.WriteByte(1);
    EXPECT_TRUE(w.overflowed());
    EXPECT_EQ(w.size(), 4u);
    w.Clear();
    EXPECT_FALSE(w.overflowed());
}

// Loose values are packed, unlike the fields of a record: 1 gives 11 and 5 gives 51. The enum goes
// out as its signed base type, so -1 gives 09, and the string takes the Text form with its
// presence byte.
TEST(Codec, ArgumentsUseThePackedForms) {
    enum class Mood : int32_t { Calm = 0, Angry = -1 };
    Writer w;
    net::Write(w, int32_t{1});
    net::Write(w, uint64_t{5});
    net::Write(w, true);
    net::Write(w, Mood::Angry);
    net::Write(w, std::string("A"));
    EXPECT_EQ(Of(w), (Bytes{0x11, 0x51, 0x01, 0x09, 0x01, 0x01, 0, 0, 0, 'A', 0}));
}

}  // namespace
