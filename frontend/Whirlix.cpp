/*
 * Lays the pieces out around a circle, picks one by weight and turns the circle until that piece
 * comes to rest at angle 0. Initialize has to run before Spin, as it sets the angles, the running
 * weight totals and the list of pieces with a chance above zero. The result is settled before the
 * turn begins: Spin hands the piece to onSpinPickedEvent, works out an end angle to match, and the
 * tween passes the same piece to onSpinEndEvent when it completes. The callbacks serve one spin
 * and are then cleared.
 */
#include "frontend/Whirlix.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/tween/to.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using engine::GameObject;
using engine::Vector2;

uint32_t Whirlix::ClockSeed() {
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

Vector2 Whirlix::PieceSize() const {
    int n = static_cast<int>(wheelPieces.size());
    float t = 0;
    // Equal bounds would divide by zero, so t stays 0 and the pieces get the largest size. With
    // bounds 2 and 12, 7 pieces give t = 5 / 10 = 0.5, halfway between the sizes.
    if (piecesMax != piecesMin)
        t = std::clamp(static_cast<float>(n - piecesMin) / static_cast<float>(piecesMax - piecesMin), 0.f, 1.f);
    // The most pieces get the smallest size.
    return {pieceMinSize.x + (pieceMaxSize.x - pieceMinSize.x) * (1 - t),
            pieceMinSize.y + (pieceMaxSize.y - pieceMinSize.y) * (1 - t)};
}

void Whirlix::Initialize() {
    int n = static_cast<int>(wheelPieces.size());
    if (n <= 0) {
        engine::LogError("[ Whirlixwheel ]  there are no pieces to lay out");
        return;
    }
    // Whole degrees per piece: 7 pieces get 51 and cover 357 degrees.
    pieceAngle = static_cast<float>(360 / n);
    halfPieceAngle = pieceAngle / 2;
    // Keeps the resting point away from the separator lines: with 8 pieces the half angle is 22.5
    // and this is 16.875, so a stop is at least 5.625 degrees from a line.
    halfPieceAngleWithPaddings = 0.75f * halfPieceAngle;
    Generate();
    CalculateWeightsAndIndices();
    if (nonZeroChancesIndices.empty()) engine::LogError("You can't set all pieces chance to zero");
    if (audio::AudioSource* source = audioSource.get()) {
        source->setClip(tickAudioClip);
        source->setVolume(volume);
        source->setPitch(pitch);
    }
}

void Whirlix::Generate() {
    // Every piece takes the size its number of pieces gives it.
    Vector2 size = PieceSize();
    for (int i = 0; i < static_cast<int>(wheelPieces.size()); ++i) DrawPiece(i, size);
}

void Whirlix::DrawPiece(int index, Vector2 size) {
    const WheelPiece& piece = wheelPieces[index];
    GameObject* parent = wheelPiecesParent.get();
    GameObject* go = wheelPiecePrefab && parent ? engine::Instantiate(wheelPiecePrefab, &parent->transform()) : nullptr;
    if (go) {
        go->transform().setLocalPosition({0, 0, 0});
        // Turned about the centre, clockwise as seen by the viewer.
        go->transform().setLocalEulerAngles({0, 0, -pieceAngle * index});
        if (go->transform().childCount() > 0) {
            engine::Transform* card = go->transform().GetChild(0);
            if (auto* rt = ui::RectTransform::Of(card->gameObject())) rt->setSizeDelta(size);
            // The parts are found by position: 0 is the icon, 1 the label, 2 the amount. A changed
            // child order in the prefab would fill the wrong parts; a missing child is skipped.
            auto childOf = [card](int k) -> GameObject* {
                return k < card->childCount() ? card->GetChild(k)->gameObject() : nullptr;
            };
            if (GameObject* c = childOf(0))
                if (auto* img = c->GetComponent<ui::Image>()) {
                    img->setSprite(piece.skinSO ? piece.skinSO->icon : nullptr);
                    // A little inside the separator lines, which lie on the wedge's borders.
                    if (iconClipDistance > 0)
                        img->setClipPolygon(ui::ClipWedge({0, -iconClipDistance}, std::max(halfPieceAngle - 1.5f, 1.f),
                                                          iconClipRadius));
                }
            if (GameObject* c = childOf(1))
                if (auto* t = c->GetComponent<ui::Text>()) t->setText(piece.Label);
            if (GameObject* c = childOf(2))
                if (auto* t = c->GetComponent<ui::Text>()) t->setText(std::to_string(piece.Amount));
        }
    }
    if (linePrefab && linesParent) {
        if (GameObject* line = engine::Instantiate(linePrefab, &linesParent->transform())) {
            line->transform().setLocalPosition({0, 0, 0});
            // On the border after the piece.
            line->transform().setLocalEulerAngles({0, 0, -(pieceAngle * index + halfPieceAngle)});
        }
    }
}

void Whirlix::CalculateWeightsAndIndices() {
    for (int i = 0; i < static_cast<int>(wheelPieces.size()); ++i) {
        WheelPiece& p = wheelPieces[i];
        // Weights 50, 0 and 100 give running totals of 50, 50 and 150. The total and the index
        // list are added to, not restarted, so this counts on running once for a set of pieces.
        accumulatedWeight += p.Chance;
        p._weight = accumulatedWeight;
        p.Index = i;
        if (p.Chance > 0) nonZeroChancesIndices.push_back(i);
    }
}

int Whirlix::PieceIndexAt(double r) const {
    // Takes the first piece whose running total reaches r. With totals 50, 50 and 150, r = 50
    // gives piece 0 and r = 51 gives piece 2; the middle one, of weight 0, is passed over.
    for (int i = 0; i < static_cast<int>(wheelPieces.size()); ++i)
        if (wheelPieces[i]._weight >= r) return i;
    return 0;
}

int Whirlix::GetRandomPieceIndex() {
    // A uniform double in [0, 1) from the top 32 bits of the generator.
    double u = static_cast<double>(rand.NextUInt()) / 4294967296.0;
    return PieceIndexAt(u * accumulatedWeight);
}

void Whirlix::Spin() {
    if (_isSpinning) return;
    if (wheelPieces.empty()) {
        engine::LogError("[ Whirlixwheel ]  a wheel without pieces cannot spin");
        return;
    }
    // Set before the callbacks run, so a call to Spin from inside one of them returns at once.
    _isSpinning = true;
    if (onSpinStartEvent) onSpinStartEvent();

    int index = GetRandomPieceIndex();
    // A leading piece of chance 0 still comes out when the random value is exactly 0. One of the
    // pieces with a chance then replaces it, each equally likely; if there are none, piece 0
    // stands.
    if (wheelPieces[index].Chance == 0 && !nonZeroChancesIndices.empty())
        index = nonZeroChancesIndices[engine::Random::Range(0, static_cast<int>(nonZeroChancesIndices.size()))];
    WheelPiece picked = wheelPieces[index];
    // Moved out and cleared before the call, so a handler runs for one spin only.
    if (auto onPicked = std::move(onSpinPickedEvent)) {
        onSpinPickedEvent = nullptr;
        onPicked(picked);
    }

    float angle = -(pieceAngle * index);
    float right = std::fmod(angle - halfPieceAngleWithPaddings, 360.f);
    float left = std::fmod(angle + halfPieceAngleWithPaddings, 360.f);
    float restAngle = engine::Random::Range(left, right);
    // With 8 pieces, index 2 and a spinDuration of 5, a rest angle of -90 gives -(-90 + 3600) =
    // -3510, which is 90 after whole turns. That cancels the piece's own -90 and brings it to
    // angle 0.
    float target = -(restAngle + 2 * 360.f * static_cast<float>(spinDuration));

    GameObject* circle = wheelCircle.get();
    if (!circle) {
        // Nothing to turn: the result stands all the same.
        engine::LogError("[ Whirlixwheel ]  no wheel circle to turn");
        _isSpinning = false;
        auto end = std::move(onSpinEndEvent);
        onSpinStartEvent = nullptr;
        onSpinEndEvent = nullptr;
        if (end) end(picked);
        return;
    }
    prevAngle_ = currentAngle_ = circle->transform().localEulerAngles().z;
    onLine_ = false;
    engine::Ref<GameObject> circleRef(circle);
    engine::Ref<Whirlix> self(this);
    // The angle is tweened as a plain number so the turn goes the full way, never wrapping.
    float start = currentAngle_;
    // Shared by the tween's lambdas, as it has to outlive this call.
    auto value = std::make_shared<float>(start);
    spinTween_ = tween::To<float>(
                     circle, [value] { return *value; },
                     [value, circleRef](float z) {
                         *value = z;
                         if (circleRef) circleRef->transform().setLocalEulerAngles({0, 0, z});
                     },
                     target, static_cast<float>(spinDuration))
                     .SetEase(tween::Ease::InOutQuart)
                     .SetTarget(circle)
                     .OnUpdate([self, value] {
                         if (!self) return;
                         // Runs before currentAngle_ takes the new value, so it compares angles up
                         // to the previous update.
                         self->TickStep();
                         self->currentAngle_ = *value;
                     })
                     .OnComplete([self, picked] {
                         if (!self) return;
                         self->_isSpinning = false;
                         // A copy keeps the handler alive while it runs, even if it destroys the
                         // wheel; hence the second check of self.
                         auto end = self->onSpinEndEvent;
                         if (end) end(picked);
                         if (self) {
                             self->onSpinStartEvent = nullptr;
                             self->onSpinEndEvent = nullptr;
                         }
                     });
}

void Whirlix::TickStep() {
    // onLine_ flips every half piece and the tick sounds on every second flip: with 8 pieces a
    // step is 22.5 degrees and a tick comes each 45. A fast turn gives at most one flip per
    // update.
    if (std::fabs(prevAngle_ - currentAngle_) >= halfPieceAngle) {
        if (onLine_) {
            if (audio::AudioSource* source = audioSource.get())
                if (tickAudioClip) source->PlayOneShot(tickAudioClip);
        }
        prevAngle_ = currentAngle_;
        onLine_ = !onLine_;
    }
}

void Whirlix::OnValidate() {
    if (GameObject* t = WhirlixTransform.get()) t->transform().setLocalScale({wheelSize, wheelSize, 1});
    int n = static_cast<int>(wheelPieces.size());
    // A count out of bounds is only reported; PieceSize clamps it when the pieces are drawn.
    if (n > piecesMax || n < piecesMin)
        engine::LogError("[ Whirlixwheel ]  pieces length must be between " + std::to_string(piecesMin) + " and " +
                         std::to_string(piecesMax));
}

// The tween is tied to the circle, not to this component, so it is ended here by hand.
void Whirlix::OnDestroy() {
    if (spinTween_) spinTween_.Kill();
}
