// The penguin shop scene in a fresh engine, over a small catalogue of six skins:
//
//   index | name  | price | currency
//   ------+-------+-------+---------
//     0   | Skin1 |   0   | fish (the starter)
//     1   | Skin2 | 100   | fish
//     2   | Skin3 |  20   | gems
//     3   | Skin4 | 300   | fish
//     4   | Skin5 |  50   | gems
//     5   | Skin6 | 500   | fish
//
// Sheets "Skin/k_Skink" hold five sprites named "k/0".."k/4"; icons are "icon1".."icon6"; the
// sound clips are named "clip0".."clip13". The process-wide objects (save record, main-thread
// queue, analytics, game mode, a boot marker) survive the loads; "Menu", "Trial" and
// "_FirstScene" are empty scenes, so the shop's departures can be seen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/DATA.h"
#include "core/GameMode.h"
#include "core/MainThreadRunned.h"
#include "core/Notice.h"
#include "core/SceneSetting.h"
#include "frontend/CharDB.h"
#include "frontend/LoadSkin.h"
#include "frontend/SetupSkin2D.h"
#include "frontend/ShopManager.h"
#include "frontend/SkinSO.h"
#include "frontend/SwipeMap.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/player_prefs_x.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_service.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "scenes/register.h"
#include "services/Ads.h"
#include "services/FirebaseManager.h"

namespace shop_test {

using engine::GameObject;
using GT = GameMode::GameType;
using PT = GameMode::PlayerType;

// One row of the expected catalogue. The price is a plain number whatever the currency, and the
// type alone says whether it is fish or gems, which is how the view tests choose the icon they
// expect.
struct SkinRow {
    const char* name;
    int price;
    SkinSO::TypeSkin type;
};
// The position in this list is the index the tests use, while asset ids count from 1: index 3 is
// id 4, named "Skin4" and sold for 300 fish. Boot writes a single "0" before the id, so the asset
// names keep two digits only up to id 9.
inline const std::vector<SkinRow> kSkins = {
    {"Skin1", 0, SkinSO::TypeSkin::coin},   {"Skin2", 100, SkinSO::TypeSkin::coin},
    {"Skin3", 20, SkinSO::TypeSkin::gem},   {"Skin4", 300, SkinSO::TypeSkin::coin},
    {"Skin5", 50, SkinSO::TypeSkin::gem},   {"Skin6", 500, SkinSO::TypeSkin::coin}};
inline const int kCount = static_cast<int>(kSkins.size());

inline std::shared_ptr<render::Sprite> NamedSprite(const std::string& name) {
    auto s = std::make_shared<render::Sprite>();
    s->name = name;
    return s;
}

// Fixture that runs the shop scene inside its own engine. A test calls Boot first, stores owned
// flags if it needs them, then calls Open, and after that clicks through ShowStage, ShowCards or
// Under. Boot fills data, mode and ads. Open fills swipe, shop and notice from the scene it has
// just loaded, and nothing refreshes them on a later load. Time passes only through Settle, so a
// click's effects are looked at after frames have run.
class ShopLab : public ::testing::Test {
protected:
    // The sink writes into logs through this, so logs has to exist for as long as the sink is
    // attached; the member order below takes care of that.
    ShopLab() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs.emplace_back(level, m); });
    }

    // Registers the catalogue, the clips and the scenes, and wakes the process-wide objects.
    // `withAds` adds the advert manager over the SDK stand-in (fill on unless `adsFill` is false).
    void Boot(bool withAds = false, bool adsFill = true, bool booted = true) {
        auto& res = eng.resources();
        // The log is a skin asset too, but it has no row in kSkins. The carousel test expects
        // exactly kCount positions, so the log must not turn into a card.
        res.Register<SkinSO>("SkinSO/00_Log", Skin("0", "Log", "0_Log", 0, SkinSO::TypeSkin::coin));
        res.Register<render::SpriteSheet>("Skin/0_Log", Sheet("log"));
        // For k = 4 the row is kSkins[3]: the asset is "SkinSO/04_Skin4", its spritePath is
        // "4_Skin4" and the sheet is registered as "Skin/4_Skin4". The sheet path and spritePath
        // have to agree, without the leading zero of the asset name.
        for (int k = 1; k <= kCount; ++k) {
            const SkinRow& row = kSkins[k - 1];
            std::string id = std::to_string(k);
            auto s = Skin(id, row.name, id + "_Skin" + id, row.price, row.type);
            s->icon = NamedSprite("icon" + id);
            res.Register<SkinSO>("SkinSO/0" + id + "_Skin" + id, s);
            res.Register<render::SpriteSheet>("Skin/" + id + "_Skin" + id, Sheet(id));
        }
        for (int i = 0; i < 14; ++i) {
            char path[32];
            std::snprintf(path, sizeof path, "Audio/sfx/%02d", i);
            res.Register<audio::AudioClip>(path, std::make_shared<audio::AudioClip>("clip" + std::to_string(i),
                                                                                  std::vector<float>(64, 0.1f)));
        }
        scenes::RegisterShop(eng);
        // Empty builders are enough for Scene() to report where the shop went. A test that needs a
        // furnished scene registers the name again after Boot, as the trial run test does.
        for (const char* name : {"Menu", "Trial", "_FirstScene"}) eng.RegisterScene(name, [] {});

        if (withAds) {
            // Zero delays let Settle bring adverts in without waiting on a clock. This comes
            // before the Ads object is created, so its requests meet these settings. Without fill
            // only rewarded adverts are withheld; the other formats keep their rate.
            sdkAds().UpdateSettings([adsFill](sdk::AdsSettings& s) {
                s.initDelayMs = 0;
                for (sdk::AdFormat f : {sdk::AdFormat::Banner, sdk::AdFormat::Interstitial, sdk::AdFormat::Rewarded})
                    s.For(f).loadDelayMs = 0;
                if (!adsFill) s.rewarded.fillRate = 0;
            });
        }
        // These objects go through Keep because Open loads another scene, and the pointers stored
        // here must stay valid after that.
        Keep(GameObject::Create("MainThreadRunned"))->AddComponent<MainThreadRunned>();
        data = Keep(GameObject::Create("DATA"))->AddComponent<DATA>();
        Keep(GameObject::Create("Firebase"))->AddComponent<FirebaseManager>();
        mode = Keep(GameObject::Create("GameMode"))->AddComponent<GameMode>();
        if (booted) {
            // The boot marker only has to be there; asleep, it plays no logo.
            GameObject* marker = Keep(GameObject::Create("SceneSetting"));
            // The object is put to sleep before the component is added, and the static pointer is
            // then set by hand instead of being left to the component.
            marker->SetActive(false);
            SceneSetting::sceneSetting = marker->AddComponent<SceneSetting>();
        }
        if (withAds) ads = Keep(GameObject::Create("Ads"))->AddComponent<Ads>();
        Settle(2);
        // Checks that the DATA object made here is the one the game reaches through its static
        // instance. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(DATA::instance.get(), data);
    }

    // Opens the shop with these balances and equipped skin; its first frame runs.
    void Open(int fish, int gem, int currentChar = 0) {
        // Balances and equipped index are written before the load, so the shop is built from them.
        // "currentChar" is stored even for the default 0, so a test can tell an untouched 0 from a
        // missing key. The owned flags are not touched here.
        data->savedata.fish = fish;
        data->savedata.gem = gem;
        prefs::PlayerPrefs::SetInt("currentChar", currentChar);
        eng.LoadSceneNow("Shop");
        Settle(1);
        swipe = engine::FindObjectOfType<SwipeMap>(true);
        shop = engine::FindObjectOfType<ShopManager>(true);
        notice = engine::FindObjectOfType<Notice>(true);
        // notice is not asserted, since NoticeShows and NoticeShown take a null one as "not
        // shown".
        ASSERT_NE(swipe, nullptr);
        ASSERT_NE(shop, nullptr);
    }
    // Shows the button stage (its tab).
    void ShowStage() {
        ASSERT_TRUE(ui::Click(Find("TabStage")));
        Settle(1);
    }
    void ShowCards() {
        ASSERT_TRUE(ui::Click(Find("TabCards")));
        Settle(1);
    }

    // The price lands in priceCoin for gem skins as well; typeSkin carries the currency.
    static std::shared_ptr<SkinSO> Skin(std::string id, std::string name, std::string sheet, int price,
                                        SkinSO::TypeSkin type) {
        auto s = std::make_shared<SkinSO>();
        s->skinID = std::move(id);
        s->skinName = std::move(name);
        s->spritePath = std::move(sheet);
        s->priceCoin = price;
        s->typeSkin = type;
        return s;
    }
    // Sprite names start with the tag, as in "4/0", so a test can cut at the slash and learn which
    // sheet a body part came from.
    static std::shared_ptr<render::SpriteSheet> Sheet(const std::string& tag) {
        auto sheet = std::make_shared<render::SpriteSheet>();
        sheet->name = tag;
        for (int i = 0; i < 5; ++i) sheet->sprites.push_back(NamedSprite(tag + "/" + std::to_string(i)));
        return sheet;
    }
    GameObject* Keep(GameObject* go) {
        engine::DontDestroyOnLoad(go);
        return go;
    }

    sdk::AdService& sdkAds() { return eng.Service<sdk::AdService>(); }
    // Frames of `dt` seconds, with the advert SDK's worker drained before each.
    void Settle(int frames = 1, double dt = 1.0 / 60) {
        // Draining before each step means the worker's finished results are there for that frame.
        // The drain after the loop does the same for requests made in the last frame, so the test
        // looks at a settled state.
        for (int i = 0; i < frames; ++i) {
            sdkAds().WaitIdle();
            eng.Step(dt);
        }
        sdkAds().WaitIdle();
    }
    // Lets the showing advert run its countdown out, then closes it.
    void WatchAdvert() {
        // The overlay is fetched anew on every pass because it can go away between frames.
        // Quarter-second frames shorten the wait: a 10 second countdown would take 40 of them. The
        // frames after Close let the reward and any scene change come through.
        while (sdk::AdOverlay* o = sdkAds().overlay()) {
            if (o->countdownDone()) break;
            Settle(1, 0.25);
        }
        Settle(2);
        if (sdk::AdOverlay* o = sdkAds().overlay()) o->Close();
        Settle(3);
    }

    GameObject* Find(const std::string& name) const {
        // Hidden objects are skipped, so a name used in both forms, such as "BtnBack", gives the
        // one on display.
        for (GameObject* go : eng.allObjects())
            if (go->name() == name && go->activeInHierarchy()) return go;
        return nullptr;
    }
    // The object at `path` below the active form's root ("Carousel" or "Stage").
    GameObject* Under(const std::string& root, const std::string& path) const {
        // Activity is not checked here, so hidden objects are returned too, and Shown adds that
        // test. A root without the path does not end the search; a later one of the same name may
        // still have it.
        for (GameObject* go : eng.allObjects())
            if (go->name() == root)
                if (engine::Transform* t = go->transform().Find(path)) return t->gameObject();
        return nullptr;
    }
    bool Shown(const std::string& root, const std::string& path) const {
        // A missing object and a hidden one both give false.
        GameObject* go = Under(root, path);
        return go && go->activeInHierarchy();
    }
    std::string TextOf(const std::string& root, const std::string& path) const {
        GameObject* go = Under(root, path);
        auto* t = go ? go->GetComponent<ui::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }

    std::string Scene() const { return eng.activeScene() ? eng.activeScene()->name() : ""; }
    bool NoticeShows(const std::string& title, const std::string& text) const {
        // Compares the texts only; whether the notice is up is NoticeShown's question, answered by
        // its canvas group blocking raycasts.
        return notice && notice->txtTitle && notice->txtTitle->text() == title && notice->txtDesc->text() == text;
    }
    bool NoticeShown() const {
        auto* g = notice ? notice->gameObject()->GetComponent<ui::CanvasGroup>() : nullptr;
        return g && g->blocksRaycasts();
    }
    int Plays(const std::string& clip) {
        int n = 0;
        // Each comparison adds 0 or 1. The mixer's whole history is counted, so a test after a
        // single action compares the counts before and after it.
        for (const auto& r : eng.Service<audio::Mixer>().history()) n += r.clip == clip;
        return n;
    }
    bool Logged(const std::string& line) const {
        // The whole line has to match, at whatever level it was logged.
        return std::any_of(logs.begin(), logs.end(), [&](const auto& l) { return l.second == line; });
    }
    std::vector<sdk::AnalyticsRecord> Events(const std::string& name) {
        std::vector<sdk::AnalyticsRecord> out;
        for (const auto& r : eng.Service<sdk::Analytics>().events())
            if (r.kind == sdk::AnalyticsRecord::Kind::Event && r.name == name) out.push_back(r);
        return out;
    }
    static int64_t IntParam(const sdk::AnalyticsRecord& r, const std::string& name) {
        for (const auto& p : r.parameters)
            if (p.name == name) return std::get<int64_t>(p.value);
        ADD_FAILURE() << "no parameter " << name << " in " << r.name;
        return -1;
    }
    // Reads the stored preference, not the shop's own state; it is empty when no flags were ever
    // saved.
    static std::vector<bool> StoredFlags() { return prefs::PlayerPrefsX::GetBoolArray("charStatus"); }
    std::string SaveFile() const {
        // Needs Boot first, for data. A file that cannot be opened reads as an empty string.
        std::ifstream in(data->FilePath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared first and so destroyed last, after the scope and the log sink that depend on it.
    engine::Engine eng;
    std::vector<std::pair<engine::LogLevel, std::string>> logs;
    // Borrowed pointers to components living in the engine; the fixture never deletes them. ads
    // stays null unless Boot was asked for adverts.
    DATA* data = nullptr;
    GameMode* mode = nullptr;
    Ads* ads = nullptr;
    SwipeMap* swipe = nullptr;
    ShopManager* shop = nullptr;
    Notice* notice = nullptr;

private:
    engine::Engine::Scope scope_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace shop_test
