// Every screen a player meets, captured headless (PNGs in the build folder's "screens") and
// checked for what a person would see: every visible button on the screen, every text and
// button of a panel inside its box, and the topmost panel hiding what lies below it. The game
// talks to a real snowvault-server on loopback, so the online screens are the real ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "platform/engine/engine.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "server/server.h"

namespace {

using engine::GameObject;

// Drives a real game against an in-process server on loopback and walks it from screen to screen
// by tapping named buttons. The fixture starts the server first, because the game's options need
// its port, and steps the game past the logo before a test begins. A tap is followed by enough
// frames for the next screen to settle, then the layout check saves a picture and measures buttons
// and texts. The cover check compares two captures of the same moment. Each piece of engine access
// runs inside an engine scope.
constexpr float kScreenW = 540, kScreenH = 960;

// The limit is strict: a group at exactly 0.5 alpha counts as hidden, so a screen that has mostly
// faded out is not measured.
bool Visible(const GameObject* go) { return go->activeInHierarchy() && ui::GroupStateOf(*go).alpha > 0.5f; }

render::RectF RectOf(const GameObject* go) {
    const auto* rt = go->GetComponent<ui::RectTransform>();
    return rt ? rt->screenRect() : render::RectF{};
}

// The slack absorbs rounding of laid-out rects: with 1, a left edge at -0.8 still passes against
// 0, while -1.5 fails.
bool Inside(const render::RectF& in, const render::RectF& out, float slack = 1) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.xMax() <= out.xMax() + slack &&
           in.yMax() <= out.yMax() + slack;
}

std::string Describe(const render::RectF& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height)) + ")";
}

// The drawn panel box an element belongs to: its nearest ancestor showing the "Panel" art.
const GameObject* BoxOf(const GameObject* go) {
    // The walk starts at the parent, so a panel is never taken for its own box and is measured
    // against an outer panel, if there is one.
    for (const engine::Transform* t = go->transform().parent(); t; t = t->parent()) {
        const auto* img = t->gameObject()->GetComponent<ui::Image>();
        if (img && img->sprite() && img->sprite()->name == "Panel") return t->gameObject();
    }
    return nullptr;
}

// Builds the path from the leaf upwards by putting each parent's name in front, so a failure
// message tells apart objects that share a name.
std::string PathOf(const GameObject* go) {
    std::string p = go->name();
    for (const engine::Transform* t = go->transform().parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

class Screens : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's saves.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-screens-" + std::to_string(::getpid()));
    std::filesystem::path shots = SNOWVAULT_SCREENS_DIR;
    std::unique_ptr<server::Server> srv;
    std::unique_ptr<app::Game> game;

    void SetUp() override {
        // The game keeps its data here, so clearing it makes each test begin without a save.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(shots);
        server::ServerOptions o;
        // Port 0 lets the system pick a free one, so the real number can be read from httpPort()
        // only after Start().
        o.httpPort = 0;
        o.relayPort = 0;
        o.httpThreads = 8;
        o.log = std::make_shared<server::Logger>(server::LogLevel::Off);
        srv = std::make_unique<server::Server>(o);
        ASSERT_TRUE(srv->Start());
        app::Options g;
        g.headless = true;
        g.dataDir = dir.string();
        g.seed = 7;
        g.server = "http://127.0.0.1:" + std::to_string(srv->httpPort());
        game = std::make_unique<app::Game>(g);
        ASSERT_TRUE(game->Start());
        Frames(240);  // the logo, then the menu
    }
    void TearDown() override {
        // The game goes first, while the server it talks to is still up, and its data folder is
        // removed only once nothing uses it.
        game.reset();
        if (srv) srv->Stop();
        std::filesystem::remove_all(dir);
    }

    // Steps frames with short real pauses, so the back end's answers arrive.
    void Frames(int n) {
        // Game time and real time differ here: 120 frames are two seconds for the game, but only
        // 12 pauses of at least 2 ms each for the server's threads to answer in.
        for (int i = 0; i < n; ++i) {
            engine::Engine::Scope s(game->engine());
            game->engine().Step(1.0 / 60);
            if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A failed ASSERT leaves only this helper, skipping the settling frames; the calling test goes
    // on with its next step.
    void Click(const std::string& name, int settle = 30) {
        {
            engine::Engine::Scope s(game->engine());
            GameObject* go = GameObject::Find(name);
            ASSERT_NE(go, nullptr) << "no " << name << " to tap";
            ASSERT_TRUE(ui::Click(go)) << name << " does not take the tap";
        }
        Frames(settle);
    }
    template <class F>
    void With(F fn) {
        engine::Engine::Scope s(game->engine());
        fn();
    }
    std::shared_ptr<render::Image> Capture() {
        engine::Engine::Scope s(game->engine());
        return game->engine().Service<render::Renderer>().CaptureFrame();
    }

    // Saves the screen as `name`.png and checks what it shows.
    void Look(const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(game->Screenshot((shots / (name + ".png")).string()));
        engine::Engine::Scope s(game->engine());
        const render::RectF screen{0, 0, kScreenW, kScreenH};
        // Every visible button is held against the whole screen, whether or not it belongs to a
        // panel.
        for (ui::Button* b : game->engine().FindObjectsOfType<ui::Button>()) {
            const GameObject* go = b->gameObject();
            if (!Visible(go)) continue;
            render::RectF r = RectOf(go);
            EXPECT_TRUE(Inside(r, screen)) << name << ": button " << PathOf(go) << " " << Describe(r) << " leaves the screen";
        }
        // Elements without a panel around them are skipped, since they have no box to hang out of.
        auto inBox = [&](const GameObject* go) {
            if (!Visible(go)) return;
            const GameObject* box = BoxOf(go);
            if (!box) return;
            render::RectF r = RectOf(go), b = RectOf(box);
            EXPECT_TRUE(Inside(r, b)) << name << ": " << PathOf(go) << " " << Describe(r) << " hangs out of its panel "
                                      << Describe(b);
        };
        for (ui::Button* b : game->engine().FindObjectsOfType<ui::Button>()) inBox(b->gameObject());
        // An empty text draws nothing, so its rect may be any size.
        for (ui::Text* t : game->engine().FindObjectsOfType<ui::Text>())
            if (!t->text().empty()) inBox(t->gameObject());
    }

    // The panel box `upper` shows exactly the same pixels whether `lower` is there or not.
    void Covers(const std::string& upper, const std::string& lower) {
        SCOPED_TRACE(upper + " over " + lower);
        GameObject* up = nullptr;
        GameObject* low = nullptr;
        With([&] {
            up = GameObject::Find(upper);
            low = GameObject::Find(lower);
        });
        ASSERT_NE(up, nullptr);
        ASSERT_NE(low, nullptr);
        // No frame is stepped between the two captures, so animations cannot differ and the lower
        // object is the only change.
        auto with = Capture();
        With([&] { low->SetActive(false); });
        auto without = Capture();
        // Switched back on before anything can fail, so the test continues with the screen as it
        // was.
        With([&] { low->SetActive(true); });
        ASSERT_TRUE(with && without);
        render::RectF r;
        With([&] { r = RectOf(up); });
        // The box art's rounded corners (radius 24 of its 256x192 pixels) are left out.
        int differing = 0, inset = 10;
        // The art's corner scales with the box: one 512 wide and 384 high leaves out 512 * 24 /
        // 256 + 4 = 52 across and 52 up.
        float rx = r.width * 24 / 256 + 4, ry = r.height * 24 / 192 + 4;
        auto inCorner = [&](int x, int y) {
            // Image rows count down from the top while rects count up from the bottom, so row 100
            // lies at y 860.
            float sx = float(x), sy = kScreenH - float(y);
            bool nearX = sx < r.x + rx || sx > r.xMax() - rx, nearY = sy < r.y + ry || sy > r.yMax() - ry;
            return nearX && nearY;
        };
        // A box from y 200 to 760 is read from row 210 up to, but not including, 750. Taking every
        // second row and column compares about a quarter of the pixels.
        for (int y = int(kScreenH - r.yMax()) + inset; y < int(kScreenH - r.y) - inset; y += 2)
            for (int x = int(r.x) + inset; x < int(r.xMax()) - inset; x += 2) {
                if (inCorner(x, y)) continue;
                render::Color32 a = with->GetPixel(x, y), b = without->GetPixel(x, y);
                // Two steps of difference per channel are allowed for blending and rounding; alpha
                // is not compared.
                if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) ++differing;
            }
        EXPECT_EQ(differing, 0) << "what lies below shows through " << upper;
    }
};

// One session runs through the whole test, so the order of taps matters: each tap needs the panel
// the one before it opened or uncovered.
TEST_F(Screens, TheMenuAndEveryPanelOverIt) {
    Look("menu");
    Click("PlayButton");
    Look("menu-who-plays");
    Click("OnePlayerButton");
    Look("menu-choose-mode");
    Click("AdventureButton");
    Look("menu-adventure");
    Covers("Canvas/AdventurePanel/Box", "PlayPanel");
    Click("ForestButton");
    Look("menu-forest-levels");
    Covers("Canvas/ForestPanel/Box", "AdventurePanel");
    Click("ForestPanelCloseButton");
    Click("LavaButton");
    // With a fresh save the lava button brings a notice instead of levels, and BtnOk has to
    // dismiss it before the panel below is closed.
    Look("menu-lava-locked");
    Covers("NoticeCanvas/Notice/Box", "AdventurePanel");
    Click("BtnOk");
    Click("AdventureCloseButton");
    Click("ModeBackButton");
    Click("BackButton");

    Click("FortuneWheelButton", 60);
    Look("wheel");
    Click("WheelCloseButton");
    Click("VIPButton", 60);
    Look("vip-offer");
    // Several panels have a child called Close, so the path says which one is meant.
    Click("SceneSetting/VIPCanvas/VIPOffer/Box/Close");
    Click("PfpButton");
    Look("name-panel");
    Click("Canvas/NamePanel/Box/CloseButton");

    // The board, read from the back end once the best score was sent.
    Click("LeaderboardButton", 120);
    Look("leaderboard");
    Click("LeaderboardScreen/Panel/Close");

    Click("PlayButton");
    Click("ButtonOnline", 60);
    Look("lobby");
}

TEST_F(Screens, TheShopAndTheWardrobe) {
    Click("ShopButton", 90);
    Look("shop");
    // The wardrobe is loaded directly by scene name, without a tap that leads there.
    With([] { engine::SceneManager::LoadScene("Clothes"); });
    Frames(90);
    Look("wardrobe");
    Click("BtnCharNext", 90);
    Look("wardrobe-red");
    Click("TabExchange");
    Look("exchange");
}

TEST_F(Screens, EveryRunSceneAndItsPanels) {
    struct Run { const char* scene; int forestLevel; };
    for (Run run : {Run{"Endless", 0}, Run{"Windy", 0}, Run{"Adventure1", 0}, Run{"AdventureLava1", 12}}) {
        SCOPED_TRACE(run.scene);
        With([&] {
            // Progress is only ever raised: the lava run needs 12, and the entries with 0 leave
            // the stored value alone.
            if (DATA* data = DATA::instance.get()) data->savedata.AdventureNew = std::max(data->savedata.AdventureNew, run.forestLevel);
            GameControl::replaying = true;
            engine::SceneManager::LoadScene(run.scene);
        });
        Frames(120);
        Look(std::string("run-") + run.scene);
    }

    With([] {
        GameControl::replaying = true;
        engine::SceneManager::LoadScene("Endless");
    });
    Frames(90);
    Click("PauseButton");
    Look("run-paused");
    Covers("PanelCanvas/PausePanel/Box", "Canvas");
    Click("ResumeButton");
    // Ends the run by a direct call instead of waiting for a fall. This first end offers a second
    // life, which the steps below accept.
    With([] { GameControl::inst->GameOver(); });
    Frames(20);
    Look("run-second-life");
    Click("AcceptButton", 60);
    Look("advert");
    // The advert's countdown runs out, its close brings the revive; the next end is final.
    Frames(400);
    Click("AdOverlay/Panel/Close", 120);
    With([] { GameControl::inst->GameOver(); });
    Frames(30);
    Look("run-game-over");
    Covers("PanelCanvas/GameOverPanel/Box", "Canvas");
}

}  // namespace
