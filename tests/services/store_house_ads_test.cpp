// House adverts: the choice among active entries, the picture shown and the store page a tap opens.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/engine/engine.h"
#include "platform/sdk/share.h"
#include "platform/ui/button.h"
#include "platform/ui/click.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/SelfAdsSO.h"
#include "services/house_ads.h"

namespace {

using engine::GameObject;

// The pixels are the same for all names, but each call makes a new sprite object, so entries can
// still be told apart by pointer.
std::shared_ptr<render::Sprite> Picture(const std::string& name) {
    return render::Sprite::FromImage(render::Image::Create(4, 4, {255, 255, 255, 255}), {0.5f, 0.5f}, 100, name);
}

ManualAds Entry(const std::string& url, bool active) {
    ManualAds e;
    e.url = url;
    e.sprite = Picture(url);
    e.active = active;
    return e;
}

// A house-advert button laid out as the component expects: text first, image second.
struct HouseAdButton {
    GameObject* root;
    ui::Text* label;
    ui::Image* picture;
    RandomSelfAds* ads;
    // The text child is made before the icon, and the list is assigned before any frame runs. A
    // test has to step one frame before it reads the advert chosen.
    explicit HouseAdButton(std::shared_ptr<SelfAdsSO> list) {
        root = GameObject::Create("HouseAdButton");
        root->AddComponent<ui::Image>();
        root->AddComponent<ui::Button>();
        label = GameObject::Create("Text", &root->transform())->AddComponent<ui::Text>();
        label->setText("More games");
        picture = GameObject::Create("Icon", &root->transform())->AddComponent<ui::Image>();
        ads = root->AddComponent<RandomSelfAds>();
        ads->config = std::move(list);
    }
};

// The scope keeps this engine current for the whole test, which the object creation and the random
// draws rely on.
struct HouseAds : ::testing::Test {
    engine::Engine eng{engine::EngineConfig{{}, true, 7, nullptr}};
    engine::Engine::Scope scope{eng};
    std::vector<std::string> warnings;
    void SetUp() override {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            // Info lines are dropped, so a test can demand that the warning it expects is the sole
            // one.
            if (level != engine::LogLevel::Info) warnings.push_back(m);
        });
    }
    std::vector<std::string> Opened() { return eng.Service<sdk::UrlOpener>().opened(); }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(HouseAds, TheOnlyActiveEntryIsAlwaysShownAndATapOpensItsStorePage) {
    auto list = std::make_shared<SelfAdsSO>();
    list->ManualAds = {Entry("id=com.example.off1", false), Entry("id=com.example.on", true),
                       Entry("id=com.example.off2", false)};
    // Two of the three entries are inactive. Trying twenty seeds makes it very unlikely that a
    // choice ignoring the active mark would pass by luck.
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        ASSERT_TRUE(list->GetAds());
        EXPECT_EQ(list->GetAds()->url, "id=com.example.on") << seed;
    }

    HouseAdButton button(list);
    eng.Step(1.0 / 60);
    ASSERT_TRUE(button.ads->ads);
    EXPECT_EQ(button.ads->ads->url, "id=com.example.on");
    EXPECT_EQ(button.ads->img.get(), button.picture);
    EXPECT_EQ(button.ads->tmp.get(), button.label);
    // Index 1 is the active entry; the same sprite object must be on the button.
    EXPECT_EQ(button.picture->sprite(), list->ManualAds[1].sprite);
    EXPECT_EQ(button.label->text(), "More games");  // kept, not changed
    EXPECT_TRUE(Opened().empty());

    // Two taps must give two openings: the button is not used up by the first.
    ASSERT_TRUE(ui::Click(button.root));
    ASSERT_TRUE(ui::Click(button.root));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"market://details?id=com.example.on",
                                                  "market://details?id=com.example.on"}));
}

TEST_F(HouseAds, EveryActiveEntryCanBeChosenAndTheChoiceIsKeptWhileTheButtonLives) {
    auto list = std::make_shared<SelfAdsSO>();
    list->ManualAds = {Entry("id=a", true), Entry("id=b", false), Entry("id=c", true), Entry("id=d", true)};
    // An entry gets a key when it is first drawn, so the size of the map is the number of
    // different entries seen.
    std::map<std::string, int> drawn;
    for (int i = 0; i < 300; ++i) ++drawn[list->GetAds()->url];
    EXPECT_EQ(drawn.count("id=b"), 0u);
    ASSERT_EQ(drawn.size(), 3u);
    // With three equally likely entries the count has a standard deviation of about 8, so 60 lies
    // nearly five deviations below the expected 100. An even choice practically never fails here,
    // while a strongly skewed one does.
    for (const auto& [url, n] : drawn) EXPECT_GT(n, 60) << url;  // about 100 each

    HouseAdButton button(list);
    eng.Step(1.0 / 60);
    ASSERT_TRUE(button.ads->ads);
    // Copied before the extra draws below, so the address opened later is compared with the choice
    // made at the start.
    const std::string chosen = button.ads->ads->url;
    // Later draws of the shared generator do not change what this button shows or opens.
    for (int i = 0; i < 10; ++i) list->GetAds();
    eng.Step(1.0 / 60);
    ASSERT_TRUE(ui::Click(button.root));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"market://details?" + chosen}));
}

TEST_F(HouseAds, WithNoActiveEntryTheButtonHidesAndOpensNothing) {
    auto list = std::make_shared<SelfAdsSO>();
    list->ManualAds = {Entry("id=a", false)};
    // A list with nothing but inactive entries and, on the next line, an empty list must both give
    // null instead of drawing from zero candidates.
    EXPECT_FALSE(list->GetAds());
    EXPECT_FALSE(SelfAdsSO{}.GetAds());

    HouseAdButton button(list);
    eng.Step(1.0 / 60);
    EXPECT_FALSE(button.ads->ads);
    EXPECT_FALSE(button.root->activeSelf());
    // The component has added no click handler, so a click would have nothing to run even if the
    // button were shown again.
    EXPECT_EQ(button.root->GetComponent<ui::Button>()->onClick.listenerCount(), 0);
    EXPECT_TRUE(Opened().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "RandomSelfAds: no active house advert on HouseAdButton; the button is hidden");
}

TEST_F(HouseAds, TheGamesListIsOneSharedAssetOfActiveStoreEntriesWithPictures) {
    auto list = house_ads::Load(eng.resources());
    ASSERT_TRUE(list);
    // Compares pointers: a second load must return the same object, not an equal copy. The next
    // check demands that loading by path reaches that object as well.
    EXPECT_EQ(house_ads::Load(eng.resources()), list);
    EXPECT_EQ(eng.resources().Load<SelfAdsSO>(house_ads::kAssetPath), list);
    ASSERT_FALSE(list->ManualAds.empty());
    std::set<std::string> urls;
    for (const ManualAds& e : list->ManualAds) {
        EXPECT_EQ(e.url.rfind("id=", 0), 0u) << e.url;
        EXPECT_TRUE(e.sprite) << e.url;
        urls.insert(e.url);
    }
    // The set drops repeats, so equal sizes mean that no address is listed twice.
    EXPECT_EQ(urls.size(), list->ManualAds.size());
    // At least one entry must be active, or the button would hide itself in the game.
    ASSERT_TRUE(list->GetAds());
}

}  // namespace
