// The early controllers and the tap game's loop: the keyboard push, the template controller's
// counters, platform copies and game-over plane, the game-over screen's best score and save, and
// the template scenes built and played by taps.
#include <gtest/gtest.h>

#include "endless_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "scenes/register.h"
#include "world/Force.h"
#include "world/GameController.h"
#include "world/GameoverManager.h"
#include "world/MenuManager.h"
#include "world/PenguinAnimator.h"

namespace {

using endless_test::EndlessTest;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using input::InputEvent;
using input::KeyCode;

// A new fixture object is built for each test, so clearing the store in the constructor keeps
// saved scores from leaking from one test into the next.
class PrototypeTest : public EndlessTest {
protected:
    PrototypeTest() { prefs::PlayerPrefs::DeleteAll(); }
    input::Input& in() { return eng.Service<input::Input>(); }
};

// One row of the table: f selects which key is obeyed, xx is the sideways speed and yy the
// vertical one, and jump is the animator flag expected after the press.
struct ForceCase {
    const char* what;
    KeyCode key;
    int f, xx, yy;
    Vector2 expected;  // velocity after one frame from (0.5, -2)
    bool jump;
};

TEST_F(PrototypeTest, ForceDrivesTheBodyByTheSelectedKey) {
    // The key gives xx its sign: A with 3 yields -3, D with 2 yields 2. A positive yy replaces the
    // vertical speed, while 0 or -1 leaves the body's own -2. A key the selector does not match
    // leaves both components alone.
    const ForceCase cases[] = {
        {"A with selector 1 and a vertical speed", KeyCode::A, 1, 3, 4, {-3, 4}, true},
        {"A with selector 1 keeps its own fall", KeyCode::A, 1, 3, 0, {-3, -2}, true},
        {"D with selector 0", KeyCode::D, 0, 2, 5, {2, 5}, true},
        {"D with a negative vertical keeps its own", KeyCode::D, 0, 2, -1, {2, -2}, true},
        {"D ignored by selector 1", KeyCode::D, 1, 3, 4, {0.5f, -2}, false},
        {"A ignored by selector 0", KeyCode::A, 0, 3, 4, {0.5f, -2}, false},
    };
    for (const auto& c : cases) {
        GameObject* go = GameObject::Create("Pusher");
        auto* body = go->AddComponent<physics::Rigidbody2D>();
        body->setGravityScale(0);
        auto* anim = go->AddComponent<PenguinAnimator>();
        // Preset to the opposite of the expected value, so the check passes only if Force wrote
        // the flag. An ignored key therefore has to clear it too.
        anim->SetBool("Jump", !c.jump);
        auto* force = go->AddComponent<Force>();
        force->f = c.f;
        force->xx = c.xx;
        force->yy = c.yy;
        // Lets the components start before the velocity under test is set.
        Frames(1);
        body->setVelocity({0.5f, -2});
        in().QueueEvent(InputEvent::KeyDown(c.key));
        eng.Step(0.001);  // too short for a physics step: the velocity is as Force left it
        EXPECT_FLOAT_EQ(body->velocity().x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(body->velocity().y, c.expected.y) << c.what;
        EXPECT_EQ(anim->GetBool("Jump"), c.jump) << c.what;
        // All rows share one input service; a key left down would still be held in the next row.
        in().QueueEvent(InputEvent::KeyUp(c.key));
        eng.Step(0.001);
        EXPECT_FALSE(anim->GetBool("Jump")) << c.what;  // released: cleared
        // The extra frame after the destroy gets rid of this pusher before the next row queues its
        // key.
        engine::Destroy(go);
        Frames(1);
    }
}

class LoopTest : public PrototypeTest {
protected:
    // The sprite renderer is what the copy count searches for. The count also wants the name
    // "Platform", so the controller has to rename what these templates build.
    static GameObject* Copy(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<render::SpriteRenderer>();
        return go;
    }
    GameController* Controller() {
        plane = GameObject::Create("GameoverPlane");
        plane->transform().setPosition({0, 0, -7});
        // The controller wakes when the batch ends, so the plane, texts and templates have to be
        // assigned inside it. Callers can rely on a woken controller without running a frame.
        return eng.BuildBatch([&] {
                      GameObject* go = GameObject::Create("GameController");
                      auto* gc = go->AddComponent<GameController>();
                      gc->gameoverPlane = plane;
                      gc->scoreText = GameObject::Create("ScoreText")->AddComponent<render::TextMesh>();
                      gc->gemText = GameObject::Create("GemText")->AddComponent<render::TextMesh>();
                      eng.RegisterTemplate("Plain", [] { return Copy("PlainCopy"); });
                      eng.RegisterTemplate("WithGem", [] { return Copy("GemCopy"); });
                      gc->platform = eng.GetTemplate("Plain");
                      gc->platformGem = eng.GetTemplate("WithGem");
                      return go;
                  })->GetComponent<GameController>();
    }
    // Points at the plane of the latest Controller() call; a second call replaces it.
    GameObject* plane = nullptr;
};

TEST_F(LoopTest, TheControllerWakesFromTheStoresAndShowsItsCounters) {
    prefs::PlayerPrefs::SetInt("bestScore", 17);
    prefs::SecurePrefs::SetInt("availableGem", 5);
    prefs::SecurePrefs::SetInt("availableCash", 9);
    // The counters are static and outlive a controller. These stale values stand for a finished
    // game that waking has to wipe.
    GameController::score = 4;
    GameController::gameover = true;
    GameController* gc = Controller();
    // No frame has run yet, so this and the checks below see the work of waking alone.
    EXPECT_FALSE(plane->activeSelf());
    EXPECT_EQ(GameController::score.get(), 0);
    EXPECT_FALSE(GameController::gameover.get());
    EXPECT_EQ(GameController::bestScore.get(), 17);
    EXPECT_EQ(GameController::availableGem.get(), 5);
    EXPECT_EQ(GameController::coin.get(), 0);  // no stored coin
    EXPECT_EQ(GameController::cash.get(), 9);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The picks are random, so just their half-open ranges are checked: 0 to 2 for the background,
    // 0 or 1 for the platform.
    EXPECT_GE(GameController::randomBackgroundIndex.get(), 0);
    EXPECT_LT(GameController::randomBackgroundIndex.get(), 3);
    EXPECT_GE(GameController::randomPlatfromIndex.get(), 0);
    EXPECT_LT(GameController::randomPlatfromIndex.get(), 2);
    GameController::score = 12;
    GameController::collectedGem = 3;
    // The texts follow the counters on the next frame, not at the moment of assignment.
    Frames(1);
    EXPECT_EQ(gc->scoreText->text(), "12");
    EXPECT_EQ(gc->gemText->text(), "3");
}

TEST_F(LoopTest, GameOverShowsThePlaneAndSlidesItFromMinusSevenToSeven) {
    GameController* gc = Controller();
    Frames(1);
    GameController::gameover = true;
    Frames(1);
    EXPECT_TRUE(plane->activeSelf());
    EXPECT_FALSE(gc->scoreText->enabled());
    EXPECT_TRUE(gc->goFlag);
    EXPECT_FLOAT_EQ(plane->transform().position().z, -7);
    // Stops just short of the half second. The 50 steps of 0.02 s that follow add one second,
    // enough for the rest of the wait and the whole slide.
    Seconds(0.48);
    EXPECT_FLOAT_EQ(plane->transform().position().z, -7);  // the half-second wait
    float last = -7;
    bool rising = true;
    for (int i = 0; i < 50; ++i) {
        eng.Step(0.02);
        float z = plane->transform().position().z;
        // Equal heights are allowed, since the plane stands still during the last of the wait and
        // again at the end.
        rising = rising && z >= last;
        last = z;
    }
    EXPECT_TRUE(rising);
    EXPECT_FLOAT_EQ(last, 7);  // smoothstep of 1
    EXPECT_FLOAT_EQ(TemplateSmoothStep(0.5f), 0.5f);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625. An input of 2 is clamped to 1 first;
    // unclamped it would give -4.
    EXPECT_FLOAT_EQ(TemplateSmoothStep(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(TemplateSmoothStep(2), 1);
}

TEST_F(LoopTest, APlatformIsCopiedAtMostOncePerOneAndAHalfSeconds) {
    GameController* gc = Controller();
    Frames(1);
    auto copies = [] {
        int n = 0;
        // The comparison adds 0 or 1, so sprites under other names are not counted.
        for (auto* r : engine::FindObjectsOfType<render::SpriteRenderer>()) n += r->gameObject()->name() == "Platform";
        return n;
    };
    // A coroutine runs up to its first wait as soon as it is started, so the copy exists and the
    // lock is set before the second call.
    gc->StartCoroutine(gc->clonePlatform());
    gc->StartCoroutine(gc->clonePlatform());  // refused: still pausing
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(GameController::platformCreated.get(), 1);
    EXPECT_FALSE(gc->canCreatePlatform);
    GameObject* first = GameObject::Find("Platform");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().position(), (Vector3{1.5f, 0.5f, -5}));
    EXPECT_NEAR(first->transform().eulerAngles().y, 180, 1e-3f);
    // At 1.4 s the lock still holds; 0.2 s more passes the 1.5 s mark. The refused call in between
    // must not restart the pause, or the controller would still be locked then.
    Seconds(1.4);
    gc->StartCoroutine(gc->clonePlatform());
    EXPECT_EQ(copies(), 1);
    Seconds(0.2);
    EXPECT_TRUE(gc->canCreatePlatform);
    gc->StartCoroutine(gc->clonePlatform());
    EXPECT_EQ(copies(), 2);
    EXPECT_EQ(GameController::platformCreated.get(), 2);
}

TEST_F(LoopTest, TheGameOverScreenShowsABeatenBestBeforeSavingAndSavesOnce) {
    prefs::PlayerPrefs::SetInt("bestScore", 10);
    prefs::SecurePrefs::SetInt("availableGem", 2);
    // Created after the stores are filled, because waking is what loads the best score and the
    // gems into the static counters the screen uses.
    Controller();
    GameObject* go = GameObject::Create("GameOver");
    auto* over = go->AddComponent<GameoverManager>();
    over->scoreText = GameObject::Create("S")->AddComponent<render::TextMesh>();
    over->bestScoreText = GameObject::Create("B")->AddComponent<render::TextMesh>();
    Frames(1);
    EXPECT_EQ(over->bestScoreText->text(), "10");
    GameController::score = 14;
    GameController::collectedGem = 3;
    Frames(1);
    EXPECT_EQ(over->scoreText->text(), "14");
    // The screen shows the larger of the score and the loaded best, here 14 over 10, without
    // touching the store.
    EXPECT_EQ(over->bestScoreText->text(), "14");
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("bestScore"), 10);  // nothing saved yet
    // Writes the last score, raises the best from 10 to 14 and adds the collected gems to the
    // stored ones: 2 + 3 = 5.
    over->saveScore();
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("lastScore"), 14);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("bestScore"), 14);
    // The gems land where the controller reads them, not in the plain store.
    EXPECT_EQ(prefs::SecurePrefs::GetInt("availableGem"), 5);
    EXPECT_FALSE(prefs::PlayerPrefs::HasKey("availableGem"));
    GameController::score = 6;
    GameController::collectedGem = 0;
    // A lower score replaces the last one but not the best, and zero collected gems leave the
    // total at 5.
    over->saveScore();
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("lastScore"), 6);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("bestScore"), 14);
    EXPECT_EQ(prefs::SecurePrefs::GetInt("availableGem"), 5);
    Controller();  // the next loop's controller starts from the saved gems
    EXPECT_EQ(GameController::availableGem.get(), 5);
}

TEST_F(PrototypeTest, AButtonPressGrowsItsWidthAndDepthAndLocksTapsMeanwhile) {
    GameObject* btn = GameObject::Create("likeButton");
    // Three different values, so a change on the wrong axis cannot go unnoticed.
    btn->transform().setLocalScale({2, 3, 4});
    auto* over = GameObject::Create("GameOver")->AddComponent<GameoverManager>();
    Frames(1);
    over->StartCoroutine(over->animateButton(btn));
    EXPECT_FALSE(over->canTap);
    float widest = 0;
    // Ends when taps are unlocked again. The cap of 20 frames, a third of a second, turns an
    // animation that never finishes into a failed check instead of an endless loop.
    for (int i = 0; i < 20 && !over->canTap; ++i) {
        eng.Step(1.0 / 60);
        widest = std::max(widest, btn->transform().localScale().x);
        EXPECT_FLOAT_EQ(btn->transform().localScale().y, 3);
    }
    EXPECT_TRUE(over->canTap);
    // The peak is a tenth above the starting width: 2 x 1.1 = 2.2.
    EXPECT_FLOAT_EQ(widest, 2.2f);
    EXPECT_EQ(btn->transform().localScale(), (Vector3{2, 3, 4}));
}

class TemplateScenes : public PrototypeTest {
protected:
    TemplateScenes() {
        scenes::RegisterResources(eng);
        scenes::RegisterTemplateLoop(eng);
    }
    // Clicks at the screen point of a named object.
    void Tap(const std::string& name) {
        GameObject* target = GameObject::Find(name);
        // A failed ASSERT leaves Tap but not the test that called it, so the calling test carries
        // on after a missing target.
        ASSERT_NE(target, nullptr) << name;
        Vector3 s = render::Camera::main()->WorldToScreenPoint(target->transform().position());
        in().QueueEvent(InputEvent::PointerDown({s.x, s.y}));
        // Press and release get a frame each, so the scene sees them as two separate events.
        eng.Step(1.0 / 60);
        in().QueueEvent(InputEvent::PointerUp({s.x, s.y}));
        eng.Step(1.0 / 60);
    }
    std::string Active() { return engine::SceneManager::GetActiveScene()->name(); }
};

TEST_F(TemplateScenes, TheMenuStartsTheGameAndTheGameOverRetriesIt) {
    prefs::PlayerPrefs::SetInt("bestScore", 8);
    eng.LoadSceneNow("GameMenu");
    // The menu fills in its texts once it runs, so a frame has to pass before they are read.
    eng.Step(1.0 / 60);
    auto* menu = engine::FindObjectOfType<MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->bestScore->text(), "8");
    Tap("btnPlay");
    EXPECT_EQ(menu->hitInfo, "btnPlay");
    EXPECT_FALSE(menu->canTap);
    Seconds(1.2);
    ASSERT_EQ(Active(), "Game");

    // Taps copy platforms in; the backdrop keeper holds the camera at the origin.
    auto* gc = engine::FindObjectOfType<GameController>();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(render::Camera::main()->transform().position(), (Vector3{0, 0, -10}));
    Tap("Sky");
    EXPECT_EQ(GameController::platformCreated.get(), 1);
    // Longer than the 1.5 s pause between copies; a tap made sooner would be refused and the
    // counter would stay at 1.
    Seconds(2);
    Tap("Sky");
    EXPECT_EQ(GameController::platformCreated.get(), 2);

    GameController::score = 3;
    GameController::gameover = true;
    // Covers the half-second wait and the one-second slide, so the retry button has stopped moving
    // when it is tapped.
    Seconds(2);
    GameObject* plane = GameObject::Find("GameoverPlane");
    ASSERT_NE(plane, nullptr);
    EXPECT_FLOAT_EQ(plane->transform().position().z, 7);
    // Emptied so that the name found in the log can only come from the tap that follows.
    logs.clear();
    Tap("retryButton");
    EXPECT_TRUE(Logged("retryButton"));
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("lastScore"), 3);
    Seconds(0.5);
    // The scene has the same name before and after the retry, so this alone proves no reload; the
    // cleared flag and the platform count back at 0 do.
    EXPECT_EQ(Active(), "Game");
    EXPECT_FALSE(GameController::gameover.get());  // a fresh game
    EXPECT_EQ(GameController::platformCreated.get(), 0);
    Seconds(1);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
