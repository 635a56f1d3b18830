// The store offers and the house advert inside the whole game: the VIP panel's buttons of the
// boot scene, the purchase dialog clicked as a headless script clicks, the restore at the next
// launch, and the game-over panel's house advert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/SceneSetting.h"
#include "platform/sdk/share.h"
#include "platform/sdk/store.h"
#include "platform/sdk/store_dialog.h"
#include "platform/ui/click.h"
#include "platform/ui/image.h"
#include "services/house_ads.h"

namespace {

using engine::GameObject;

// Boots the whole game headless and keeps its log for counting. Members are destroyed in reverse
// order, so the sink handle goes first, then the game, then the lines. The sink holds `this`, so
// an instance has to stay where it was built.
struct Launch {
    std::vector<std::string> logs;
    std::unique_ptr<app::Game> game;
    explicit Launch(const std::filesystem::path& dir) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.seed = 5;
        game = std::make_unique<app::Game>(o);
        // Attached before Start, so lines written while the game boots are counted too, such as
        // the one about purchasing being initialised.
        logSink_ = game->engine().AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        EXPECT_TRUE(game->Start());
        // 300 steps of 1/60 s are five seconds of game time.
        Frames(300);  // logo, then the menu
    }
    engine::Engine& eng() { return game->engine(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng().Step(1.0 / 60);
    }
    // Returns false both when no object of that name is found and when the click is refused. Three
    // frames run in either case, so the effects of a click have happened before the caller checks
    // them.
    bool Click(const std::string& name) {
        engine::Engine::Scope scope(eng());
        GameObject* go = GameObject::Find(name);
        bool clicked = go && ui::Click(go);
        Frames(3);
        return clicked;
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(logs.begin(), logs.end(), line)); }
    // Reads the file anew on each call, so it shows what was written and not what memory holds. A
    // missing file gives empty text, on which the parser throws and the test fails.
    bool SavedPurchaseFlag() const {
        std::ifstream in(game->engine().dataDir() / "fdl");
        return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {})).at("purchase").get<bool>();
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

struct StoreInGame : ::testing::Test {
    // The process id and the test name keep runs going on at the same time out of each other's
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-store-game-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(StoreInGame, TheVipPanelBuysThroughTheDialogAndTheNextLaunchRestoresALostFlag) {
    {
        // The inner block ends the first game before the save file is removed, so the second
        // launch starts from the folder alone.
        Launch l(dir);
        engine::Engine::Scope scope(l.eng());
        ASSERT_EQ(l.eng().activeScene()->name(), "Menu");
        EXPECT_EQ(l.Count("IAP: purchasing is initialised"), 1);
        // Hidden, the panel takes no clicks.
        EXPECT_FALSE(l.Click("VIPBuyButton"));
        SceneSetting::sceneSetting->ShowVIPOffer();
        // Forty frames, about two thirds of a second, pass before the panel is expected to take a
        // click.
        l.Frames(40);
        ASSERT_TRUE(l.Click("VIPBuyButton"));
        sdk::Store& store = l.eng().Service<sdk::Store>();
        ASSERT_NE(store.dialog(), nullptr);
        EXPECT_EQ(store.dialog()->product().definition.id, "0_vip");
        ASSERT_TRUE(l.Click("StoreBuyButton"));
        EXPECT_TRUE(DATA::instance->savedata.purchase);
        EXPECT_TRUE(l.SavedPurchaseFlag());
        EXPECT_EQ(l.Count("Purchase Complete - Product: 0_vip"), 1);
    }
    // Removes the save file alone; the store's purchase record in the same folder stays, and the
    // flag can be won back from it.
    std::filesystem::remove(dir / "fdl");
    Launch again(dir);
    engine::Engine::Scope scope(again.eng());
    // Nothing is clicked in this launch, so with the save gone the flag must come from the store
    // handing the purchase over during start-up.
    EXPECT_TRUE(DATA::instance->savedata.purchase);
    EXPECT_TRUE(again.SavedPurchaseFlag());
    EXPECT_EQ(again.Count("Purchase Complete - Product: 0_vip"), 1);
}

TEST_F(StoreInGame, TheGameOverHouseAdvertOpensOneOfOurStorePagesAndShowsItsPicture) {
    Launch l(dir);
    engine::Engine::Scope scope(l.eng());
    auto* holder = GameObject::Create("GameMode");
    // Without this the holder would be destroyed by the scene load below, and the game mode with
    // it.
    engine::DontDestroyOnLoad(holder);
    holder->AddComponent<GameMode>()->playerType = GameMode::PlayerType::single;
    l.eng().LoadSceneNow("Endless");
    l.Frames(10);
    GameControl* gc = GameControl::inst.get();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(gc->gameOver);
    // The panel is switched on directly, so the test needs no lost game to reach it.
    gc->gameOver->SetActive(true);
    l.Frames(2);
    ASSERT_TRUE(l.Click("HouseAdButton"));
    std::vector<std::string> opened = l.eng().Service<sdk::UrlOpener>().opened();
    ASSERT_EQ(opened.size(), 1u);
    auto list = house_ads::Load(l.eng().resources());
    bool known = false;
    std::shared_ptr<render::Sprite> picture;
    for (const ManualAds& e : list->ManualAds)
        if (opened[0] == "market://details?" + e.url) {
            known = e.active;
            picture = e.sprite;
        }
    EXPECT_TRUE(known) << opened[0];
    GameObject* button = GameObject::Find("HouseAdButton");
    ASSERT_NE(button, nullptr);
    engine::Transform* shown = button->transform().Find("Picture");
    ASSERT_NE(shown, nullptr);
    // Compares with the picture of the entry whose page was opened, so a picture from one advert
    // with the link of another would fail.
    EXPECT_EQ(shown->gameObject()->GetComponent<ui::Image>()->sprite(), picture);
}

}  // namespace
