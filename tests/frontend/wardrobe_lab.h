// The "Clothes" scene in a fresh engine, over a catalogue of two skins, five hats and four
// glasses. Hat and glasses sprites are named "hat1".."hat5" and "glasses1".."glasses4" (index 0 is
// none); the scene's hat thresholds are the game's own: 0, 10, 25, 50, 100, 200. Sound clips are
// named "clip0".."clip13". "Menu" is an empty scene, so a departure can be seen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "assets/accessory_art.h"
#include "core/DATA.h"
#include "core/MainThreadRunned.h"
#include "core/Notice.h"
#include "frontend/AccManager.h"
#include "frontend/Accs.h"
#include "frontend/CurrencyUI.h"
#include "frontend/ShopOffering.h"
#include "frontend/SkinSO.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/register.h"
#include "services/FirebaseManager.h"

namespace wardrobe_test {

using engine::GameObject;

// Builds the engine, assets and services that the wardrobe tests share, and gives them short ways
// to act on the scene and read it. The constructor enters the engine's scope and starts collecting
// logs, Boot registers the catalogue and creates the lasting objects, and Open sets the score and
// balances and loads the scene. Only then are acc, accs and notice filled, while data is there
// from Boot on. Press and Settle move the scene forward by whole frames, and the readers below
// return plain values for the tests to compare.
inline std::shared_ptr<render::Sprite> NamedSprite(const std::string& name) {
    auto s = std::make_shared<render::Sprite>();
    s->name = name;
    return s;
}

class WardrobeLab : public ::testing::Test {
protected:
    // The sink writes into this fixture's own logs, so it must not outlive them.
    WardrobeLab() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }

    // Kept apart from Open so that a test can store preferences in between. The assertions here
    // and in Open end only the helper, not the test that called it.
    void Boot() {
        auto& res = eng.resources();
        res.Register<SkinSO>("SkinSO/00_Log", Skin("0", "Log", "0_Log"));
        res.Register<render::SpriteSheet>("Skin/0_Log", Sheet("log"));
        // For k = 1 this registers SkinSO/01_Skin1, whose spritePath 1_Skin1 is the name its sheet
        // is registered under below Skin/.
        for (int k = 1; k <= 2; ++k) {
            std::string id = std::to_string(k);
            res.Register<SkinSO>("SkinSO/0" + id + "_Skin" + id, Skin(id, "Skin" + id, id + "_Skin" + id));
            res.Register<render::SpriteSheet>("Skin/" + id + "_Skin" + id, Sheet(id));
        }
        // Starts at 1 because index 0 stands for no hat and has no sprite; the count includes that
        // empty entry.
        for (int i = 1; i < assets::kHatCount; ++i)
            res.Register<render::Sprite>("Accs/hat/" + std::to_string(i), NamedSprite("hat" + std::to_string(i)));
        for (int i = 1; i < assets::kGlassesCount; ++i)
            res.Register<render::Sprite>("Accs/glasses/" + std::to_string(i),
                                         NamedSprite("glasses" + std::to_string(i)));
        for (int i = 0; i < 14; ++i) {
            char path[32];
            // The path is padded to two digits but the clip name is not: clip 7 lies at
            // Audio/sfx/07 and is called clip7. The longest path takes 12 characters, well within
            // the buffer.
            std::snprintf(path, sizeof path, "Audio/sfx/%02d", i);
            res.Register<audio::AudioClip>(path, std::make_shared<audio::AudioClip>("clip" + std::to_string(i),
                                                                                  std::vector<float>(64, 0.1f)));
        }
        scenes::RegisterClothes(eng);
        eng.RegisterScene("Menu", [] {});
        // These three must survive the loading of Clothes and later of Menu, so each goes through
        // Keep.
        Keep(GameObject::Create("MainThreadRunned"))->AddComponent<MainThreadRunned>();
        data = Keep(GameObject::Create("DATA"))->AddComponent<DATA>();
        Keep(GameObject::Create("Firebase"))->AddComponent<FirebaseManager>();
        Settle(2);
        // The scene's code reaches the save data through the static instance, so it has to be the
        // same object the tests change through data.
        ASSERT_EQ(DATA::instance.get(), data);
    }

    // Opens the wardrobe with this best score and these balances; its first frame runs.
    void Open(int bestScore, int fish = 0, int gem = 0) {
        // Score and balances are set before the load, so that the scene already finds them when it
        // opens.
        prefs::PlayerPrefs::SetInt("bestScore", bestScore);
        data->savedata.fish = fish;
        data->savedata.gem = gem;
        eng.LoadSceneNow("Clothes");
        Settle(1);
        acc = engine::FindObjectOfType<AccManager>(true);
        accs = engine::FindObjectOfType<Accs>(true);
        notice = engine::FindObjectOfType<Notice>(true);
        ASSERT_NE(acc, nullptr);
        ASSERT_NE(accs, nullptr);
    }
    // Fails when the button is hidden, so each press also checks that a player could reach it. One
    // frame runs after the click to let its effects show.
    void Press(const std::string& name) {
        GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name << " is not shown";
        ASSERT_TRUE(ui::Click(go)) << name;
        Settle(1);
    }
    void PressTimes(const std::string& name, int n) {
        for (int i = 0; i < n; ++i) Press(name);
    }

    static std::shared_ptr<SkinSO> Skin(std::string id, std::string name, std::string sheet) {
        auto s = std::make_shared<SkinSO>();
        s->skinID = std::move(id);
        s->skinName = std::move(name);
        s->spritePath = std::move(sheet);
        return s;
    }
    static std::shared_ptr<render::SpriteSheet> Sheet(const std::string& tag) {
        auto sheet = std::make_shared<render::SpriteSheet>();
        sheet->name = tag;
        for (int i = 0; i < 5; ++i) sheet->sprites.push_back(NamedSprite(tag + "/" + std::to_string(i)));
        return sheet;
    }
    // Hands the object back so that AddComponent can follow in the same expression.
    GameObject* Keep(GameObject* go) {
        engine::DontDestroyOnLoad(go);
        return go;
    }
    // Time is simulated, not waited for: 150 frames of 0.01 give the scene 1.5 seconds at once.
    void Settle(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) eng.Step(dt);
    }

    // The shown object of that name (or path below a shown root object).
    GameObject* Find(const std::string& name) const {
        // The first match wins if several shown objects share the name.
        for (GameObject* go : eng.allObjects())
            if (go->name() == name && go->activeInHierarchy()) return go;
        return nullptr;
    }
    // Finds hidden objects as well, which the coin groups need.
    GameObject* Any(const std::string& name) const {
        for (GameObject* go : eng.allObjects())
            if (go->name() == name) return go;
        return nullptr;
    }
    bool Shown(const std::string& name) const { return Find(name) != nullptr; }
    std::string TextAt(const std::string& path) const {
        GameObject* go = GameObject::Find(path);
        auto* t = go ? go->GetComponent<ui::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // Keeps a missing slot apart from a slot with no sprite, which reads as an empty string and is
    // what wearing nothing looks like.
    static std::string SpriteName(const engine::Ref<render::SpriteRenderer>& slot) {
        if (!slot) return "<no slot>";
        return slot->sprite() ? slot->sprite()->name : "";
    }
    std::string Scene() const { return eng.activeScene() ? eng.activeScene()->name() : ""; }
    bool NoticeShown() const {
        // The box counts as open while its canvas group blocks raycasts, whether or not its object
        // is active.
        auto* g = notice ? notice->gameObject()->GetComponent<ui::CanvasGroup>() : nullptr;
        return g && g->blocksRaycasts();
    }
    std::string NoticeTitle() const { return notice && notice->txtTitle ? notice->txtTitle->text() : "<none>"; }
    std::string NoticeText() const { return notice && notice->txtDesc ? notice->txtDesc->text() : "<none>"; }
    // Counts over the mixer's whole history, so a test that wants the plays of one step has to
    // subtract an earlier count.
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& r : eng.Service<audio::Mixer>().history()) n += r.clip == clip;
        return n;
    }
    int EventCount(const std::string& name) {
        int n = 0;
        for (const auto& r : eng.Service<sdk::Analytics>().events())
            n += r.kind == sdk::AnalyticsRecord::Kind::Event && r.name == name;
        return n;
    }
    bool Logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Needs data from Boot. A file that does not exist reads as an empty string.
    std::string SaveFile() const {
        std::ifstream in(data->FilePath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared first, so it is built before scope_ and the sink that use it and destroyed after
    // them.
    engine::Engine eng;
    std::vector<std::string> logs;
    DATA* data = nullptr;
    // Borrowed from the loaded scene, not owned; each Open looks them up afresh.
    AccManager* acc = nullptr;
    Accs* accs = nullptr;
    Notice* notice = nullptr;

private:
    engine::Engine::Scope scope_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace wardrobe_test
