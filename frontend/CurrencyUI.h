// Coins that pop up around their group and fly into the fish or gem balance icon after an
// exchange. The groups are the scene objects "fishGroup" and "gemGroup"; each child is one coin.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/task.h"

namespace ui {
class RectTransform;
}

class CurrencyUI : public engine::Component {
public:
    static engine::Instance<CurrencyUI> instance;

    static constexpr float kCoinSize = 53;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kShakeSeconds = 0.6f;
    static constexpr float kShakeStrength = 20;
    static constexpr float kFlySeconds = 0.5f;
    static constexpr int kPopGapMs = 30;
    static constexpr int kFlyGapMs = 50;

    engine::Ref<ui::RectTransform> fishIcon, gemIcon;  // the balance icons the coins fly to

    void Awake() override;

    // "fish" or "gem"; any other text does nothing.
    void RunAnim(const std::string& type);

private:
    engine::Task<> Animate(engine::Ref<engine::GameObject> group, engine::Ref<ui::RectTransform> icon);
};
