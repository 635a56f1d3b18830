// The charged jump: the four-phase meter, the looks, the release impulse, the classic choice of
// penguin, the two-player buttons, the drop force, and the aim marker and flight preview.
#include <cmath>

#include "platform/render/sprite_renderer.h"
#include "core/GameMode.h"
#include "scenes/ui_kit.h"
#include "tests/world/penguin_lab.h"

namespace penguin_test {
namespace {

// Checks the charged jump from press to throw, together with the displays that go with it. A press
// through the buttons or the pointer starts a charge, frames move the meter through its phases,
// and the release turns the meter into an impulse on the penguin's body. Tests often write the
// meter, a state or a body directly and then compare without a frame between, so that only the
// call under test can have changed the result. Settings read while the scene is built must be set
// before Build or Ready.
int ActiveTweens() { return tween::CurrentTweens()->TotalActive(); }

class ControlLab : public PenguinLab {
protected:
    // Left empty so that a test can change settings before it builds the scene itself.
    void SetUp() override {}
    // Blue on floe 0, red on floe 1: blue is the rear penguin.
    void Ready() {
        Build();
        // Gives the penguins time to settle on the ice, since a press on an ungrounded one starts
        // no charge.
        Seconds(0.3);
    }
};

// --- the meter, at a high frame rate (5 ms frames) ---
class Meter : public ControlLab {
protected:
    // Hides the fixture's coarser step within this class; HoldUntil passes it to Frames
    // explicitly.
    static constexpr double kDt = 0.005;
    void SetUp() override {
        Ready();
        pc->BotJumpDown();  // starts now; the meter runs in the two-player control
        gc->isTwoPlayer = true;
        ASSERT_TRUE(pc->chargingB);
    }
    // Steps until `t` seconds after the press.
    void HoldUntil(double t) {
        // The frame number is taken from the total time and rounded, so errors do not add up over
        // several calls. Going from 1.65 s to 1.85 s means frames 330 to 370, so 40 are stepped.
        // Times must not decrease within a test.
        int target = static_cast<int>(std::lround(t / kDt));
        Frames(target - done_, kDt);
        done_ = target;
    }
    int done_ = 0;
};

// One cycle lasts 3.6 s: the meter rises for 1.5 s, holds until 1.8 s, falls until 3.3 s and stays
// empty until 3.6 s. The sample times keep a distance from these turning points so that a frame
// more or less does not matter.
TEST_F(Meter, RisesHoldsFallsHoldsAndRisesAgain) {
    HoldUntil(0.75);
    EXPECT_NEAR(pc->currentChargeB, 0.75f, 0.01f);
    EXPECT_EQ(pc->chargePhaseB, PlayerControl::ChargePhase::ChargingUp);
    HoldUntil(1.65);
    EXPECT_FLOAT_EQ(pc->currentChargeB, 1.5f);
    EXPECT_EQ(pc->chargePhaseB, PlayerControl::ChargePhase::DelayAtMax);
    EXPECT_TRUE(pc->maxChargeReachedB);
    EXPECT_EQ(ActiveTweens(), 1) << "the trembling runs";
    HoldUntil(1.85);
    EXPECT_EQ(pc->chargePhaseB, PlayerControl::ChargePhase::ChargingDown);
    // The fall began 0.05 s earlier, at 1.8 s, which leaves 1.5 - 0.05 = 1.45.
    EXPECT_NEAR(pc->currentChargeB, 1.45f, 0.01f);
    EXPECT_EQ(ActiveTweens(), 0) << "the trembling stopped";
    HoldUntil(3.35);
    EXPECT_FLOAT_EQ(pc->currentChargeB, 0.f);
    EXPECT_EQ(pc->chargePhaseB, PlayerControl::ChargePhase::DelayAtZero);
    EXPECT_TRUE(pc->maxChargeReachedB) << "cleared only when the empty hold ends";
    HoldUntil(3.58);
    EXPECT_FLOAT_EQ(pc->currentChargeB, 0.f);
    HoldUntil(3.7);
    EXPECT_EQ(pc->chargePhaseB, PlayerControl::ChargePhase::ChargingUp);
    // The second rise started at 3.6 s, so 0.1 s of charge has built up.
    EXPECT_NEAR(pc->currentChargeB, 0.1f, 0.02f);
    EXPECT_FALSE(pc->maxChargeReachedB);
}

TEST_F(Meter, EverySweepToTheTopTremblesAgain) {
    HoldUntil(1.65);
    ASSERT_EQ(ActiveTweens(), 1);
    HoldUntil(3.0);
    ASSERT_EQ(ActiveTweens(), 0);
    // This is 1.55 s into the second cycle, inside its hold at the top. The sample at 3.0 s fell
    // in the descent, so the tween counted here must be a newly started one.
    HoldUntil(3.6 + 1.55);
    EXPECT_EQ(pc->chargePhaseB, PlayerControl::ChargePhase::DelayAtMax);
    EXPECT_TRUE(pc->maxChargeReachedB);
    EXPECT_EQ(ActiveTweens(), 1);
}

TEST_F(Meter, ChargingSquashesAndReddensButNotTheTriangle) {
    auto* body = blue->transform().Find("Body")->gameObject()->GetComponent<render::SpriteRenderer>();
    auto* triangle = blue->transform().Find("Triangle")->gameObject()->GetComponent<render::SpriteRenderer>();
    const engine::Color rest{0.9f, 0.9f, 1, 1};
    HoldUntil(0.75);
    EXPECT_GT(body->color().r, rest.r);   // on its way to red
    EXPECT_LT(body->color().b, rest.b);
    HoldUntil(1.55);
    Vector3 s = blue->transform().localScale();
    EXPECT_NEAR(s.x, 1.2f, 1e-3f);
    EXPECT_NEAR(s.y, 0.8f, 1e-3f);
    EXPECT_EQ(body->color(), pc->chargeColor);
    // The triangle is a child of the same penguin, so tinting must leave it out explicitly.
    EXPECT_EQ(triangle->color(), rest);
    pc->BotJumpUp();
    Frames(60, kDt);  // 0.3 s: scale back in 0.1 s, colour in 0.2 s
    s = blue->transform().localScale();
    EXPECT_NEAR(s.x, 1.f, 1e-4f);
    EXPECT_NEAR(s.y, 1.f, 1e-4f);
    EXPECT_EQ(body->color(), rest);
}

TEST_F(Meter, InterruptingPutsEverythingBackAtOnce) {
    // At 1.6 s the meter is in its top hold and the trembling runs, so the interruption has a live
    // tween to stop. No frame follows, hence scale and colour must jump back instead of easing as
    // they do after a release.
    HoldUntil(1.6);
    pc->InterruptCharging();
    EXPECT_FALSE(pc->chargingB);
    EXPECT_FALSE(pc->maxChargeReachedB);
    EXPECT_EQ(blue->transform().localScale(), Vector3(1, 1, 1));
    auto* body = blue->transform().Find("Body")->gameObject()->GetComponent<render::SpriteRenderer>();
    EXPECT_EQ(body->color(), engine::Color(0.9f, 0.9f, 1, 1));
    EXPECT_EQ(ActiveTweens(), 0);
    EXPECT_FALSE(cp->showingTrajectory);
}

// --- the release ---
struct ReleaseCase {
    const char* name;
    float meter;   // s
    // Share of the full impulse: 0.1 + 0.9 * meter / 1.5, with the meter clamped to 0..1.5. A
    // meter of 0.75 gives 0.1 + 0.45 = 0.55.
    float factor;
};
class ReleaseImpulse : public ControlLab, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseImpulse, ThrowsWithTheShareOfTheFullImpulse) {
    Ready();
    const ReleaseCase& c = GetParam();
    EXPECT_FLOAT_EQ(pc->ReleaseFactor(c.meter), c.factor);
    pc->BotJumpDown();
    // Set by hand with no frame before the release, so the meter cannot move on and the factor is
    // exactly the table's.
    pc->currentChargeB = c.meter;
    Vector2 before = rbBlue->velocity();
    pc->BotJumpUp();
    Vector2 dv = rbBlue->velocity() - before;
    // The impulse divided by the mass of 10 gives the change of velocity; no physics step lies
    // between the two readings, so gravity adds nothing.
    EXPECT_NEAR(dv.x, pc->jump_x * c.factor / 10, 1e-3f);
    EXPECT_NEAR(dv.y, pc->jump_y * c.factor / 10, 1e-3f);
    EXPECT_TRUE(Logged("B jump mass:10 R mass: 10"));
    Frames(1);
    EXPECT_EQ(CountPlayed(7), 1);
}

INSTANTIATE_TEST_SUITE_P(Meters, ReleaseImpulse,
                         ::testing::Values(ReleaseCase{"empty", 0, 0.1f}, ReleaseCase{"half", 0.75f, 0.55f},
                                           ReleaseCase{"full", 1.5f, 1.f}, ReleaseCase{"overfull", 2.f, 1.f},
                                           ReleaseCase{"negative", -1.f, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlLab, ReleasingAPenguinBeingRescuedThrowsNothing) {
    Ready();
    pc->UpJumpDown();
    pc->currentChargeR = 1.5f;
    // The state changes only after the press, so a charge is running when the release comes. The
    // release must end that charge and still write its first log line, but leave the velocity
    // alone.
    clRed->ChangeState(PenguinState::BEING_RESCUED);
    Vector2 before = rbRed->velocity();
    pc->UpJumpUp();
    EXPECT_EQ(rbRed->velocity(), before);
    EXPECT_FALSE(pc->chargingR);
    EXPECT_TRUE(Logged("R jump mass:10 B mass: 10"));
    // The same message serves a penguin being rescued, although its state is not IN_WATER.
    EXPECT_TRUE(Logged("Red penguin is in water, skipping jump force application."));
    Frames(1);
    EXPECT_EQ(CountPlayed(7), 0);
}

TEST_F(ControlLab, TwoPlayerButtonsIgnoreAnAirbornePenguinAndASecondPress) {
    Ready();
    gc->isTwoPlayer = true;
    // The flag is overwritten by hand and the press follows at once, before a physics step could
    // refresh it.
    clRed->m_Grounded = false;
    pc->UpJumpDown();
    EXPECT_FALSE(pc->chargingR);
    pc->BotJumpDown();
    ASSERT_TRUE(pc->chargingB);
    Frames(30);
    float meter = pc->currentChargeB;
    EXPECT_GT(meter, 0.4f);
    pc->BotJumpDown();  // already charging: the meter carries on
    // Exact equality holds because no frame runs between the two presses; a restarted charge would
    // read 0.
    EXPECT_EQ(pc->currentChargeB, meter);
    pc->UpJumpUp();     // red is not charging: nothing
    EXPECT_EQ(CountLogged("R jump mass:10 B mass: 10"), 0);
}

// --- classic control: which penguin a press charges ---
struct ChoiceCase {
    const char* name;
    // The penguin with the smaller x is the rear one.
    float blueX, redX;
    bool blueAirborne, redAirborne;
    int expected;  // 0 none, 1 blue, 2 red
};
class ClassicChoice : public ControlLab, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ClassicChoice, ThePressChargesTheRearGroundedPenguin) {
    const ChoiceCase& c = GetParam();
    floeX = {-10, 10};  // out of the way: the penguins stand on floes made for the case
    floeWidth = 3;
    Build();
    for (auto [rb, x, air] : {std::tuple{rbBlue, c.blueX, c.blueAirborne}, std::tuple{rbRed, c.redX, c.redAirborne}}) {
        BuildStaticFloe("Under", {x, -1, 0}, 0.8f);
        // An airborne penguin is put at 3 m and, with its gravity switched off below, hangs there.
        // The others are set at standing height on their own narrow floe.
        rb->setPosition({x, air ? 3.f : StandY(-1)});
        rb->setVelocity({0, 0});
    }
    rbBlue->setGravityScale(c.blueAirborne ? 0.f : 1.f);
    rbRed->setGravityScale(c.redAirborne ? 0.f : 1.f);
    Seconds(0.2);
    // Asked directly first, so that a wrong choice can be told from a press that did not act on
    // the choice.
    EXPECT_EQ(pc->ChooseClassicCharacter(), c.expected);
    Press();
    Frames(1);
    EXPECT_EQ(pc->chargingCharacter, c.expected);
    EXPECT_EQ(pc->isChargingInClassic, c.expected != 0);
    EXPECT_EQ(pc->chargingB, c.expected == 1);
    EXPECT_EQ(pc->chargingR, c.expected == 2);
    // Runs for the "neither" case as well: a release without a charge must leave the state
    // cleared.
    Release();
    Frames(1);
    EXPECT_FALSE(pc->isChargingInClassic);
    EXPECT_EQ(pc->chargingCharacter, 0);
}

// An ungrounded penguin is passed over even when it is behind, so blue at 0 in the air yields red
// at 2. With equal x blue is taken, unless it is airborne.
INSTANTIATE_TEST_SUITE_P(
    Positions, ClassicChoice,
    ::testing::Values(ChoiceCase{"blueBehind", 0, 2, false, false, 1}, ChoiceCase{"redBehind", 2, 0, false, false, 2},
                      ChoiceCase{"blueBehindInAir", 0, 2, true, false, 2},
                      ChoiceCase{"redBehindInAir", 2, 0, false, true, 1},
                      ChoiceCase{"levelGoesBlue", 1, 1, false, false, 1},
                      ChoiceCase{"levelBlueInAir", 1, 1, true, false, 2},
                      ChoiceCase{"neitherGrounded", 0, 2, true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlLab, ClassicPressDoesNothingWhenNotPlaying) {
    // Set before Ready, so the scene is built with the run not playing.
    playing = false;
    Ready();
    Press();
    Frames(1);
    EXPECT_FALSE(pc->isChargingInClassic);
    EXPECT_FALSE(pc->chargingB);
}

TEST_F(ControlLab, ClassicReleaseIsHonouredAfterThePlayStops) {
    Ready();
    Press();
    Frames(30);
    ASSERT_TRUE(pc->chargingB);
    float meter = pc->currentChargeB;
    // The first of the 30 frames takes up the press and starts the meter at zero, which leaves 29
    // frames of charge.
    EXPECT_NEAR(meter, 29 * kFrame, 0.01);
    // Stopping play blocks new presses but must not strand a running charge: the release still
    // ends it and logs the jump.
    gc->isPlaying = false;
    Release();
    Frames(1);
    EXPECT_FALSE(pc->chargingB);
    EXPECT_TRUE(Logged("B jump mass:10 R mass: 10"));
}

TEST_F(ControlLab, AClassicPressOverTheInterfaceStartsNothing) {
    Build();
    scenes::MakeEventSystem();
    GameObject* canvas = scenes::MakeCanvas("Canvas", 0);
    scenes::MakeImage(&canvas->transform(), "PauseButton", {0, 0}, {200, 200}, engine::Color::white());
    Seconds(0.3);
    Press({270, 480});  // the middle of the screen, on the image
    Frames(1);
    EXPECT_TRUE(pc->overUI);
    EXPECT_FALSE(pc->isChargingInClassic);
    // The first press has to be let go before the second can count as a new one.
    Release({270, 480});
    Frames(1);
    Press({50, 50});  // off the image
    Frames(1);
    EXPECT_FALSE(pc->overUI);
    EXPECT_TRUE(pc->chargingB);
}

// --- forces and gating ---
TEST_F(ControlLab, AnAirbornePenguinFeelsTheDropForce) {
    // Raised so that the speed cap cannot cut the velocity and distort the measured change.
    conf->maxVelX = 100;
    Ready();
    rbBlue->setGravityScale(0);
    rbBlue->setPosition({0, 3});
    rbBlue->setVelocity({0, 0});
    // These steps let the airborne state set in before v0 is taken, so the force acts over the
    // whole measured interval.
    Frames(2, 0.02);
    ASSERT_TRUE(clBlue->inAir);
    Vector2 v0 = rbBlue->velocity();
    // Ten steps of 0.02 s make 0.2 s, so at -1 m/s^2 the velocity changes by -0.2 m/s.
    Frames(10, 0.02);
    // (0, -dropForce) on 10 kg: -1 m/s^2.
    EXPECT_NEAR(rbBlue->velocity().y - v0.y, -conf->dropForce / 10 * 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(rbBlue->velocity().x, 0.f);
}

TEST_F(ControlLab, InOnlinePlayTheControllerOnlyHoldsThePenguins) {
    Build();
    GameObject* holder = GameObject::Create("GameMode");
    // The multiplayer type alone must silence the controller: neither the press nor the drop force
    // may have an effect.
    holder->AddComponent<GameMode>()->playerType = GameMode::PlayerType::multiplayer;
    Seconds(0.3);
    rbBlue->setGravityScale(0);
    rbBlue->setPosition({0, 3});
    rbBlue->setVelocity({0, 0});
    Press();
    Frames(10, 0.02);
    EXPECT_FALSE(pc->chargingB);
    EXPECT_FLOAT_EQ(rbBlue->velocity().y, 0.f);  // no drop force either
}

// --- aim marker and flight preview ---
TEST_F(ControlLab, PreviewDotsFollowTheExpectedArc) {
    Build();
    pc->jump_x = 40;
    pc->jump_y = 100;
    Seconds(0.3);
    pc->BotJumpDown();
    pc->currentChargeB = 1.5f;
    pc->chargePhaseB = PlayerControl::ChargePhase::DelayAtMax;  // hold the meter full
    // A phase start far ahead of the clock keeps the hold at the top from running out during the
    // test.
    pc->phaseStartTimeB = 1e6f;
    gc->isTwoPlayer = true;
    Frames(1);
    ASSERT_EQ(cp->trajectoryDots.size(), 15u);
    ASSERT_TRUE(cp->showingTrajectory);
    Vector3 p0 = blue->transform().position();
    // Half the total downward acceleration, so the drop after t seconds is a * t * t. The drop
    // force is divided by the mass of 10 because gravity is already an acceleration.
    float a = (9.81f * Tuning().gravityScale + conf->dropForce / 10) / 2;
    GameObject* d0 = cp->trajectoryDots[0].get();
    GameObject* d1 = cp->trajectoryDots[1].get();
    EXPECT_TRUE(d0->activeSelf());
    EXPECT_NEAR(d0->transform().position().x, p0.x, 1e-4f);
    EXPECT_NEAR(d0->transform().position().y, p0.y, 1e-4f);
    // A full meter throws with 40 / 10 = 4 m/s sideways and 100 / 10 = 10 m/s upwards. Dots are
    // 0.1 s apart, so the second lies 0.4 m along and 1 m up, less the drop of a * 0.01.
    EXPECT_NEAR(d1->transform().position().x - p0.x, 40.f / 10 * 0.1f, 1e-4f);
    EXPECT_NEAR(d1->transform().position().y - p0.y, 1 - a * 0.01f, 1e-4f);
    EXPECT_NEAR(d0->transform().localScale().x, 0.15f, 1e-5f);
    // Dots shrink along the arc by 0.1 + 0.05 * (1 - i / 15): 0.15 for the first and about 0.147
    // for the second.
    EXPECT_NEAR(d1->transform().localScale().x, 0.1f + 0.05f * (1 - 1.f / 15), 1e-5f);

    pc->BotJumpUp();
    Frames(1);
    EXPECT_FALSE(cp->showingTrajectory);
    // The dot is switched off but not destroyed, so d0 can still be read here.
    EXPECT_FALSE(d0->activeSelf());
}

TEST_F(ControlLab, TheMarkerBobsOverTheRearPenguinInClassicPlayOnly) {
    eng.RegisterTemplate("Marker", [] { return GameObject::Create("AimMarker"); });
    // The template has to be set before Build for the marker to be there afterwards.
    pointerTemplate = eng.GetTemplate("Marker");
    Build();
    Seconds(0.3);
    GameObject* marker = cp->currentPointer.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    Vector3 m = marker->transform().position(), b = blue->transform().position();
    EXPECT_NEAR(m.x, b.x, 1e-4f);
    // What is left after taking off the penguin's height and the fixed offset is the swing alone,
    // bobAmount * sin(bobOffset).
    float bob = m.y - b.y - cp->heightOffset;
    EXPECT_NEAR(bob, cp->bobAmount * std::sin(cp->bobOffset), 1e-3f);
    EXPECT_GT(cp->bobOffset, 0.f);
    gc->isTwoPlayer = true;
    Frames(1);
    EXPECT_FALSE(marker->activeSelf());
    gc->isTwoPlayer = false;
    // Two-player is switched off again first, so the marker can only be hidden because play has
    // stopped.
    gc->isPlaying = false;
    Frames(1);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(cp->GetActivePenguin(), nullptr);
}

TEST_F(ControlLab, ClassicPlayHidesTheTwoPlayerTriangles) {
    Build();
    EXPECT_TRUE(Logged("Classic mode detected, hiding triangle sprites."));
    EXPECT_FALSE(blue->transform().Find("Triangle")->gameObject()->activeSelf());
    EXPECT_FALSE(red->transform().Find("Triangle")->gameObject()->activeSelf());
    EXPECT_TRUE(blue->transform().Find("Body")->gameObject()->activeSelf());
}

TEST_F(ControlLab, TwoPlayerPlayShowsTheTriangles) {
    twoPlayer = true;
    Build();
    EXPECT_TRUE(Logged("Two-player mode detected, showing triangle sprites."));
    EXPECT_TRUE(red->transform().Find("Triangle")->gameObject()->activeSelf());
}

TEST_F(ControlLab, TheAimDisplayGoesWithItsComponent) {
    eng.RegisterTemplate("Marker", [] { return GameObject::Create("AimMarker"); });
    pointerTemplate = eng.GetTemplate("Marker");
    Build();
    // These references turn false once their object is destroyed, which lets the test look at them
    // after the owner has gone.
    engine::Ref<GameObject> marker = cp->currentPointer;
    engine::Ref<GameObject> dot = cp->trajectoryDots.front();
    ASSERT_TRUE(marker && dot);
    engine::Destroy(cp->gameObject());
    Frames(2);
    EXPECT_FALSE(marker);
    EXPECT_FALSE(dot);
}

}  // namespace
}  // namespace penguin_test
