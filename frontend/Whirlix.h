// The prize wheel: lays its pieces out around a circle sized for their number, picks the result
// by weight before it turns, then turns several full times and eases to rest on the picked
// piece, ticking as pieces pass the pointer. Angles are degrees; a piece at index i is turned
// i piece-angles clockwise from the pointer (rotations about -z, the axis from the scene towards
// the viewer), and the wheel rests with the picked piece's centre near the pointer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontend/WheelPiece.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio

class Whirlix : public engine::Component {
public:
    engine::Template linePrefab;                     // the separator drawn between pieces
    engine::Ref<engine::GameObject> linesParent;     // parent and start position of the lines
    engine::Ref<engine::GameObject> WhirlixTransform;  // scaled by wheelSize when edited
    engine::Ref<engine::GameObject> wheelCircle;     // the part that turns
    // Piece template: its first child holds an image (child 0) and two texts (children 1, 2).
    engine::Template wheelPiecePrefab;
    engine::Ref<engine::GameObject> wheelPiecesParent;  // its position is the wheel's centre
    // Each piece's image shows only inside its wedge: the image's centre lies this far from the
    // wheel's centre (units of the piece), the wedge reaches iconClipRadius. 0: not clipped.
    float iconClipDistance = 0;
    float iconClipRadius = 0;
    engine::Ref<audio::AudioSource> audioSource;     // plays the tick
    std::shared_ptr<audio::AudioClip> tickAudioClip;
    float volume = 0.5f;
    float pitch = 1.0f;
    int32_t spinDuration = 8;                        // seconds of a spin; also extra double turns
    float wheelSize = 1.0f;
    std::vector<WheelPiece> wheelPieces;             // in order around the wheel
    std::function<void()> onSpinStartEvent;
    std::function<void(WheelPiece)> onSpinEndEvent;
    // Gets the piece as soon as it is picked, before the wheel turns (a prize is committed then).
    std::function<void(WheelPiece)> onSpinPickedEvent;
    bool _isSpinning = false;
    engine::Vector2 pieceMinSize{81, 146};           // at piecesMax pieces or more
    engine::Vector2 pieceMaxSize{144, 213};          // at piecesMin pieces or fewer
    int32_t piecesMin = 2;
    int32_t piecesMax = 12;
    float pieceAngle = 0;
    float halfPieceAngle = 0;
    float halfPieceAngleWithPaddings = 0;            // how far from a piece's centre the wheel may rest
    double accumulatedWeight = 0;
    engine::RandomGenerator rand{ClockSeed()};       // source of the weighted pick
    std::vector<int> nonZeroChancesIndices;

    // Lays out and weighs wheelPieces; once, after the list is filled.
    void Initialize();
    // Picks a piece by weight and turns the wheel onto it; onSpinEndEvent gets it at rest.
    // Ignored while a spin runs. The actions are cleared after the spin.
    void Spin();
    void OnSpinStart(std::function<void()> action) { onSpinStartEvent = std::move(action); }
    void OnSpinEnd(std::function<void(WheelPiece)> action) { onSpinEndEvent = std::move(action); }
    bool IsSpinning() const { return _isSpinning; }
    // The editing check: scales WhirlixTransform and logs a piece count out of bounds.
    void OnValidate();

    // The weighted pick for a draw r in [0, accumulatedWeight): the first piece whose running
    // total reaches r, else piece 0.
    int PieceIndexAt(double r) const;
    // Piece size (first child of a piece) for the current number of pieces.
    engine::Vector2 PieceSize() const;

    void OnDestroy() override;

    static uint32_t ClockSeed();

private:
    void Generate();
    void DrawPiece(int index, engine::Vector2 size);
    void CalculateWeightsAndIndices();
    int GetRandomPieceIndex();
    // One step of the spin tween: the tick as half pieces pass.
    void TickStep();

    tween::Tween spinTween_;
    float prevAngle_ = 0;
    float currentAngle_ = 0;
    bool onLine_ = false;
};
