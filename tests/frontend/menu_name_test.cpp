// The player name: the checks of a typed name in their order, the ban list, the save through
// the record, and the name panel's wiring.
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/frontend/menu_lab.h"

namespace menu_test {
namespace {

// Submits names through the real input field and button, then compares the record, the save file,
// the label and the panel. The fixture opens the panel before each test, and the parameterised
// tests add a ban list that must be in place before the menu starts. An accepted name has to reach
// all of those places and close the panel, while a refused one changes none of them. The file is
// parsed without exceptions, so a missing or broken file reads as an empty name and fails the
// comparison instead of ending the run.
std::string FileName(const DATA& data) {
    std::ifstream in(data.FilePath());
    auto j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.contains("namePlayer") ? j["namePlayer"].get<std::string>() : "";
}

class NamePanel : public MenuLab {
protected:
    void SetUp() override {
        Boot();
        data->SetName("Pingu");
        // The list is handed over inside the scene builder, so derived fixtures must fill `ban`
        // before this SetUp runs.
        OpenMenu([this] { pnm->banWords = ban; });
        pnm->ShowPanelChangeName();
        // Lets the fade finish, because PanelOpen accepts only an alpha of exactly 1.
        Run(0.25f);
    }
    // Types and clicks like a player, then runs 15 frames so that the notice or the closing fade
    // has settled before the checks.
    void Submit(const std::string& text) {
        input->setText(text);
        ASSERT_TRUE(ui::Click(pnm->btnChange->gameObject()));
        Run(0.25f);
    }
    bool PanelOpen() const {
        auto* g = pnm->panelChangeName.get();
        return g->alpha() == 1 && g->blocksRaycasts() && g->interactable();
    }
    std::vector<std::string> ban;
};

struct NameCase {
    const char* name;
    std::vector<std::string> banWords;
    const char* typed;
    const char* refusal;  // null: accepted
};
class NameRules : public NamePanel, public ::testing::WithParamInterface<NameCase> {
protected:
    // The order matters: the base SetUp copies the list into the manager, so a list set after it
    // would not be used.
    void SetUp() override {
        ban = GetParam().banWords;
        NamePanel::SetUp();
    }
};

TEST_P(NameRules, RefuseWithTheFirstFailingCheckOrSaveTheName) {
    const NameCase& c = GetParam();
    Submit(c.typed);
    if (c.refusal) {
        EXPECT_TRUE(NoticeShows(c.refusal)) << notice->txtDesc->text();
        EXPECT_EQ(data->GetPlayerName(), "Pingu");
        EXPECT_EQ(pnm->txtPlayerName->text(), "Pingu");
        // The panel stays open with what was typed.
        EXPECT_TRUE(PanelOpen());
        EXPECT_EQ(input->text(), c.typed);
    } else {
        EXPECT_FALSE(noticeGroup->blocksRaycasts()) << notice->txtDesc->text();
        EXPECT_EQ(data->GetPlayerName(), c.typed);
        // Read back from disk as well, since a name changed only in memory would pass the record
        // check above.
        EXPECT_EQ(FileName(*data), c.typed);
        EXPECT_EQ(pnm->txtPlayerName->text(), c.typed);
        EXPECT_FLOAT_EQ(pnm->panelChangeName->alpha(), 0);
        EXPECT_FALSE(pnm->panelChangeName->blocksRaycasts());
    }
}

const std::vector<std::string> kBad = {"bad"};

// The ban list applies only to names with something besides letters, digits and underscores:
// "badguy_99" passes while "bad guy" is refused. It is checked before the length, so the 16
// characters of "a bad name, long" give the ban text. Length counts UTF-16 units: ten two-byte
// letters are 10 and pass, six emoji are 12 and fail. "^x+y$" misses "xxxy!" because the "!"
// follows the y. The broken "(" is skipped, and "bad" after it still refuses "(bad)".
INSTANTIATE_TEST_SUITE_P(
    Names, NameRules,
    ::testing::Values(
        NameCase{"emptyWithoutBanList", {}, "", "Name cannot be empty!"},
        NameCase{"emptyWithBanList", kBad, "", "Name cannot be empty!"},
        NameCase{"blanksAreNotEmpty", {}, "   ", nullptr},
        NameCase{"tenCharacters", {}, "abcdefghij", nullptr},
        NameCase{"elevenCharacters", {}, "abcdefghijk", "Name cannot be more than 10 characters!"},
        NameCase{"tenNonAsciiCharacters", {}, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                 nullptr},
        // Six characters outside the basic plane are twelve UTF-16 units.
        NameCase{"sixEmojiAreTwelveUnits", {},
                 "\xf0\x9f\x90\xa7\xf0\x9f\x90\xa7\xf0\x9f\x90\xa7\xf0\x9f\x90\xa7\xf0\x9f\x90\xa7\xf0\x9f\x90\xa7",
                 "Name cannot be more than 10 characters!"},
        NameCase{"bannedWordInAPlainName", kBad, "badguy_99", nullptr},
        NameCase{"bannedWordWithABlank", kBad, "bad guy", "Cannot used this name!"},
        NameCase{"bannedWordIgnoringCaseWithPunctuation", kBad, "BAD!", "Cannot used this name!"},
        NameCase{"unbannedNameWithPunctuation", kBad, "good guy!", nullptr},
        NameCase{"bannedBeforeTooLong", kBad, "a bad name, long", "Cannot used this name!"},
        NameCase{"patternsAreRegularExpressions", {"^x+y$"}, "xxxy!", nullptr},
        NameCase{"patternMatchesAnywhere", {"b.d"}, "a-bid", "Cannot used this name!"},
        NameCase{"brokenPatternRefusesNothing", {"(", "bad"}, "(bad)", "Cannot used this name!"},
        NameCase{"brokenPatternAlone", {"("}, "(x)", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NamePanel, ABrokenPatternIsReported) {
    pnm->banWords = {"("};
    // The blank is needed: a plain name would pass without the ban patterns being tried, and
    // nothing would be logged.
    EXPECT_TRUE(pnm->IsNameValid("a b"));
    bool reported = false;
    for (const auto& l : logs)
        reported |= l.first == engine::LogLevel::Error && l.second.find("ban pattern \"(\"") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(NamePanel, OpenedThreeTimesASubmitSavesOnceAndTheSceneBindingsStay) {
    int sceneBinding = 0;
    pnm->btnChange->onClick.AddListener([&] { ++sceneBinding; });
    pnm->ShowPanelChangeName();
    pnm->ShowPanelChangeName();
    // The panel's own listener plus the one added above. Reopening must replace only its own, so
    // clearing the whole event would lose the scene's binding.
    EXPECT_EQ(pnm->btnChange->onClick.listenerCount(), 2);
    EXPECT_EQ(pnm->btnClose->onClick.listenerCount(), 1);
    // Each submit that passes closes the panel with a tap: a stacked wiring would tap again.
    input->setText("Frosty");
    // Taken just before the click, so that only taps caused by the submit are counted.
    int taps = Taps();
    ASSERT_TRUE(ui::Click(pnm->btnChange->gameObject()));
    EXPECT_EQ(Taps(), taps + 1);
    EXPECT_EQ(sceneBinding, 1);
    EXPECT_EQ(data->GetPlayerName(), "Frosty");
    EXPECT_EQ(FileName(*data), "Frosty");
}

// Text typed but not submitted is dropped: the record keeps "Pingu", and the hidden panel stops
// taking touches.
TEST_F(NamePanel, CloseHidesThePanelAndKeepsTheName) {
    input->setText("Other");
    ASSERT_TRUE(ui::Click(pnm->btnClose->gameObject()));
    Run(0.25f);
    EXPECT_FLOAT_EQ(pnm->panelChangeName->alpha(), 0);
    EXPECT_FALSE(pnm->panelChangeName->blocksRaycasts());
    EXPECT_FALSE(pnm->panelChangeName->interactable());
    EXPECT_EQ(data->GetPlayerName(), "Pingu");
}

}  // namespace
}  // namespace menu_test
