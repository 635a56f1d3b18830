/*
 * Runs the wind as one endless coroutine. Start draws an initial force, StartTheWind launches
 * ChangeWind with it, and each round writes the zone, waits, updates the display through
 * ShowForce, waits again and draws the next force from the current score's band.
 */
#include "world/WindControl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/GameControl.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/PlayerControl.h"
#include "world/SessionRandom.h"
#include "world/WindZone.h"

const std::vector<WindControl::Band>& WindControl::Bands() {
    static const std::vector<Band> bands = {
        {0, -10, 10},   {10, -20, 20},  {30, -30, 30},  {50, -50, 50},
        {100, -50, 70}, {200, -70, 70}, {1000, 0, 0},
    };
    return bands;
}

const WindControl::Band& WindControl::BandFor(int32_t score) {
    const std::vector<Band>& bands = Bands();
    const Band* found = &bands.front();
    for (const Band& b : bands)
        if (score >= b.minScore) found = &b;
    return *found;
}

void WindControl::Start() {
    wz = gameObject()->GetComponent<WindZone>();
    // The callback holds a Ref instead of this, so a draw answered after the component is gone
    // writes nothing.
    engine::Ref<WindControl> self(this);
    SessionRandom::Range(-10, 10, [self](int n) {
        if (WindControl* w = self.get()) w->windForce = n;
    });
}

void WindControl::StartTheWind() {
    ++startCalls_;
    // Several chains would all write the same zone and display, redrawing forces ever faster.
    if (chainRunning_) return;
    // Never cleared, as the chain has no end of its own.
    chainRunning_ = true;
    StartCoroutine(ChangeWind(windForce, kFirstHold));
}

int32_t WindControl::GetWindForce() {
    GameControl* gc = GameControl::inst.get();
    const Band& band = BandFor(gc ? gc->score : 0);
    // The top band's range is empty, which the generator answers with its lower bound, 0.
    return SessionRandom::TimedRange(band.lo, band.hiExclusive);
}

std::string WindControl::DisplayText(int32_t force) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::abs(static_cast<double>(force)) / 10.0);
    return buf;
}

float WindControl::ZoneStrength(int32_t force) { return static_cast<float>(force / 5); }

engine::Routine WindControl::ChangeWind(int32_t f, float hold) {
    for (;;) {
        if (WindZone* zone = wz.get()) zone->windMain = ZoneStrength(windForce);
        co_await engine::WaitForSeconds(kDisplayLag);
        ShowForce(f);
        co_await engine::WaitForSeconds(hold);
        f = GetWindForce();
        // Keeps the field equal to f, because the next round sets the zone from windForce but
        // displays f.
        windForce = f;
        hold = kHold;
    }
}

void WindControl::ShowForce(int32_t f) {
    if (PlayerControl* pc = PlayerControl::inst.get()) pc->windV = static_cast<float>(f);
    GameControl* gc = GameControl::inst.get();
    if (!gc) return;
    if (ui::Text* t = gc->windTxt.get()) t->setText(DisplayText(f));
    if (engine::GameObject* arrow = gc->arah.get()) {
        auto* rt = ui::RectTransform::Of(arrow);
        // The text drops the sign, so the arrow alone shows direction: 35 gives x -160 and a
        // mirrored arrow, while 0 is treated like a negative force.
        bool right = f > 0;
        rt->setAnchoredPosition({right ? -kArrowX : kArrowX, rt->anchoredPosition().y});
        arrow->transform().setLocalScale({right ? -1.f : 1.f, 1, 1});
        // Hidden until the wind first blows, so a calm run shows no direction.
        if (!arrow->activeSelf()) arrow->SetActive(true);
    }
}
