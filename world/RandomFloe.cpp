#include "world/RandomFloe.h"

void RandomFloe::Start() {
    engine::Transform& t = transform();
    int count = t.childCount();
    if (count == 0) return;
    int n = engine::Random::Range(0, count);
    for (int i = 0; i < count; ++i) t.GetChild(i)->gameObject()->SetActive(i == n);
}
