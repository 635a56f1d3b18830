// The fortune wheel in a fresh engine: nine skins with rarities, the save record booted, and a
// menu-like scene with the catalogue, the sound effects, the notice box, a menu button with its
// "Notif" bubble and the wheel panel as the menu builds it.
//
//   id | name  | rarity | chance      id | name  | rarity | chance
//   ---+-------+--------+-------      ---+-------+--------+-------
//    1 | Skin1 |   0    |  100         6 | Skin6 |   3    |  25
//    2 | Skin2 |   1    |   70         7 | Skin7 |   4    |  12
//    3 | Skin3 |   1    |   70         8 | Skin8 |   5    |   5
//    4 | Skin4 |   2    |   45         9 | Skin9 |   5    |   5
//    5 | Skin5 |   2    |   45
//
// The wheel's set takes 3 normal, 2 great, 2 rare, 1 epic, 1 legend and 1 mythic skin.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/DATA.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "frontend/CharDB.h"
#include "frontend/DailyWheelManager.h"
#include "frontend/SkinSO.h"
#include "frontend/WheelOfFortune.h"
#include "frontend/Whirlix.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/player_prefs_x.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/common.h"
#include "scenes/menu_wheel.h"

namespace wheel_test {

using engine::GameObject;
using prefs::PlayerPrefs;

inline constexpr int kRarities[9] = {0, 1, 1, 2, 2, 3, 4, 5, 5};
inline constexpr float kChances[9] = {100, 70, 70, 45, 45, 25, 12, 5, 5};

inline std::shared_ptr<render::Sprite> NamedSprite(const std::string& name) {
    auto s = std::make_shared<render::Sprite>();
    s->name = name;
    return s;
}

// An engine with its log captured and a clock that only the test moves.
class EngineLab : public ::testing::Test {
protected:
    EngineLab() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs.emplace_back(level, m); });
    }
    void Run(double seconds, double dt = kDt) {
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) eng.Step(dt);
    }
    bool Logged(engine::LogLevel level, const std::string& line) const {
        for (const auto& l : logs)
            if (l.first == level && l.second == line) return true;
        return false;
    }
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& r : eng.Service<audio::Mixer>().history()) n += r.clip == clip;
        return n;
    }

    static constexpr double kDt = 1.0 / 60;
    engine::Engine eng;
    std::vector<std::pair<engine::LogLevel, std::string>> logs;

private:
    engine::Engine::Scope scope_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

class WheelLab : public EngineLab {
protected:
    // Registers the skins and clips and boots the save record.
    void Boot() {
        auto& res = eng.resources();
        auto log = std::make_shared<SkinSO>();
        log->skinID = "0";
        log->skinName = "Log";
        log->chance = 0;
        res.Register<SkinSO>("SkinSO/00_Log", log);
        for (int k = 1; k <= 9; ++k) {
            auto s = std::make_shared<SkinSO>();
            std::string id = std::to_string(k);
            s->skinID = id;
            s->skinName = "Skin" + id;
            s->spritePath = id + "_Skin" + id;
            s->icon = NamedSprite("icon" + id);
            s->rarity = kRarities[k - 1];
            s->chance = kChances[k - 1];
            res.Register<SkinSO>("SkinSO/0" + id + "_Skin" + id, s);
            skins.push_back(s);
        }
        for (int i = 0; i < 14; ++i) {
            char path[32];
            std::snprintf(path, sizeof path, "Audio/sfx/%02d", i);
            res.Register<audio::AudioClip>(path, std::make_shared<audio::AudioClip>(
                                                     i == 13 ? "tick" : "clip" + std::to_string(i), std::vector<float>(64, 0.1f)));
        }
        data = GameObject::Create("DATA")->AddComponent<DATA>();
        engine::DontDestroyOnLoad(data->gameObject());
        eng.Step(kDt);
        ASSERT_EQ(DATA::instance.get(), data);
    }

    // Builds the wheel's scene and runs its first frame; `before` runs in the builder.
    void Open(std::function<void()> before = {}) {
        eng.RegisterScene("Menu", [this, before] {
            GameObject::Create("CharDB")->AddComponent<CharDB>();
            scenes::MakeSfx();
            notice = scenes::MakeNotice();
            GameObject* buttonObject = GameObject::Create("FortuneWheelButton");
            buttonObject->AddComponent<ui::Image>();
            menuButton = buttonObject->AddComponent<ui::Button>();
            notif = GameObject::Create("Notif", &buttonObject->transform());
            notif->SetActive(false);
            wof = scenes::BuildWheelPanel(menuButton);
            if (before) before();
        });
        eng.LoadSceneNow("Menu");
        eng.Step(kDt);
        wheel = wof->whirlix.get();
    }

    // Boots, opens, and lets the wheel's start (200 ms) finish.
    void OpenReady(std::function<void()> before = {}) {
        Boot();
        Open(std::move(before));
        Run(0.3);
    }

    std::vector<std::string> SetIds() const {
        std::vector<std::string> ids;
        for (const auto& s : data->GetMySkins()) ids.push_back(s.id);
        return ids;
    }
    std::string SaveFile() const {
        std::ifstream in(data->FilePath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ui::CanvasGroup* Reward() const { return wof->panelReward.get(); }
    engine::Transform* RewardChild(const char* path) const { return Reward()->transform().Find(path); }
    bool NoticeShows(const std::string& text) const {
        return notice->txtTitle->text() == "Notice!" && notice->txtDesc->text() == text;
    }

    DATA* data = nullptr;
    Notice* notice = nullptr;
    ui::Button* menuButton = nullptr;
    GameObject* notif = nullptr;
    WheelOfFortune* wof = nullptr;
    Whirlix* wheel = nullptr;
    std::vector<std::shared_ptr<SkinSO>> skins;
};

}  // namespace wheel_test
