// A headless scene with what the advert manager talks to: the main-thread queue, a notice box,
// the save record and analytics, a run controller (never woken) and the SDK stand-in with
// instant callbacks. The SDK's worker is waited for between frames, so every run is the same.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/MainThreadRunned.h"
#include "core/Notice.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_service.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "services/Ads.h"
#include "services/FirebaseManager.h"

struct AdsManagerFixture : ::testing::Test {
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    sdk::AdService& sdkAds = eng.Service<sdk::AdService>();
    std::vector<std::string> infos, warnings;
    ui::Text* noticeTitle = nullptr;
    ui::Text* noticeDesc = nullptr;
    GameControl* gc = nullptr;
    Ads* ads = nullptr;
    Ads::Clock::time_point now = Ads::Clock::from_time_t(1769860800);  // 2026-01-31 12:00 UTC

    void SetUp() override {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            (level == engine::LogLevel::Info ? infos : warnings).push_back(m);
        });
        sdkAds.UpdateSettings([](sdk::AdsSettings& s) {
            s.initDelayMs = 0;
            for (sdk::AdFormat f : {sdk::AdFormat::Banner, sdk::AdFormat::Interstitial, sdk::AdFormat::Rewarded})
                s.For(f).loadDelayMs = 0;
        });
        using engine::GameObject;
        GameObject::Create("MainThreadRunned")->AddComponent<MainThreadRunned>();
        GameObject::Create("DATA")->AddComponent<DATA>();
        GameObject::Create("Firebase")->AddComponent<FirebaseManager>();

        GameObject* box = GameObject::Create("Notice");
        box->AddComponent<ui::CanvasGroup>();
        auto* notice = box->AddComponent<Notice>();
        noticeTitle = GameObject::Create("Title", &box->transform())->AddComponent<ui::Text>();
        noticeDesc = GameObject::Create("Desc", &box->transform())->AddComponent<ui::Text>();
        notice->txtTitle = noticeTitle;
        notice->txtDesc = noticeDesc;

        // The run controller only lends its run start time; it must not wake (it would leave
        // for the boot scene without one).
        GameObject* run = GameObject::Create("GameControl");
        run->SetActive(false);
        gc = run->AddComponent<GameControl>();
        GameControl::inst = gc;
    }
    // Adds the manager (after the test has set up the SDK) and lets it load.
    void StartAds() {
        ads = engine::GameObject::Create("Ads")->AddComponent<Ads>();
        ads->clock = [this] { return now; };
        Settle(2);
    }
    // Frames of `dt` real seconds, with the SDK's worker drained before each.
    void Settle(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) {
            sdkAds.WaitIdle();
            eng.Step(dt);
        }
        sdkAds.WaitIdle();
    }
    // Lets the showing advert run its countdown to the end.
    void WatchToTheEnd() {
        while (sdk::AdOverlay* o = sdkAds.overlay()) {
            if (o->countdownDone()) break;
            Settle(1, 0.25);
        }
    }
    void CloseAdvert() {
        ASSERT_NE(sdkAds.overlay(), nullptr);
        sdkAds.overlay()->Close();
        Settle(2);
    }
    std::string NoticeText() const { return noticeDesc->text(); }
    bool Logged(const std::string& line) const {
        return std::find(infos.begin(), infos.end(), line) != infos.end();
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};
