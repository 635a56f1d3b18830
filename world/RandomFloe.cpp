/*
 * Asks SessionRandom for a child index and shows that child alone; the callback may run later, so
 * it checks that the floe still exists.
 */
#include "world/RandomFloe.h"

#include "world/SessionRandom.h"

void RandomFloe::Start() {
    engine::Transform& t = transform();
    int count = t.childCount();
    if (count == 0) return;
    engine::Ref<RandomFloe> self(this);
    SessionRandom::Range(0, count, [self](int n) {
        RandomFloe* floe = self.get();
        if (!floe) return;
        engine::Transform& ft = floe->transform();
        for (int i = 0; i < ft.childCount(); ++i) ft.GetChild(i)->gameObject()->SetActive(i == n);
    });
}
