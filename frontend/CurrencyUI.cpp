#include "frontend/CurrencyUI.h"

#include <vector>

#include "platform/engine/random.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tweens.h"

engine::Instance<CurrencyUI> CurrencyUI::instance;

void CurrencyUI::Awake() { instance = this; }

void CurrencyUI::RunAnim(const std::string& type) {
    const char* groupName = type == "fish" ? "fishGroup" : type == "gem" ? "gemGroup" : nullptr;
    if (!groupName) return;
    engine::GameObject* group = engine::GameObject::Find(groupName);
    if (!group) {
        engine::LogWarning(std::string("[CurrencyUI] No coin group \"") + groupName + "\" in this scene");
        return;
    }
    Animate(engine::Ref<engine::GameObject>(group), type == "fish" ? fishIcon : gemIcon);
}

engine::Task<> CurrencyUI::Animate(engine::Ref<engine::GameObject> group, engine::Ref<ui::RectTransform> icon) {
    std::vector<engine::Ref<engine::GameObject>> coins;
    engine::Transform& g = group->transform();
    for (int i = 0; i < g.childCount(); ++i) coins.emplace_back(g.GetChild(i)->gameObject());

    // Every coin at once: shown, full size, shrunk to nothing, somewhere around the group.
    for (auto& coin : coins) {
        tween::Kill(coin.get());
        if (auto* rt = coin->GetComponent<ui::RectTransform>()) tween::Kill(rt);
        coin->SetActive(true);
        if (auto* rt = ui::RectTransform::Of(coin.get())) rt->setSizeDelta({kCoinSize, kCoinSize});
        coin->transform().setLocalScale({0, 0, 0});
        float x = static_cast<float>(engine::Random::Range(-81, 81));
        float y = static_cast<float>(engine::Random::Range(-62, 62));
        coin->transform().setLocalPosition({x, y, 0});
    }
    // One by one they pop up with a shake.
    for (size_t i = 0; i < coins.size(); ++i) {
        if (engine::GameObject* coin = coins[i].get()) {
            tween::DOScale(coin, 1.0f, kPopSeconds);
            tween::DOShakePosition(coin, kShakeSeconds, kShakeStrength, 1, 180, true);
        }
        co_await engine::Delay(kPopGapMs);
        if (!group) co_return;
    }
    // One by one they fly into the icon, taking its size.
    for (size_t i = 0; i < coins.size(); ++i) {
        engine::GameObject* coin = coins[i].get();
        if (coin && icon) {
            // A shake still running would fight the flight; the pop ends at full size.
            tween::Kill(coin, true);
            auto* rt = coin->GetComponent<ui::RectTransform>();
            ui::RectTransform* iconRect = icon.get();
            auto* parentRect = coin->transform().parent()
                                   ? coin->transform().parent()->gameObject()->GetComponent<ui::RectTransform>()
                                   : nullptr;
            if (rt && parentRect) {
                // The icon's place in the coin's own layout space, so the flight ends on it.
                engine::Vector2 to = iconRect->PositionIn(*parentRect);
                tween::DOLocalMove(coin, {to.x, to.y, 0}, kFlySeconds).SetEase(tween::Ease::InQuad);
                ui::DOSizeDelta(rt, iconRect->size(), kFlySeconds).SetEase(tween::Ease::InQuad);
            } else {
                tween::DOMove(coin, icon->transform().position(), kFlySeconds).SetEase(tween::Ease::InQuad);
            }
        }
        co_await engine::Delay(kFlyGapMs);
        if (!group || !icon) co_return;
    }
}
