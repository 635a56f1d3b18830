// An early networked penguin mover: on the owner, while the run plays, a held pointer pushes the
// penguin forward for up to max_time seconds of game time below max_x, and without it the
// penguin is pulled down above the water line and braked while it moves right. Spawned copies
// stand at the spawn position of their owner's client id.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/net/network_behaviour.h"
#include "world/Conf.h"

namespace physics {
class Rigidbody2D;
}
class ClimberPlayer;

class TestPlayerMove : public net::NetworkBehaviour {
public:
    std::shared_ptr<Conf> config;
    engine::Ref<engine::GameObject> trianglePlayer;  // own-player marker
    engine::Ref<physics::Rigidbody2D> rbd_b;
    engine::Ref<ClimberPlayer> cl_b;
    float time_start = 0, time_jump = 0, time_startB = 0, time_jumpB = 0;
    bool botJump = false;
    float max_time = 0, jump_x = 0, jump_y = 0, acc_x = 0, max_x = 0;  // settings
    std::vector<engine::Vector3> listPosition;  // spawn positions by owner client id

    static constexpr float kWaterLine = -1.5f;

    void OnNetworkSpawn() override;
    void Start() override;
    void FixedUpdate() override;
    void ChangeSkin(const std::string& tipe);

private:
    void Pulls(physics::Rigidbody2D& body);
    void Push(physics::Rigidbody2D& body, float since);
};
