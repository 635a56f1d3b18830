// A menu in a fresh engine: the save record (DATA) booted first, then a "Menu" scene with the
// mode holder, the run controller's flags, a small skin catalogue with icons, a notice box, the
// menu controller with its panels and the name manager with its panel. Every scene the menu
// may load is registered as an empty scene unless a test leaves it out.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "frontend/CanvasManager.h"
#include "frontend/CharDB.h"
#include "frontend/PlayerNameManager.h"
#include "frontend/SkinSO.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace menu_test {

using engine::GameObject;
using GT = GameMode::GameType;
using PT = GameMode::PlayerType;

inline const std::vector<std::string> kTargetScenes = {
    "Endless", "Windy", "Multiplayer", "MultiplayerAdventure", "Adventure", "Versus", "Shop", "Clothes", "Lobby",
    "Adventure3"};

class MenuLab : public ::testing::Test {
protected:
    MenuLab() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs.emplace_back(level, m); });
    }

    // Registers the target scenes but `missing`, three skins with icons "icon1".."icon3", and
    // boots the save record.
    void Boot(const std::set<std::string>& missing = {}) {
        for (const auto& name : kTargetScenes)
            if (!missing.count(name)) eng.RegisterScene(name, [] {});
        auto& res = eng.resources();
        for (int k = 1; k <= 3; ++k) {
            auto s = std::make_shared<SkinSO>();
            std::string id = std::to_string(k);
            s->skinID = id;
            s->skinName = "Skin" + id;
            s->spritePath = id + "_Skin" + id;
            s->icon = std::make_shared<render::Sprite>();
            s->icon->name = "icon" + id;
            res.Register<SkinSO>("SkinSO/0" + id + "_Skin" + id, s);
        }
        data = GameObject::Create("DATA")->AddComponent<DATA>();
        eng.Step(kDt);
        ASSERT_EQ(DATA::instance.get(), data);
    }

    // Builds the "Menu" scene; `before` runs inside the builder after the objects exist (the
    // scene's own settings), before anything starts. The menu's first frame runs.
    void OpenMenu(std::function<void()> before = {}) {
        eng.RegisterScene("Menu", [this, before] {
            Build();
            if (before) before();
        });
        eng.LoadSceneNow("Menu");
        eng.Step(kDt);
    }

    void Build() {
        mode = GameObject::Create("GameMode")->AddComponent<GameMode>();
        // The run controller only carries the start flags here: kept asleep, it builds no run.
        GameObject* gcHolder = GameObject::Create("GameControl");
        gcHolder->SetActive(false);
        gc = gcHolder->AddComponent<GameControl>();
        GameControl::inst = gc;
        GameControl::replaying = false;
        GameObject::Create("CharDB")->AddComponent<CharDB>();
        GameObject* sfxObject = GameObject::Create("Sfx");
        sfxObject->AddComponent<audio::AudioSource>();
        auto* sfx = sfxObject->AddComponent<Sfx>();
        for (int i = 0; i < 14; ++i)
            sfx->clips.push_back(std::make_shared<audio::AudioClip>("clip" + std::to_string(i), std::vector<float>(64, 0.1f)));

        GameObject* noticeObject = GameObject::Create("Notice");
        noticeGroup = noticeObject->AddComponent<ui::CanvasGroup>();
        noticeGroup->setAlpha(0);
        noticeGroup->setBlocksRaycasts(false);
        noticeGroup->setInteractable(false);
        notice = noticeObject->AddComponent<Notice>();
        notice->txtTitle = GameObject::Create("Title", &noticeObject->transform())->AddComponent<ui::Text>();
        notice->txtDesc = GameObject::Create("Desc", &noticeObject->transform())->AddComponent<ui::Text>();
        notice->btnCloseIndependent = ButtonObject("Ok", &noticeObject->transform());

        GameObject* canvas = GameObject::Create("Canvas");
        cm = canvas->AddComponent<CanvasManager>();
        cm->txtGem = TextObject("FishText", canvas);
        cm->txtCoin = TextObject("GemText", canvas);
        cm->txtScore = TextObject("ScoreText", canvas);
        cm->panel = Group("PlayPanel", canvas, 1)->gameObject();
        cm->panel->SetActive(false);
        cm->controlPanel = GameObject::Create("ControlPanel", &cm->panel->transform());
        cm->modePanel = GameObject::Create("ModePanel", &cm->panel->transform());
        cm->modePanel->SetActive(false);
        cm->modeAdventure = Group("AdventurePanel", canvas, 0)->gameObject();
        cm->modeForestPanel = Group("ForestPanel", canvas, 0)->gameObject();
        cm->modeLavaPanel = Group("LavaPanel", canvas, 0)->gameObject();
        cm->forestBtn = ButtonObject("ForestButton", &cm->modeAdventure->transform());
        cm->lavaBtn = ButtonObject("LavaButton", &cm->modeAdventure->transform());
        GameObject::Create("Lock", &cm->lavaBtn->transform());

        GameObject* names = GameObject::Create("PlayerNameManager");
        pnm = names->AddComponent<PlayerNameManager>();
        pnm->panelChangeName = Group("NamePanel", canvas, 0);
        pnm->pfpPlayer = GameObject::Create("Pfp", canvas->transform().Find("NamePanel"))->AddComponent<ui::Image>();
        pnm->txtPlayerName = TextObject("PlayerName", canvas);
        Transform* box = &pnm->panelChangeName->transform();
        GameObject* field = GameObject::Create("NameInput", box);
        input = field->AddComponent<ui::InputField>();
        input->setTextComponent(GameObject::Create("Text", &field->transform())->AddComponent<ui::Text>());
        pnm->inputFieldChangeName = input;
        pnm->btnChange = ButtonObject("ChangeButton", box);
        pnm->btnClose = ButtonObject("CloseButton", box);
    }

    using Transform = engine::Transform;
    static ui::Button* ButtonObject(const std::string& name, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<ui::Image>();
        return go->AddComponent<ui::Button>();
    }
    static ui::Text* TextObject(const std::string& name, GameObject* parent) {
        return GameObject::Create(name, &parent->transform())->AddComponent<ui::Text>();
    }
    // A panel with a canvas group at `alpha`; hidden ones let touches through.
    static ui::CanvasGroup* Group(const std::string& name, GameObject* parent, float alpha) {
        auto* g = GameObject::Create(name, &parent->transform())->AddComponent<ui::CanvasGroup>();
        g->setAlpha(alpha);
        g->setBlocksRaycasts(alpha > 0);
        g->setInteractable(alpha > 0);
        return g;
    }

    // Steps `seconds` of frames.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) eng.Step(kDt);
    }
    std::string Scene() const { return eng.activeScene() ? eng.activeScene()->name() : ""; }
    // The notice box is up with this text under the title "Notice!".
    bool NoticeShows(const std::string& text) const {
        return noticeGroup->blocksRaycasts() && notice->txtTitle->text() == "Notice!" && notice->txtDesc->text() == text;
    }
    // Button taps (sound-effect clip 9) played so far.
    int Taps() {
        int n = 0;
        for (const auto& r : eng.Service<audio::Mixer>().history()) n += r.clip == "clip9";
        return n;
    }
    bool Logged(engine::LogLevel level, const std::string& line) const {
        for (const auto& l : logs)
            if (l.first == level && l.second == line) return true;
        return false;
    }
    bool AnyError() const {
        for (const auto& l : logs)
            if (l.first == engine::LogLevel::Error) return true;
        return false;
    }

    static constexpr double kDt = 1.0 / 60;
    engine::Engine eng;
    std::vector<std::pair<engine::LogLevel, std::string>> logs;
    DATA* data = nullptr;
    GameMode* mode = nullptr;
    GameControl* gc = nullptr;
    Notice* notice = nullptr;
    ui::CanvasGroup* noticeGroup = nullptr;
    CanvasManager* cm = nullptr;
    PlayerNameManager* pnm = nullptr;
    ui::InputField* input = nullptr;

private:
    engine::Engine::Scope scope_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace menu_test
