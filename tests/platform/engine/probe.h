// A component that records its lifecycle calls into a shared journal.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/support/journal.h"


class Probe : public engine::Component {
public:
    Probe(Journal* j, std::string id, int order = 0) : j_(j), id_(std::move(id)), order_(order) {}
    // Lower numbers run first.
    int ExecutionOrder() const override { return order_; }
    // The entry is written before the hook runs, so it is kept even if the hook throws or destroys
    // the object.
    void Awake() override { j_->add(id_ + ".Awake"); if (onAwake) onAwake(); }
    void OnEnable() override { j_->add(id_ + ".OnEnable"); }
    void Start() override { j_->add(id_ + ".Start"); if (onStart) onStart(); }
    void Update() override { j_->add(id_ + ".Update"); if (onUpdate) onUpdate(); }
    void FixedUpdate() override { j_->add(id_ + ".FixedUpdate"); }
    void LateUpdate() override { j_->add(id_ + ".LateUpdate"); }
    void OnDisable() override { j_->add(id_ + ".OnDisable"); }
    void OnDestroy() override { j_->add(id_ + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { j_->add(id_ + (p ? ".Pause" : ".Resume")); }
    // Optional hooks; an empty one is skipped. Set onAwake before the component wakes.
    std::function<void()> onAwake, onStart, onUpdate;

private:
    // Not owned. It must outlive the engine, whose teardown still writes OnDestroy.
    Journal* j_;
    std::string id_;
    int order_;
};
