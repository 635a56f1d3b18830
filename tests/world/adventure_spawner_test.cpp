// The networked mover on the server's side: it moves one of its objects (never its own parent)
// to the asked position, resets the lift the object carries, and refuses when nothing may move.
#include "tests/world/adventure_fixture.h"

#include "world/NetworkPrefabSpawner.h"

namespace adventure_test {
namespace {

class Spawner : public AdventureTest {};

TEST_F(Spawner, MovesAnotherObjectAndResetsItsLift) {
    NetworkPrefabSpawner* spawner = nullptr;
    GameObject* other = nullptr;
    Open("AdventureSpawn", [&, this] {
        BuildLiftScene({0, 0, 0}, 6, "", 1, false);
        GameObject* own = GameObject::Create("Holder");
        spawner = GameObject::Create("Spawner", &own->transform())->AddComponent<NetworkPrefabSpawner>();
        other = GameObject::Create("LiftHolder");
        lift->transform().SetParent(&other->transform(), true);
        spawner->prefabs = {own, other, own};
    });
    Frames(2);
    lift->atTarget = true;
    lift->playerObjetcs.emplace_back(finish);
    for (int i = 0; i < 5; ++i) {
        GameObject* moved = spawner->SpawnObject({12.5f, 3, 0});
        EXPECT_EQ(moved, other);
    }
    EXPECT_EQ(other->transform().position(), (Vector3{12.5f, 3, 0}));
    // The lift it carries starts over at the world position it started at.
    EXPECT_EQ(lift->transform().position(), lift->startPos);
    EXPECT_FALSE(lift->atTarget);
    EXPECT_EQ(lift->RiderCount(), 0);
    EXPECT_TRUE(Logged("Spawning LiftHolder at (12.50, 3.00, 0.00)"));
    EXPECT_EQ(NetworkPrefabSpawner::instance.get(), spawner);
}

TEST_F(Spawner, WithNothingItMayMoveItFailsAtOnce) {
    NetworkPrefabSpawner* spawner = nullptr;
    GameObject* own = nullptr;
    Open("AdventureSpawn", [&] {
        own = GameObject::Create("Holder");
        spawner = GameObject::Create("Spawner", &own->transform())->AddComponent<NetworkPrefabSpawner>();
    });
    Frames(1);
    EXPECT_EQ(spawner->SpawnObject({1, 2, 0}), nullptr);
    spawner->prefabs = {own};
    EXPECT_EQ(spawner->SpawnObject({1, 2, 0}), nullptr);
    EXPECT_EQ(own->transform().position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace adventure_test
