// The prize wheel on its own: the layout by number of pieces, the running weights, the
// weighted pick, the rest on the picked piece, the tick and the end action's lifetime.
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "tests/frontend/wheel_lab.h"

namespace wheel_test {
namespace {

// A wheel with simple templates: a piece is a root with a card holding an image and two texts.
class WidgetLab : public EngineLab {
protected:
    // Builds a wheel in code and lays it out at once. Piece i gets icon "icon<i>", label "P<i>"
    // and amount i + 1, so a mix-up of index and amount shows in the checks.
    Whirlix* MakeWheel(const std::vector<float>& chances, int spinDuration = 8) {
        GameObject* root = GameObject::Create("Whirlix");
        ui::RectTransform::Of(root);
        auto* w = root->AddComponent<Whirlix>();
        w->WhirlixTransform = root;
        GameObject* circle = GameObject::Create("WheelCircle", &root->transform());
        w->wheelCircle = circle;
        w->wheelPiecesParent = GameObject::Create("Pieces", &circle->transform());
        w->linesParent = GameObject::Create("Lines", &circle->transform());
        // The card must be the piece's first child, and its children must come as icon, label,
        // amount: the layout test reads them by position.
        w->wheelPiecePrefab = engine::Template{"Piece", [] {
                                                   GameObject* p = GameObject::Create("Piece");
                                                   GameObject* card = GameObject::Create("Card", &p->transform());
                                                   ui::RectTransform::Of(card);
                                                   GameObject::Create("Icon", &card->transform())->AddComponent<ui::Image>();
                                                   GameObject::Create("Label", &card->transform())->AddComponent<ui::Text>();
                                                   GameObject::Create("Amount", &card->transform())->AddComponent<ui::Text>();
                                                   return p;
                                               }};
        w->linePrefab = engine::Template{"Line", [] { return GameObject::Create("Line"); }};
        w->audioSource = root->AddComponent<audio::AudioSource>();
        w->tickAudioClip = std::make_shared<audio::AudioClip>("tick", std::vector<float>(16, 0.1f));
        w->spinDuration = spinDuration;
        for (size_t i = 0; i < chances.size(); ++i) {
            WheelPiece p;
            p.skinSO = std::make_shared<SkinSO>();
            p.skinSO->icon = NamedSprite("icon" + std::to_string(i));
            p.Label = "P" + std::to_string(i);
            p.Amount = static_cast<int>(i) + 1;
            p.Chance = chances[i];
            w->wheelPieces.push_back(p);
        }
        // Called last, because the angles, the weights and the drawn pieces all come from the
        // fields filled in above.
        w->Initialize();
        return w;
    }
    // Degrees in (-180, 180].
    static float Wrap(float a) {
        // fmod keeps the sign, so both ends need a correction: 270 becomes -90, -270 becomes 90,
        // and -180 becomes 180.
        a = std::fmod(a, 360.f);
        if (a > 180) a -= 360;
        if (a <= -180) a += 360;
        return a;
    }
    static float Z(GameObject* go) { return go->transform().localEulerAngles().z; }
};

// The padding is three quarters of the half angle: 45 gives 33.75.
struct LayoutCase {
    int pieces;
    float angle, half, padding;
};

TEST_F(WidgetLab, PiecesAndLinesAreTurnedByWholePieceAngles) {
    // Seven pieces is the case that doesn't divide evenly: 360 / 7 is 51.4, cut to 51, so the
    // pieces cover 357 degrees and 3 are left over.
    for (LayoutCase c : {LayoutCase{4, 90, 45, 33.75f}, LayoutCase{7, 51, 25.5f, 19.125f}, LayoutCase{12, 30, 15, 11.25f},
                         LayoutCase{2, 180, 90, 67.5f}}) {
        SCOPED_TRACE(c.pieces);
        Whirlix* w = MakeWheel(std::vector<float>(c.pieces, 100));
        EXPECT_FLOAT_EQ(w->pieceAngle, c.angle);
        EXPECT_FLOAT_EQ(w->halfPieceAngle, c.half);
        EXPECT_FLOAT_EQ(w->halfPieceAngleWithPaddings, c.padding);
        engine::Transform& pieces = w->wheelPiecesParent->transform();
        engine::Transform& lines = w->linesParent->transform();
        ASSERT_EQ(pieces.childCount(), c.pieces);
        ASSERT_EQ(lines.childCount(), c.pieces);
        for (int i = 0; i < c.pieces; ++i) {
            // Clockwise from the pointer: i piece angles about -z; the line half a piece further.
            EXPECT_NEAR(Wrap(Z(pieces.GetChild(i)->gameObject()) + c.angle * i), 0, 1e-3) << i;
            EXPECT_NEAR(Wrap(Z(lines.GetChild(i)->gameObject()) + c.angle * i + c.half), 0, 1e-3) << i;
            engine::Transform* card = pieces.GetChild(i)->GetChild(0);
            EXPECT_EQ(card->GetChild(0)->gameObject()->GetComponent<ui::Image>()->sprite()->name, "icon" + std::to_string(i));
            EXPECT_EQ(card->GetChild(1)->gameObject()->GetComponent<ui::Text>()->text(), "P" + std::to_string(i));
            EXPECT_EQ(card->GetChild(2)->gameObject()->GetComponent<ui::Text>()->text(), std::to_string(i + 1));
        }
        engine::Destroy(w->gameObject());
        eng.Step(kDt);
    }
}

// The size falls evenly from 144 x 213 at 2 pieces to 81 x 146 at 12. Seven is the midpoint, hence
// 112.5 x 179.5, and 14 shows that it shrinks no further past 12.
TEST_F(WidgetLab, PieceSizeShrinksWithTheNumberOfPieces) {
    struct SizeCase {
        int pieces;
        engine::Vector2 size;
    };
    for (SizeCase c : {SizeCase{2, {144, 213}}, SizeCase{7, {112.5f, 179.5f}}, SizeCase{12, {81, 146}},
                       SizeCase{14, {81, 146}}}) {
        SCOPED_TRACE(c.pieces);
        Whirlix* w = MakeWheel(std::vector<float>(c.pieces, 100));
        engine::Transform* card = w->wheelPiecesParent->transform().GetChild(0)->GetChild(0);
        engine::Vector2 size = ui::RectTransform::Of(card->gameObject())->sizeDelta();
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
    }
}

TEST_F(WidgetLab, WeightsRunAsTotalsAndZeroWeightsAreNeverPicked) {
    // The running totals are 100, 100 and 400. Piece 1 adds nothing, so it shares its total with
    // piece 0 and has no range of its own.
    Whirlix* w = MakeWheel({100, 0, 300});
    ASSERT_EQ(w->wheelPieces.size(), 3u);
    EXPECT_DOUBLE_EQ(w->accumulatedWeight, 400);
    EXPECT_DOUBLE_EQ(w->wheelPieces[0]._weight, 100);
    EXPECT_DOUBLE_EQ(w->wheelPieces[1]._weight, 100);
    EXPECT_DOUBLE_EQ(w->wheelPieces[2]._weight, 400);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->wheelPieces[i].Index, i);
    EXPECT_EQ(w->nonZeroChancesIndices, (std::vector<int>{0, 2}));
    struct Pick {
        double r;
        int index;
    };
    // The pick is the first piece whose total is at least r. So 100 still belongs to piece 0, and
    // 100.0001 skips piece 1 and lands on 2. A value above the last total, such as 400.5, falls
    // back to piece 0.
    for (Pick p : {Pick{0, 0}, Pick{50, 0}, Pick{100, 0}, Pick{100.0001, 2}, Pick{399.99, 2}, Pick{400, 2}, Pick{400.5, 0}})
        EXPECT_EQ(w->PieceIndexAt(p.r), p.index) << p.r;

    // With a zero weight in front, piece 0 has total 0 and so matches r = 0 exactly; the smallest
    // positive r already goes to piece 1.
    Whirlix* front = MakeWheel({0, 100});
    EXPECT_EQ(front->PieceIndexAt(0), 0);  // replaced by piece 1 when spun
    EXPECT_EQ(front->PieceIndexAt(1e-9), 1);
    // One zero weight is allowed; the error is for a wheel with nothing but zeros.
    EXPECT_FALSE(Logged(engine::LogLevel::Error, "You can't set all pieces chance to zero"));
}

TEST_F(WidgetLab, AllZeroWeightsAreReportedAndLandOnTheFirstPiece) {
    Whirlix* w = MakeWheel({0, 0, 0});
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "You can't set all pieces chance to zero"));
    // Starts at -1, so an end action that never ran can't pass for landing on piece 0.
    int landed = -1;
    w->onSpinEndEvent = [&](WheelPiece p) { landed = p.Index; };
    w->Spin();
    Run(8.5);
    EXPECT_EQ(landed, 0);
}

// The result is the weighted pick of the wheel's own generator, and the wheel rests with that
// piece's centre within the padding of the pointer.
TEST_F(WidgetLab, TheWheelStopsOnTheDrawnPiece) {
    struct SpinCase {
        uint32_t seed;
        std::vector<float> chances;
    };
    // Besides even weights, the cases cover one dominant piece, a zero weight in the middle, a
    // full wheel of twelve and the smallest wheel of two.
    const std::vector<SpinCase> cases = {{1, {100, 100, 100, 100}},        {2, {100, 100, 100, 100}},
                                         {3, {10, 500, 10, 10, 10, 10, 10}}, {4, {100, 0, 300}},
                                         {5, {5, 5, 70, 70, 45, 45, 25, 12, 100, 100, 100, 100}},
                                         {6, {1, 1}}};
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.seed);
        Whirlix* w = MakeWheel(c.chances);
        w->rand.InitState(c.seed);
        // The engine's shared generator gets a different seed, so a pick taken from it instead of
        // the wheel's own would not reliably match the expected piece.
        engine::Random::InitState(static_cast<int>(c.seed) * 7);
        // Seeded like the wheel's generator, this copy yields the same first number without using
        // up the wheel's. Dividing by 2^32 maps it to [0, 1), so the product stays below the total
        // weight.
        engine::RandomGenerator copy(c.seed);
        int expected = w->PieceIndexAt(copy.NextUInt() / 4294967296.0 * w->accumulatedWeight);
        // Guards the expectation itself: a draw of exactly 0 on a zero weight would be replaced in
        // the spin, which the line above doesn't imitate.
        ASSERT_GT(w->wheelPieces[expected].Chance, 0);

        int ends = 0;
        WheelPiece landed;
        w->onSpinEndEvent = [&](WheelPiece p) {
            ++ends;
            landed = p;
        };
        w->Spin();
        EXPECT_TRUE(w->IsSpinning());
        // 7.9 and then 0.2 seconds bracket the end of the 8 second spin, so it can finish neither
        // early nor late.
        Run(7.9);
        EXPECT_EQ(ends, 0);
        Run(0.2);
        ASSERT_EQ(ends, 1);
        EXPECT_FALSE(w->IsSpinning());
        EXPECT_EQ(landed.Index, expected);
        EXPECT_EQ(landed.Label, "P" + std::to_string(expected));
        // Piece i sits at -i piece angles within the circle, so adding the circle's own turn gives
        // its place against the pointer. For piece 3 of four, a circle at 270 gives 270 - 270 = 0,
        // dead centre.
        float pieceWorld = Wrap(Z(w->wheelCircle.get()) - w->pieceAngle * expected);
        // The rest may be off centre, but with four pieces by no more than 33.75 of the 45 degrees
        // to the border, so the result is never in doubt.
        EXPECT_LE(std::fabs(pieceWorld), w->halfPieceAngleWithPaddings + 1e-2f);
        // The end action holds references to this round's locals, so the wheel has to go before
        // they do.
        engine::Destroy(w->gameObject());
        eng.Step(kDt);
    }
}

TEST_F(WidgetLab, ASpinWhileSpinningIsIgnoredAndTheEndActionServesOneSpin) {
    Whirlix* w = MakeWheel({100, 100, 100, 100});
    int starts = 0, ends = 0;
    w->OnSpinStart([&] { ++starts; });
    w->OnSpinEnd([&](WheelPiece) { ++ends; });
    w->Spin();
    Run(1);
    w->Spin();
    // 8.5 seconds after the first Spin. Had the second call restarted the wheel, it would end at 9
    // and no end would be counted yet.
    Run(7.5);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    // Both actions are dropped once used, so a caller has to set them again before each spin.
    EXPECT_FALSE(w->onSpinEndEvent);
    EXPECT_FALSE(w->onSpinStartEvent);
    // Without a new end action the next result reaches no one.
    w->Spin();
    EXPECT_TRUE(w->IsSpinning());
    Run(8.5);
    EXPECT_FALSE(w->IsSpinning());
    EXPECT_EQ(ends, 1);
}

TEST_F(WidgetLab, TheTickSoundsOncePerPiecePassed) {
    Whirlix* w = MakeWheel({100, 100, 100, 100}, 2);
    w->rand.InitState(9);
    engine::Random::InitState(9);
    float start = Z(w->wheelCircle.get());
    w->OnSpinEnd([](WheelPiece) {});
    w->Spin();
    // Small steps so the per-step check can keep up with the top speed.
    float turned = 0, last = start;
    // 2.2 seconds in steps of 1/600, a little more than the 2 second spin asked for above.
    for (int i = 0; i < 2.2 * 600; ++i) {
        eng.Step(1.0 / 600);
        float z = Z(w->wheelCircle.get());
        // Wrapping the difference keeps the crossing from 360 to 0 from counting as a whole turn.
        // It holds as long as one step turns the wheel by less than 180 degrees.
        turned += std::fabs(Wrap(z - last));
        last = z;
    }
    ASSERT_FALSE(w->IsSpinning());
    int passed = static_cast<int>(turned / w->pieceAngle);
    int ticks = Played("tick");
    // Sixteen pieces of 90 degrees are four full turns, enough passes for the bounds on the ticks
    // to mean something.
    EXPECT_GE(passed, 16);
    EXPECT_LE(ticks, passed + 1);        // never on the half-piece marks
    // Integer arithmetic: 16 pieces passed ask for at least 12 ticks. The slack is for steps that
    // jump over a border at top speed.
    EXPECT_GE(ticks, passed * 8 / 10);   // and nearly every piece
    // MakeWheel leaves the source's volume alone, so this value was set by the wheel.
    EXPECT_FLOAT_EQ(w->audioSource->volume(), 0.5f);
}

TEST_F(WidgetLab, TheEditingCheckScalesAndReportsAPieceCountOutOfBounds) {
    // One more than the upper limit. The wheel is still built; the count is only reported.
    Whirlix* w = MakeWheel(std::vector<float>(13, 100));
    w->wheelSize = 1.5f;
    w->OnValidate();
    EXPECT_FLOAT_EQ(w->gameObject()->transform().localScale().x, 1.5f);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "[ Whirlixwheel ]  pieces length must be between 2 and 12"));
    // The earlier error is still in the log, so it is cleared to let the empty check speak for the
    // second call alone.
    logs.clear();
    // Twelve is within the bounds: the limit is inclusive.
    w->wheelPieces.resize(12);
    w->OnValidate();
    EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace wheel_test
