// What one player says about itself reaches the other's screens bounded: names of at most 61
// bytes, cut on a character boundary, without control characters; skins within the catalogue.
#include <gtest/gtest.h>

#include "assets/skins.h"
#include "coop/peer_input.h"

namespace {

// One row of the table: the name as received, the cleaned name expected from it, and a label that
// tells which row failed.
struct NameCase {
    const char* label;
    std::string in, out;
};

TEST(PeerInput, NamesAreCutOnACharacterBoundaryAndLoseTheirControlCharacters) {
    const std::string e = "\xC3\xA9";  // é, two bytes
    // Some literals are split because a hex escape takes in every hex digit after it: "\x7fB"
    // would be read as one number. In the split-character row, 60 letters and a two-byte é make 62
    // bytes; a cut at 61 would halve the é, so 60 remain. The row with 30 newlines shows that
    // control characters go before the length is measured.
    const std::vector<NameCase> cases = {
        {"plain", "Pingu", "Pingu"},
        {"escape, newline, tab", "Pin\x1b[2Jgu\n\tX", "Pin[2JguX"},
        {"DEL and C1", "A\x7f" "B\xC2\x85" "C", "ABC"},
        {"line separator", "A\xE2\x80\xA8" "B", "AB"},
        {"61 bytes kept", std::string(61, 'a'), std::string(61, 'a')},
        {"long cut to 61", std::string(2006, 'b'), std::string(61, 'b')},
        {"cut before a split character", std::string(60, 'c') + e, std::string(60, 'c')},
        {"controls do not count", std::string(30, '\n') + std::string(61, 'd'), std::string(61, 'd')},
        {"ill-formed bytes", "A\xFF" "B", "A\xEF\xBF\xBD" "B"},
        {"empty", "", ""},
    };
    for (const NameCase& c : cases) {
        const std::string got = CleanPlayerName(c.in);
        EXPECT_EQ(got, c.out) << c.label;
        EXPECT_LE(got.size(), 61u) << c.label;
    }
}

TEST(PeerInput, SkinsAreClampedToTheLogAndTheCatalogue) {
    // Inputs are 64-bit and results 32-bit. The row for kSkinCount, one past the last index, must
    // come back as kSkinCount - 1, and whatever lies below -1 becomes -1, the log.
    const std::pair<int64_t, int32_t> cases[] = {{0, 0},          {-1, -1},
                                                 {assets::kSkinCount - 1, assets::kSkinCount - 1},
                                                 {assets::kSkinCount, assets::kSkinCount - 1},
                                                 {-2, -1},        {INT32_MIN, -1},
                                                 {INT32_MAX, assets::kSkinCount - 1}};
    for (auto [in, out] : cases) EXPECT_EQ(ClampSkinIndex(in), out) << in;
}

}  // namespace
