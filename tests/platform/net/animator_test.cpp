// The animator synchroniser: parameters follow the peer that drives them.
#include <map>

#include "box.h"
#include "platform/net/network_animator.h"

namespace {

// Plain values that tests can set and read directly. jumps is a count and not a flag, so a trigger
// that fires twice shows up.
struct FakeAnimator : engine::Component {
    std::map<std::string, bool> bools;
    float speed = 0;
    int32_t state = 0;
    int jumps = 0;
};

// Answering false hands control to the owning peer; the base class is used below for the
// server-driven case.
class OwnerAnimator : public net::NetworkAnimator {
public:
    bool OnIsServerAuthoritative() const override { return false; }
};

// The Sync type decides who drives the animator. Everything else is identical, so both scenes
// differ only in authority.
template <class Sync>
void MakePenguin() {
    engine::GameObject* go = engine::GameObject::Create("Penguin");
    go->AddComponent<net::NetworkObject>();
    auto* anim = go->AddComponent<FakeAnimator>();
    auto* sync = go->AddComponent<Sync>();
    // The bindings copy this Ref, so they do not depend on any local of this function, which has
    // returned by the time they run.
    engine::Ref<FakeAnimator> a(anim);
    // Indexing the map inserts false for a missing name, so reading "Ground" before it was ever
    // set is valid.
    sync->BindBool("Ground", [a] { return a->bools["Ground"]; }, [a](bool v) { a->bools["Ground"] = v; });
    sync->BindFloat("Speed", [a] { return a->speed; }, [a](float v) { a->speed = v; });
    sync->BindInt("State", [a] { return a->state; }, [a](int32_t v) { a->state = v; });
    // A trigger has no getter because it is an event and not a value that can be compared.
    sync->BindTrigger("Jump", [a] { a->jumps++; });
}

struct Animators : TwoPeers {
    void SetUp() override {
        TwoPeers::SetUp();
        RegisterScene("Owned", [](Peer&) { MakePenguin<OwnerAnimator>(); });
        RegisterScene("Served", [](Peer&) { MakePenguin<net::NetworkAnimator>(); });
    }
    FakeAnimator* Anim(Peer& p) { return p.Find<FakeAnimator>("Penguin"); }
    template <class T>
    T* Sync(Peer& p) { return p.Find<T>("Penguin"); }
    // Returns once the guest itself sees the ownership, not merely once the host has granted it.
    // The ASSERTs leave only this helper, so after a failure the calling test still runs on.
    void GiveToGuest() {
        ASSERT_TRUE(host.In([&] { return Sync<net::NetworkAnimator>(host)->GetNetworkObject()->ChangeOwnership(1); }));
        ASSERT_TRUE(StepUntil([&] { return Sync<net::NetworkAnimator>(guest)->IsOwner(); }));
    }
};

TEST_F(Animators, AnOwnerDrivenAnimatorFollowsItsOwner) {
    LoadBoth("Owned");
    ASSERT_TRUE(Connect());
    GiveToGuest();
    Anim(guest)->bools["Ground"] = true;
    Anim(guest)->speed = 2.5f;
    Anim(guest)->state = -3;
    // Only state is waited for, so the other two changes must have arrived by the time it does.
    // 2.5 is exact in binary, which allows a plain comparison.
    ASSERT_TRUE(StepUntil([&] { return Anim(host)->state == -3; }));
    EXPECT_TRUE(Anim(host)->bools["Ground"]);
    EXPECT_EQ(Anim(host)->speed, 2.5f);
    // The host no longer drives it: its own change goes nowhere and the owner's value stands.
    Anim(host)->speed = 9;
    // Nothing is expected to arrive, so there is no condition to wait for, just a fixed number of
    // steps.
    Step(5);
    EXPECT_EQ(Anim(guest)->speed, 2.5f);
}

TEST_F(Animators, TheServerPassesAnOwnersChangesOnToTheOtherClients) {
    LoadBoth("Owned");
    // The fixture knows two peers only, so this one has its scene, transport and stepping done by
    // hand.
    Peer third{"third"};
    third.engine.RegisterScene("Owned", [] { MakePenguin<OwnerAnimator>(); });
    third.engine.LoadSceneNow("Owned");
    third.nm.SetTransport(std::make_unique<net::MemoryTransport>(hub, "room"));
    ASSERT_TRUE(Connect());
    // Started after Connect, so the guest is already in and holds client id 1, the id that
    // GiveToGuest uses.
    ASSERT_TRUE(third.nm.StartClient());
    for (int i = 0; i < 10; ++i) {
        Step();
        third.engine.Step(dt);
    }
    ASSERT_TRUE(third.nm.IsConnectedClient());
    GiveToGuest();
    Anim(guest)->state = 12;
    guest.In([&] { return Sync<OwnerAnimator>(guest)->SetTrigger("Jump"); });
    for (int i = 0; i < 10; ++i) {
        Step();
        third.engine.Step(dt);
    }
    EXPECT_EQ(Anim(host)->state, 12);
    EXPECT_EQ(Anim(third)->state, 12);
    EXPECT_EQ(Anim(third)->jumps, 1);
    EXPECT_EQ(Anim(guest)->jumps, 1) << "the driver's own trigger does not come back";
    EXPECT_TRUE(third.errors.empty());
}

TEST_F(Animators, TriggersFireOnTheDriverAtOnceAndElsewhereOnArrival) {
    LoadBoth("Owned");
    ASSERT_TRUE(Connect());
    GiveToGuest();
    EXPECT_TRUE(guest.In([&] { return Sync<OwnerAnimator>(guest)->SetTrigger("Jump"); }));
    // Checked with no step in between: the driver fires its own trigger inside SetTrigger.
    EXPECT_EQ(Anim(guest)->jumps, 1);
    ASSERT_TRUE(StepUntil([&] { return Anim(host)->jumps == 1; }));
    // The host is the server but not the owner here, so the call returns false and logs an error.
    EXPECT_FALSE(host.In([&] { return Sync<OwnerAnimator>(host)->SetTrigger("Jump"); }));
    EXPECT_TRUE(host.TakeError("only the peer that drives the animator"));
    EXPECT_FALSE(guest.In([&] { return Sync<OwnerAnimator>(guest)->SetTrigger("Wave"); }));
    EXPECT_TRUE(guest.TakeError("no trigger \"Wave\""));
    // Leaves time for an echo from the host; a count of 2 would mean that the trigger came back.
    Step(5);
    EXPECT_EQ(Anim(guest)->jumps, 1);
}

TEST_F(Animators, AServerDrivenAnimatorIgnoresItsOwnerAndSyncsAJoiningClient) {
    LoadBoth("Served");
    // The host runs alone and sets its values before the guest joins, so the guest must receive
    // them as current state on joining.
    ASSERT_TRUE(host.nm.StartHost());
    Anim(host)->bools["Ground"] = true;
    Anim(host)->state = 4;
    Step(2);
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    ASSERT_TRUE(StepUntil([&] { return Anim(guest)->state == 4; }));
    EXPECT_TRUE(Anim(guest)->bools["Ground"]);
    GiveToGuest();
    Anim(guest)->state = 8;  // the owner does not drive a server-driven animator
    Step(5);
    EXPECT_EQ(Anim(host)->state, 4);
    // The guest's local 8 gives way as soon as the server's value changes from 4 to 5.
    Anim(host)->state = 5;
    EXPECT_TRUE(StepUntil([&] { return Anim(guest)->state == 5; }));
}

}  // namespace
