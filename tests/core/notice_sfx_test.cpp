/*
 * Drives the notice box, the sound effects and the mute switch inside a small scene built for each
 * test. Tests act through Show, Close, PlayClip and simulated button clicks, then advance the
 * engine in steps of 0.02 seconds so that fades and timers can progress. Results are read from the
 * canvas group's alpha, the mixer's play history, the listener volume and the stored MuteAudio
 * preference. The history grows through a whole test, so sound counts are running totals.
 */
#include <gtest/gtest.h>

#include "assets/sounds.h"
#include "core/AudioManager.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/text.h"

using namespace engine;

namespace {

struct Services : ::testing::Test {
    Engine eng;
    Engine::Scope scope{eng};
    Notice* notice = nullptr;
    Sfx* sfx = nullptr;
    ui::CanvasGroup* group = nullptr;

    static ui::Button* MakeButton(Transform* parent, const char* name) {
        GameObject* go = GameObject::Create(name, parent);
        return go->AddComponent<ui::Button>();
    }
    void SetUp() override {
        // The builder runs during the load and fills the fixture's pointers, so they are null
        // until LoadSceneNow has been called.
        eng.RegisterScene("S", [this] {
            GameObject* s = GameObject::Create("Sfx");
            s->AddComponent<audio::AudioSource>();
            sfx = s->AddComponent<Sfx>();
            for (auto& c : assets::BuildSoundClips()) sfx->clips.push_back(c);
            GameObject* n = GameObject::Create("Notice");
            group = n->AddComponent<ui::CanvasGroup>();
            group->setAlpha(0);
            notice = n->AddComponent<Notice>();
            notice->txtTitle = GameObject::Create("Title", &n->transform())->AddComponent<ui::Text>();
            notice->txtDesc = GameObject::Create("Desc", &n->transform())->AddComponent<ui::Text>();
            notice->btnClose = MakeButton(&n->transform(), "BtnNo");
            notice->btnConfirm = MakeButton(&n->transform(), "BtnYes");
            notice->btnCloseIndependent = MakeButton(&n->transform(), "BtnOk");
        });
        eng.LoadSceneNow("S");
        eng.Step(0.02);
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest step, so a product just under a whole number does not
        // lose one: 0.3 gives 15.5, cut to 15 steps.
        for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) eng.Step(0.02);
    }
    int Played(const std::string& clip) {
        int n = 0;
        // The comparison adds 1 for each matching record and 0 for the others.
        for (auto& r : eng.Service<audio::Mixer>().history()) n += r.clip == clip;
        return n;
    }
    // A failed assertion returns from this helper only; the calling test carries on.
    void Press(ui::Button* b) { ASSERT_TRUE(ui::Click(b->gameObject())); }
};

TEST_F(Services, PlainNoticesCloseOnceEach) {
    for (int i = 0; i < 2; ++i) {
        notice->Show("Notice!", "text " + std::to_string(i), false, "");
        Seconds(0.3);
        EXPECT_FLOAT_EQ(group->alpha(), 1);
        EXPECT_TRUE(notice->btnCloseIndependent->gameObject()->activeSelf());
        EXPECT_FALSE(notice->btnConfirm->gameObject()->activeSelf());
        Press(notice->btnCloseIndependent.get());
        Seconds(0.3);
        EXPECT_FLOAT_EQ(group->alpha(), 0);
        EXPECT_FALSE(group->blocksRaycasts());
        // The count is cumulative. Had the second Show added another listener beside the first,
        // its click would have brought the total to 3 instead of 2.
        EXPECT_EQ(Played("close"), i + 1);
    }
    EXPECT_EQ(notice->txtDesc->text(), "text 1");
}

TEST_F(Services, ActionOverloadDoesNotLeakIntoTheNextNotice) {
    int actions = 0;
    notice->Show("Version", "update", false, [&] { ++actions; });
    // Pressed without stepping the engine, so the button has to work before the fade has had any
    // time to run.
    Press(notice->btnCloseIndependent.get());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Played("close"), 0);  // the action closes the box itself; no sound
    notice->Show("Notice!", "plain", false, "");
    Press(notice->btnCloseIndependent.get());
    // Still 1: the second Show replaced the earlier callback, so the same button now performs a
    // plain close with its sound.
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Played("close"), 1);
}

TEST_F(Services, ConfirmTypesRunTheirActionThenClose) {
    std::vector<std::string> calls;
    Notice::SetConfirmAction("backMenu", [&] { calls.push_back("menu"); });
    // Expected results: confirming backMenu records "menu" and hides the box, closing it records
    // nothing and hides the box, and confirming an unregistered type records nothing and leaves it
    // open.
    struct Case { std::string type; bool confirm; std::vector<std::string> expected; } cases[] = {
        {"backMenu", true, {"menu"}}, {"backMenu", false, {}}, {"unknown", true, {}}};
    for (auto& c : cases) {
        calls.clear();
        notice->Show("Notice!", "leave?", true, c.type);
        Seconds(0.3);
        Press(c.confirm ? notice->btnConfirm.get() : notice->btnClose.get());
        Seconds(0.3);
        EXPECT_EQ(calls, c.expected) << c.type;
        // Only a known type's confirm closes the box; the close button always does.
        bool closes = !c.confirm || c.type == "backMenu";
        EXPECT_EQ(group->alpha() == 0, closes) << c.type;
        // An unknown type leaves the box open, so each round ends with its own close and a wait
        // for the fade.
        notice->Close();
        Seconds(0.3);
    }
}

TEST_F(Services, ANewFadeReplacesOneStillRunning) {
    notice->Show("Notice!", "a", false, "");
    eng.Step(0.02);
    // The fade-in has had a single step. If it kept running beside the fade-out, the two would
    // compete for alpha and the box could end up visible.
    notice->Close();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts());
    // The reverse order: a close on an already hidden box must not hold back the Show that follows
    // one step later.
    notice->Close();
    eng.Step(0.02);
    notice->Show("Notice!", "b", false, "");
    Seconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(Services, SplashAndTapPitchIsKeptPerVoiceAndTheSourceReturnsToOne) {
    auto* src = sfx->aud.get();
    // Even rounds play clip 8 and odd rounds clip 9, ten plays of each.
    for (int i = 0; i < 20; ++i) sfx->PlayClip(i % 2 ? 9 : 8);
    sfx->PlayClip(4);
    // The source's own pitch is back at 1, so the varied values must be read from the history
    // records.
    EXPECT_FLOAT_EQ(src->pitch(), 1);
    auto h = eng.Service<audio::Mixer>().history();
    ASSERT_EQ(h.size(), 21u);
    // Both start outside the allowed range of 0.9 to 1.1, on the far side, so the first sample
    // replaces them.
    float lo = 2, hi = 0;
    for (size_t i = 0; i < 20; ++i) {
        lo = std::min(lo, h[i].pitch);
        hi = std::max(hi, h[i].pitch);
    }
    EXPECT_GE(lo, 0.9f);
    EXPECT_LE(hi, 1.1f);
    EXPECT_LT(lo, hi);  // random, not one fixed pitch
    // Index 20 is the single play of clip 4, which must not inherit a pitch from the plays before
    // it.
    EXPECT_FLOAT_EQ(h[20].pitch, 1);
}

TEST_F(Services, SplashFlagLastsHalfASecondOfScaledTime) {
    sfx->PlayClip(8);
    // Clip 8 was played but 3 is asked for: the answer does not depend on matching the index.
    EXPECT_TRUE(sfx->IsPlayingSFX(3));
    Time::setTimeScale(0);
    // With the time scale at 0 these two seconds of steps add nothing to the flag's timer.
    Seconds(2);
    EXPECT_TRUE(sfx->IsPlayingSFX(8));
    Time::setTimeScale(1);
    Seconds(0.4);
    EXPECT_TRUE(sfx->IsPlayingSFX(8));
    // Scaled time is now 0.4 + 0.2 = 0.6 seconds, past the half second; after 0.4 the flag was
    // still set.
    Seconds(0.2);
    EXPECT_FALSE(sfx->IsPlayingSFX(8));
}

TEST_F(Services, MuteSwitchRoundTripAndDuplicateSwitchTakesOver) {
    auto makeSwitch = [](const char* name) {
        GameObject* go = GameObject::Create(name);
        auto* m = go->AddComponent<AudioManager>();
        return m;
    };
    ui::Button* b1 = MakeButton(nullptr, "switch1");
    ui::Text* label1 = GameObject::Create("label1")->AddComponent<ui::Text>();
    AudioManager* first;
    {
        // Fields are scene settings, set before the component wakes.
        engine::GameObject* go = GameObject::Create("AudioManager");
        first = eng.BuildBatch([&] {
            auto* m = go->AddComponent<AudioManager>();
            m->audioButton = b1;
            m->texts = label1;
            return go;
        })->GetComponent<AudioManager>();
    }
    // The fallback of -1 tells a missing key from a stored 0, so this shows that waking the switch
    // wrote the default.
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("MuteAudio", -1), 0);
    EXPECT_EQ(label1->text(), "Active");
    Press(b1);
    EXPECT_TRUE(first->IsMuted());
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("MuteAudio"), 1);
    EXPECT_EQ(label1->text(), "Muted");
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0);
    EXPECT_EQ(Played("tap"), 1);

    // A later scene's copy hands over its switch and goes.
    ui::Button* b2 = MakeButton(nullptr, "switch2");
    ui::Text* label2 = GameObject::Create("label2")->AddComponent<ui::Text>();
    GameObject* dup = GameObject::Create("AudioManager2");
    // Batched so that the second copy already has its button and label when it wakes and can hand
    // them over.
    eng.BuildBatch([&] {
        auto* m = dup->AddComponent<AudioManager>();
        m->audioButton = b2;
        m->texts = label2;
        return dup;
    });
    // The surplus copy is gone after this step, which the object count below relies on.
    eng.Step(0.02);
    EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);
    EXPECT_EQ(AudioManager::Instance.get(), first);
    // The new label shows the surviving switch's state, still muted from the earlier press.
    EXPECT_EQ(label2->text(), "Muted");
    Press(b2);
    EXPECT_FALSE(first->IsMuted());
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("MuteAudio"), 0);
    EXPECT_EQ(label2->text(), "Active");
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1);
    Press(b1);  // the old switch is unbound
    // If the first button were still bound, this press would have muted the sound again.
    EXPECT_FALSE(first->IsMuted());
    (void)makeSwitch;
}

TEST_F(Services, CheckAudioAppliesTheStoredSetting) {
    prefs::PlayerPrefs::SetInt("MuteAudio", 1);
    GameObject::Create("check")->AddComponent<CheckAudio>();
    // Applied while the component is being added; no frame has been stepped.
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0);
    prefs::PlayerPrefs::DeleteKey("MuteAudio");
    // A fresh object is needed because the setting is applied on creation. With the key deleted it
    // stores 0 and restores full volume.
    GameObject::Create("check2")->AddComponent<CheckAudio>();
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("MuteAudio", -1), 0);
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1);
}

}  // namespace
