// A stretch switch that never acts: it holds an empty list of joints and polls the key P.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace physics {
class SpringJoint2D;
}

class StrechControl : public engine::Component {
public:
    std::vector<engine::Ref<physics::SpringJoint2D>> joints;

    void Update() override;
    bool sawKey() const { return sawKey_; }

private:
    bool sawKey_ = false;
};
