// The room-code rule shared by the server and the join screen: trimmed, upper-cased, only the
// code alphabet, only the lengths the server hands out.
#include <gtest/gtest.h>

#include "platform/online/room_code.h"

namespace {

struct CodeCase {
    const char* text;
    const char* code;  // nullptr: not a possible room code
};

TEST(RoomCode, OnlyTextThatCanBeARoomCodeIsAccepted) {
    const CodeCase cases[] = {
        {"ABCDEF", "ABCDEF"},     {" abcdef\t", "ABCDEF"}, {"\nXYZ234\r\n", "XYZ234"}, {"ABCDEFGH", "ABCDEFGH"},
        {"abc", nullptr},         {"ABCDE", nullptr},      {"ABCDEFGHJ", nullptr},     {"ABCDEFGHJKLMN", nullptr},
        {"O0O0O0", nullptr},      {"IIIIII", nullptr},     {"111111", nullptr},        {"ABC DEF", nullptr},
        {"ABCDE\xC3\x89", nullptr}, {"", nullptr},         {"      ", nullptr},        {"ABCDEF\x1b", nullptr},
    };
    for (const CodeCase& c : cases) {
        std::optional<std::string> got = online::NormalizeRoomCode(c.text);
        if (c.code)
            EXPECT_EQ(got, std::optional<std::string>(c.code)) << '"' << c.text << '"';
        else
            EXPECT_EQ(got, std::nullopt) << '"' << c.text << '"';
    }
}

}  // namespace
