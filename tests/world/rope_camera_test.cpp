// The rope between the penguins, the camera that follows the leader, the in-run controls,
// the water under the camera and the unused rope helpers.
#include <cmath>

#include "assets/sounds.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "endless_fixture.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/BezierCurve.h"
#include "world/CameraFollowBalance.h"
#include "world/ControlManager.h"
#include "world/HookBelt.h"
#include "world/RopeController.h"
#include "world/RopeDisplay.h"
#include "world/StrechControl.h"
#include "world/WaterFollow.h"
#include "world/WaterSurface.h"

namespace endless_test {
namespace {

using physics::Rigidbody2D;

// Keeps the bodies and the rope of one rig so that each test can move or destroy them. The tests
// that need no bodies simply leave Rig uncalled.
class RopeTest : public EndlessTest {
protected:
    // Two floating bodies `d` apart with belts, and the rope between them.
    void Rig(float d) {
        a = Penguin("B", {0, 0});
        b = Penguin("R", {d, 0});
        for (Rigidbody2D* p : {a, b}) {
            // Without gravity the bodies stay level, so the distance between them changes only
            // through their own speed and the spring.
            p->setGravityScale(0);
            // The rope's ends are drawn at the belts, 0.2 below the body centres, so an end point
            // has y -0.2 when its body is at 0.
            GameObject* belt = GameObject::Create("Belt", &p->transform());
            belt->transform().setLocalPosition({0, -0.2f, 0});
            belt->AddComponent<HookBelt>();
        }
        // The rope's set-up needs both bodies, which are assigned after AddComponent. Building in
        // a batch lets the set-up run once the fields are filled, so the joint is there as soon as
        // Rig returns.
        rope = eng.BuildBatch([&] {
                      GameObject* go = GameObject::Create("Rope");
                      auto* r = go->AddComponent<RopeController>();
                      r->player1Rigidbody = a;
                      r->player2Rigidbody = b;
                      return go;
                  })->GetComponent<RopeController>();
    }
    // The spring lives on the first penguin's object, so it outlives the second penguin. It is
    // looked up on each call, and the result is null if no joint was made.
    physics::SpringJoint2D* Joint() { return a->gameObject()->GetComponent<physics::SpringJoint2D>(); }
    render::LineRenderer* Line() { return rope->gameObject()->GetComponent<render::LineRenderer>(); }
    Rigidbody2D *a = nullptr, *b = nullptr;
    RopeController* rope = nullptr;
};

// Reads the set-up before any frame has run. The line has 21 points, which makes 20 segments. The
// spring's rest length is 3 though the bodies are 2 apart, so automatic distance must be off. It
// starts disabled because a slack rope must not push the penguins apart.
TEST_F(RopeTest, SetUpGivesTheLineItsLookAndTheSpringItsTuning) {
    Rig(2);
    render::LineRenderer* line = Line();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 21);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.1f);
    EXPECT_EQ(line->startColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(line->sortingOrder(), 55);
    physics::SpringJoint2D* j = Joint();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->connectedBody(), b);
    EXPECT_FLOAT_EQ(j->distance(), 3);
    EXPECT_FLOAT_EQ(j->frequency(), 5);
    EXPECT_FLOAT_EQ(j->dampingRatio(), 0.7f);
    EXPECT_FALSE(j->autoConfigureDistance());
    EXPECT_FALSE(j->enabled());
}

// One distance with the state expected there. The sag is how far the middle point hangs below the
// straight line between the belts.
struct SagCase {
    float d;
    bool springOn;
    float middleSag;
};

class RopeSagTest : public RopeTest, public ::testing::WithParamInterface<SagCase> {};

// Below the pull length of 3 the middle sags by 1 - d/3, so 1.5 gives 0.5 and 2.9 gives about
// 0.033. From 3 on the line is straight. Other points follow a half sine wave: at d 1.5, point 1
// hangs 0.5 * sin(pi/20), about 0.078.
TEST_P(RopeSagTest, TheSpringPullsOnlyPastThePullLengthAndTheLineSagsWhenSlack) {
    const SagCase& c = GetParam();
    Rig(c.d);
    a->setSimulated(false);  // hold the bodies still to read one exact frame
    b->setSimulated(false);
    Frames(1);
    physics::SpringJoint2D* j = Joint();
    EXPECT_EQ(j->enabled(), c.springOn);
    if (c.springOn) {
        EXPECT_FLOAT_EQ(j->distance(), 3);
    }
    render::LineRenderer* line = Line();
    // Stops the test here if the count is wrong, since the indices read below rely on 21 points.
    ASSERT_EQ(line->positionCount(), 21);
    EXPECT_EQ(line->GetPosition(0), (Vector3{0, -0.2f, 0}));
    EXPECT_EQ(line->GetPosition(20), (Vector3{c.d, -0.2f, 0}));
    Vector3 mid = line->GetPosition(10);
    EXPECT_NEAR(mid.x, c.d / 2, 1e-5f);
    EXPECT_NEAR(-0.2f - mid.y, c.middleSag, 1e-4f);
    // Point 1 sags by sin(pi/20) of the middle's sag.
    EXPECT_NEAR(-0.2f - line->GetPosition(1).y, c.middleSag * std::sin(3.14159265f / 20), 1e-4f);
}

// The case at exactly 3 is the boundary: the rope is already straight but the spring is still off.
// Only 3.5 switches it on.
INSTANTIATE_TEST_SUITE_P(Lengths, RopeSagTest,
                         ::testing::Values(SagCase{2.9f, false, 1 - 2.9f / 3}, SagCase{3, false, 0},
                                           SagCase{3.5f, true, 0}, SagCase{1.5f, false, 0.5f}));

// From 2 apart, a speed of 4 takes the second body past the pull length after about a quarter of a
// second. The spring may be on for just part of the run, so wasOn remembers having seen it on at
// least once.
TEST_F(RopeTest, ASpringOnlyPastThePullLengthBringsDriftingPenguinsBackToIt) {
    Rig(2);
    b->setVelocity({4, 0});
    bool wasOn = false;
    for (int i = 0; i < 150; ++i) {
        eng.Step(0.02);
        wasOn = wasOn || Joint()->enabled();
    }
    EXPECT_TRUE(wasOn);
    float d = engine::Vector2::Distance(a->position(), b->position());
    EXPECT_LT(d, 3.6f);
    EXPECT_GT(d, 2.0f);
}

// The check runs during set-up, so the component is already disabled and the error logged with the
// object's name before any frame. The line renderer has been added all the same.
TEST_F(RopeTest, ARopeWithoutBothBodiesSwitchesItselfOff) {
    RopeController* r = eng.BuildBatch([] {
                              GameObject* go = GameObject::Create("Lonely");
                              go->AddComponent<RopeController>();
                              return go;
                          })->GetComponent<RopeController>();
    EXPECT_FALSE(r->enabled());
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Player Rigidbodies not assigned in RopeController on Lonely! Disabling script."),
              errors.end());
    EXPECT_NE(r->gameObject()->GetComponent<render::LineRenderer>(), nullptr);
}

// Starts 4 apart so that the spring is on. The joint pointer stays valid after the second body is
// destroyed because the joint belongs to the first. An emptied line leaves no rope drawn to a
// penguin that is gone.
TEST_F(RopeTest, ABodyThatGoesLaterSwitchesTheSpringOffAndEmptiesTheLine) {
    Rig(4);
    Frames(1);
    physics::SpringJoint2D* j = Joint();
    ASSERT_TRUE(j->enabled());
    engine::Destroy(b->gameObject());
    Frames(2);
    EXPECT_FALSE(j->enabled());
    EXPECT_EQ(Line()->positionCount(), 0);
}

// Values under 0.1 are raised to 0.1 and larger ones are kept as given. The controller is a plain
// local here, since the setter needs no scene object.
TEST(RopeLength, IsNeverBelowATenth) {
    engine::Engine e;
    engine::Engine::Scope s(e);
    RopeController r;
    r.SetRopePullDistance(0.01f);
    EXPECT_FLOAT_EQ(r.ropePullDistance, 0.1f);
    r.SetRopePullDistance(4);
    EXPECT_FLOAT_EQ(r.ropePullDistance, 4);
}

class CameraTest : public EndlessTest {
protected:
    // Puts the blue penguin first and the red one second in the targets, the order the tests rely
    // on when they move targets[0]. Both are bare objects without bodies, so they stay where a
    // test puts them.
    CameraFollowBalance* Follow(Vector3 camAt, Vector2 blue, Vector2 red) {
        render::Camera* cam = Camera(camAt);
        auto* f = cam->gameObject()->AddComponent<CameraFollowBalance>();
        GameObject* b = GameObject::Create("B");
        b->transform().setPosition(blue);
        GameObject* r = GameObject::Create("R");
        r->transform().setPosition(red);
        f->targets = {b, r};
        return f;
    }
};

// The goal is the larger x of the two targets, here 6, whichever penguin it belongs to. Height and
// depth stay at the camera's own 1 and -10 although the targets stand at 5 and -3.
TEST_F(CameraTest, FollowsWhicheverPenguinIsFurtherRightAtItsOwnHeight) {
    CameraFollowBalance* f = Follow({0, 1, -10}, {2, 5}, {6, -3});
    Seconds(3);
    Vector3 p = f->transform().position();
    EXPECT_NEAR(p.x, 6, 0.01f);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_FLOAT_EQ(p.z, -10);
    EXPECT_FLOAT_EQ(f->c, 6);
    EXPECT_FLOAT_EQ(f->b, 2);
    EXPECT_FLOAT_EQ(f->r, 6);
    EXPECT_EQ(CameraFollowBalance::inst.get(), f);
    f->targets[0]->transform().setPosition({9, 0, 0});  // now the blue one leads
    Seconds(3);
    EXPECT_NEAR(f->transform().position().x, 9, 0.01f);
}

// The camera closes on x 10 and may neither step back nor pass it, apart from rounding.
TEST_F(CameraTest, SmoothsCriticallyDampedWithoutOvershoot) {
    CameraFollowBalance* f = Follow({0, 0, -10}, {0, 0}, {10, 0});
    float last = 0;
    for (int i = 0; i < 100; ++i) {
        eng.Step(0.02);
        float x = f->transform().position().x;
        EXPECT_GE(x, last);
        EXPECT_LE(x, 10.0001f);
        last = x;
        // Index 14 is the fifteenth step, so 0.3 s have passed. Critical damping leaves (1 + wt) *
        // exp(-wt) of the way, and with wt = 2 that is 3 * 0.135 = 0.41, which puts the camera
        // near 5.9.
        if (i == 14) {
            EXPECT_NEAR(x, 10 * (1 - (1 + 2) * std::exp(-2.f)), 0.5f);  // 0.3 s in
        }
    }
}

// Both targets stand at height 0, so reaching 4 can only come from the fixed height. Passing 0
// afterwards means no new height, not a move to height 0, and the camera stays at 4.
TEST_F(CameraTest, AFixedHeightIsTakenAndZeroMeansNone) {
    CameraFollowBalance* f = Follow({0, 2, -10}, {0, 0}, {0, 0});
    f->SetCamfixY(4);
    Seconds(3);
    EXPECT_NEAR(f->transform().position().y, 4, 0.01f);
    f->SetCamfixY(0);
    Seconds(1);
    EXPECT_NEAR(f->transform().position().y, 4, 0.01f);
}

// Locks the camera while it is still on its way to x 7. The position must then match exactly a
// second later, so no leftover smoothing speed may carry it on.
TEST_F(CameraTest, ALockedCameraStaysAndForgetsItsGoal) {
    CameraFollowBalance* f = Follow({0, 0, -10}, {5, 0}, {7, 0});
    Seconds(0.2);
    f->Lock();
    Vector3 at = f->transform().position();
    EXPECT_TRUE(f->isLocked);
    EXPECT_EQ(f->c, 0);
    Seconds(1);
    EXPECT_EQ(f->transform().position(), at);
}

// A list with a single entry warns once per frame, two frames giving two warnings. A list of the
// right size with an empty second entry adds none, so the total stays at 2. In both cases the
// camera does not move from x 1.
TEST_F(CameraTest, TooFewTargetsWarnAndEmptyOnesStaySilent) {
    CameraFollowBalance* f = Follow({1, 0, -10}, {5, 0}, {7, 0});
    f->targets.resize(1);
    Frames(2);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "CameraFollowBalance: targets array is null or too small"), 2);
    f->targets = {f->targets[0], engine::Ref<GameObject>()};
    Frames(2);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(f->transform().position().x, 1);
}

// The lock keeps the ordinary follow out, so only the direct calls to AdventureFollow steer the
// camera. It heads for the larger x, 5, and the smaller y, -1, which here come from different
// penguins.
TEST_F(CameraTest, TheAdventureRuleOnlyMovesForwardAndTakesTheLowerPenguin) {
    CameraFollowBalance* f = Follow({0, 0, -10}, {5, 3}, {2, -1});
    f->isLocked = true;
    for (int i = 0; i < 150; ++i) {
        f->AdventureFollow();
        eng.Step(0.02);
    }
    EXPECT_NEAR(f->transform().position().x, 5, 0.01f);
    EXPECT_NEAR(f->transform().position().y, -1, 0.01f);
    // With blue back at 1 the leader is red at 2, which lies behind the 5 already reached, so the
    // goal must not move back.
    f->targets[0]->transform().setPosition({1, 3, 0});
    for (int i = 0; i < 50; ++i) f->AdventureFollow();
    EXPECT_FLOAT_EQ(f->c, 5);
    // Here an empty second target does give a warning, unlike in the ordinary follow, which passes
    // over it in silence.
    f->targets = {f->targets[0], engine::Ref<GameObject>()};
    f->AdventureFollow();
    EXPECT_EQ(warnings.back(), "CameraFollowBalance: targets[1] is null - camera cannot follow");
}

class ControlsTest : public EndlessTest {
protected:
    // Sets the mode first, because the layout depends on it when the manager starts. The camera
    // begins with size 5 and the upper half of the screen, values that let the tests tell whether
    // the manager changed it. The pause panel starts hidden.
    ControlManager* Screen(GameMode::PlayerType type) {
        Mode(type);
        gc = RunController();
        GameObject* noticeObject = GameObject::Create("Notice");
        noticeObject->AddComponent<ui::CanvasGroup>();
        notice = noticeObject->AddComponent<Notice>();
        notice->txtTitle = GameObject::Create("Title", &noticeObject->transform())->AddComponent<ui::Text>();
        notice->txtDesc = GameObject::Create("Desc", &noticeObject->transform())->AddComponent<ui::Text>();
        notice->btnConfirm = GameObject::Create("Yes", &noticeObject->transform())->AddComponent<ui::Button>();
        notice->btnClose = GameObject::Create("No", &noticeObject->transform())->AddComponent<ui::Button>();
        cam = Camera();
        cam->setOrthographicSize(5);
        cam->setRect({0, 0.5f, 1, 0.5f});
        return eng.BuildBatch([&] {
                   GameObject* go = GameObject::Create("ControlManager");
                   auto* cm = go->AddComponent<ControlManager>();
                   for (auto* slot : {&cm->bt1p, &cm->bt2p, &cm->canvasInGame, &cm->cam2p, &cm->separator})
                       *slot = GameObject::Create("Part");
                   cm->mainCanvas = GameObject::Create("MainCanvas");
                   cm->pauseMenu = GameObject::Create("Pause");
                   cm->pauseMenu->SetActive(false);
                   cm->txtCurrentScore = GameObject::Create("Current")->AddComponent<ui::Text>();
                   cm->txtBestScore = GameObject::Create("Best")->AddComponent<ui::Text>();
                   return go;
               })->GetComponent<ControlManager>();
    }
    GameControl* gc = nullptr;
    Notice* notice = nullptr;
    render::Camera* cam = nullptr;
};

// In single mode the five two-player parts are switched off, and the camera gets size 9.99 and the
// whole screen. The main canvas is anchored along the top edge, from (0, 1) to (1, 1), and placed
// 400 below it.
TEST_F(ControlsTest, OnePlayerRunsShowOneFullScreenCameraAndNoTwoPlayerButtons) {
    ControlManager* cm = Screen(GameMode::PlayerType::single);
    Frames(1);
    for (auto* part : {&cm->bt1p, &cm->bt2p, &cm->canvasInGame, &cm->cam2p, &cm->separator})
        EXPECT_FALSE((*part)->activeSelf());
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 9.99f);
    EXPECT_EQ(cam->rect(), (render::RectF{0, 0, 1, 1}));
    ui::RectTransform* top = ui::RectTransform::Of(cm->mainCanvas.get());
    EXPECT_EQ(top->anchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(top->anchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(top->anchoredPosition(), (Vector2{0.5f, -400}));
}

// In local mode the parts stay on and the camera keeps the size 5 given by Screen.
TEST_F(ControlsTest, TwoPlayerRunsKeepTheirLayout) {
    ControlManager* cm = Screen(GameMode::PlayerType::local);
    Frames(1);
    EXPECT_TRUE(cm->bt1p->activeSelf());
    EXPECT_TRUE(cm->separator->activeSelf());
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 5);
}

// Pausing clears isPlaying, and GetScore and GetFish count only while it is set. So the two points
// made before the pause are shown, the calls during it are lost, and the first one after Resume
// brings the score to 3.
TEST_F(ControlsTest, PauseStopsScoringShowsTheScoresAndResumeGoesOn) {
    ControlManager* cm = Screen(GameMode::PlayerType::single);
    Frames(1);
    // A stored best above the current score makes it plain which of the two numbers each text
    // shows.
    prefs::PlayerPrefs::SetInt("bestScore", 42);
    gc->GetScore();
    gc->GetScore();
    cm->Pause();
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_TRUE(cm->pauseMenu->activeSelf());
    EXPECT_EQ(cm->txtCurrentScore->text(), "2");
    EXPECT_EQ(cm->txtBestScore->text(), "42");
    gc->GetScore();
    gc->GetFish();
    EXPECT_EQ(gc->score, 2);
    EXPECT_EQ(gc->currentFish, 0);
    double before = engine::Time::time();
    Frames(5);
    EXPECT_GT(engine::Time::time(), before);  // time and physics go on while paused
    cm->Resume();
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_FALSE(cm->pauseMenu->activeSelf());
    gc->GetScore();
    EXPECT_EQ(gc->score, 3);
}

// Resume closes the panel in any case but sets isPlaying again only if the game is not over.
// Otherwise a finished run would start scoring again.
TEST_F(ControlsTest, ResumeDoesNotRestartARunThatEndedWhilePaused) {
    ControlManager* cm = Screen(GameMode::PlayerType::single);
    Frames(1);
    cm->Pause();
    gc->isGameOver = true;  // e.g. a hazard's hit delivered while the pause panel was up
    cm->Resume();
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_FALSE(cm->pauseMenu->activeSelf());
}

TEST_F(ControlsTest, WithoutABestScoreThePausePanelShowsZero) {
    ControlManager* cm = Screen(GameMode::PlayerType::single);
    Frames(1);
    cm->Pause();
    EXPECT_EQ(cm->txtBestScore->text(), "0");
}

// BackToMenu only opens the question. The frame after it checks that the scene is still Endless,
// and the change comes in the frame after the click on the confirm button. Replaying must be
// false, as this is a way to the menu and not into another run.
TEST_F(ControlsTest, BackToMenuAsksFirstAndYesLeavesForTheMenu) {
    eng.RegisterScene("Menu", [] {});
    ControlManager* cm = Screen(GameMode::PlayerType::single);
    Frames(1);
    cm->BackToMenu();
    EXPECT_EQ(notice->txtTitle->text(), "Notice");
    EXPECT_EQ(notice->txtDesc->text(), "Your score will not save, are you sure?");
    EXPECT_TRUE(notice->btnConfirm->gameObject()->activeSelf());
    Frames(1);
    EXPECT_EQ(eng.activeScene()->name(), "Endless");
    ASSERT_TRUE(ui::Click(notice->btnConfirm->gameObject()));
    Frames(1);
    EXPECT_EQ(eng.activeScene()->name(), "Menu");
    EXPECT_FALSE(GameControl::replaying.get());
}

// The score of 9 and the text "old" make a write to the text visible. Pause still has to stop the
// run, and it must manage without a best score text, which is not assigned here.
TEST(ControlsAdventure, PausingInAnAdventureLeavesTheScoreTextsAlone) {
    engine::Engine eng;
    engine::Engine::Scope scope(eng);
    eng.RegisterScene("Adventure3", [] {});
    eng.LoadSceneNow("Adventure3");
    GameObject::Create("SceneSetting")->AddComponent<SceneSetting>()->setEnabled(false);
    auto* gc = GameObject::Create("GameControl")->AddComponent<GameControl>();
    gc->score = 9;
    auto* cm = eng.BuildBatch([] {
                      GameObject* go = GameObject::Create("ControlManager");
                      auto* c = go->AddComponent<ControlManager>();
                      c->txtCurrentScore = GameObject::Create("Current")->AddComponent<ui::Text>();
                      c->txtCurrentScore->setText("old");
                      c->pauseMenu = GameObject::Create("Pause");
                      return go;
                  })->GetComponent<ControlManager>();
    eng.Step(0.02);
    cm->Pause();
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_EQ(cm->txtCurrentScore->text(), "old");
}

class WaterTest : public EndlessTest {
protected:
    // Builds the surface and its follower on one object, so moving the water moves the surface
    // with it. The y given here is the rest level of the surface.
    WaterSurface* Water(Vector3 at) {
        return eng.BuildBatch([&] {
                      GameObject* go = GameObject::Create("Water");
                      go->transform().setPosition(at);
                      go->AddComponent<WaterSurface>();
                      go->AddComponent<WaterFollow>();
                      return go;
                  })->GetComponent<WaterSurface>();
    }
};

// The body drops 2.5 m to the water, about 0.7 s under ordinary gravity, which is why the recorded
// splash time has to lie between 0.4 and 1.1. Passing through the surface must count as one splash
// even though the body goes on sinking.
TEST_F(WaterTest, ABodyFallingInSplashesOnceAndTheWaveDiesDown) {
    WaterSurface* w = Water({0, -1.5f, 0});
    Frames(1);
    Rigidbody2D* body = Penguin("B", {1, 1});
    float deepest = 0;
    for (int i = 0; i < 50; ++i) {
        eng.Step(0.02);
        // Adding 1.5 turns the surface height at x 1 into an offset from rest, so a negative value
        // is a dip. It is read only once the splash has happened.
        if (w->splashCount() > 0) deepest = std::min(deepest, w->SurfaceY(1) + 1.5f);
    }
    EXPECT_EQ(w->splashCount(), 1);
    EXPECT_GT(w->times, 0.4f);
    EXPECT_LT(w->times, 1.1f);
    EXPECT_LT(deepest, -0.01f);
    Seconds(8);
    float rest = 0;
    // Takes the largest height of all columns, up or down, so a wave still running far from the
    // body would also be noticed.
    for (int i = 0; i < w->columnCount(); ++i) rest = std::max(rest, std::fabs(w->ColumnHeight(i)));
    EXPECT_LT(rest, 0.01f);
    EXPECT_LT(body->position().y, -1.5f);  // the water holds nothing up
}

TEST_F(WaterTest, AHeavyEntryPlaysTheSplashAndALightOneTheSmallClip) {
    GameObject* s = GameObject::Create("Sfx");
    s->AddComponent<audio::AudioSource>();
    Sfx* sfx = s->AddComponent<Sfx>();
    // Sounds are picked by their index in this list, so the clips must go in with their order
    // unchanged.
    for (auto& c : assets::BuildSoundClips()) sfx->clips.push_back(c);
    WaterSurface* w = Water({0, -1.5f, 0});
    Frames(1);
    Penguin("Heavy", {-5, 2});                          // falls 3.5 m: about 8 m/s
    Rigidbody2D* light = Penguin("Light", {5, -1.0f});  // slips in from half a metre
    // With a fifth of the gravity the half metre takes about 0.7 s and ends near 1.4 m/s. The
    // heavy body needs about 0.84 s for its 3.5 m, so the light one is in the water first despite
    // falling more slowly.
    light->setGravityScale(0.2f);
    Seconds(1.5);
    EXPECT_EQ(w->splashCount(), 2);
    std::vector<std::string> played;
    for (const auto& rec : eng.Service<audio::Mixer>().history()) played.push_back(rec.clip);
    ASSERT_EQ(played.size(), 2u);
    // The light body enters first.
    EXPECT_EQ(played[0], sfx->clips[9]->name);
    EXPECT_EQ(played[1], sfx->clips[8]->name);
}

// After a splash the water holds its place for about half a second so that the wave does not slide
// along with the camera. It is still at 5 after 0.44 s and under the camera at 8 after 0.54 s.
// Only x follows, and the height stays at -1.5.
TEST_F(WaterTest, TheWaterFollowsTheCameraExceptRightAfterASplash) {
    render::Camera* cam = Camera({0, 0, -10});
    WaterSurface* w = Water({0, -1.5f, 0});
    // Goes past the first 2 s, during which the water only eases toward the camera.
    Seconds(2.1);
    cam->transform().setPosition({5, 0, -10});
    Frames(1);
    EXPECT_FLOAT_EQ(w->transform().position().x, 5);  // past 2 s it sits right under the camera
    w->Splash(5, 4);
    cam->transform().setPosition({8, 0, -10});
    Seconds(0.44);
    EXPECT_FLOAT_EQ(w->transform().position().x, 5);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(w->transform().position().x, 8);
    EXPECT_FLOAT_EQ(w->transform().position().y, -1.5f);
}

// During the first 2 s the step toward the camera grows with the clock. At 0 it is nothing, and at
// 0.02 it is 0.02 / 2 = 0.01 of the 10 units, so the water stands at 0.1.
TEST_F(WaterTest, EarlyInTheRunTheWaterEasesTowardTheCamera) {
    render::Camera* cam = Camera({10, 0, -10});
    WaterSurface* w = Water({0, -1.5f, 0});
    // Puts the last splash far in the past. Otherwise the hold after a splash would keep the water
    // still at the start of the clock.
    w->times = -10;
    Frames(2);  // the second physics step runs at clock 0.02: a hundredth of the way
    EXPECT_NEAR(w->transform().position().x, 10 * 0.01f, 1e-4f);
    (void)cam;
}

// The list starts with a stale point that must be dropped, leaving ten points at steps of a tenth
// and then the end point. At one half the curve is (A + 3B + 3C + D) / 8, so x is (0 + 3 + 9 + 4)
// / 8 = 2 and y is (6 + 6) / 8 = 1.5. Index 5 is that same place on the curve.
TEST(RopeHelpers, TheBezierSectionsAreTenCurvePointsThenTheEnd) {
    std::vector<Vector3> points{{9, 9, 9}};
    Vector3 A{0, 0, 0}, B{1, 2, 0}, C{3, 2, 0}, D{4, 0, 0};
    BezierCurve::GetBezierCurve(A, B, C, D, points);
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points.front(), A);
    EXPECT_EQ(points.back(), D);
    Vector3 half = BezierCurve::DeCasteljausAlgorithm(A, B, C, D, 0.5f);
    EXPECT_NEAR(half.x, 2, 1e-5f);
    EXPECT_NEAR(half.y, 1.5f, 1e-5f);
    EXPECT_NEAR(points[5].x, half.x, 1e-4f);
}

// Adding the component is enough to have the whole object destroyed within one frame, so nothing
// else should be put on the same object.
TEST(RopeHelpers, TheOldRopeDisplayRemovesItsObject) {
    engine::Engine eng;
    engine::Engine::Scope scope(eng);
    GameObject* go = GameObject::Create("RopeDisplay");
    engine::Ref<GameObject> ref(go);
    go->AddComponent<RopeDisplay>();
    eng.Step(0.02);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace endless_test
