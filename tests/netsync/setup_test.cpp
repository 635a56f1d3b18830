// Choosing the synced object: sync indexes of the components on one object, the warnings for
// two parent syncers and for a child syncer without one, and local versus world poses.
#include "kelvaro_fixture.h"

namespace kelvaro_test {
namespace {

// Builds several components on one object, which the numbering and the warnings need. The checks
// read syncIndex, enabled and realObjectToSync as soon as Build returns, with no pass in between,
// so what they test is decided while the batch is built.
class Setup : public KelvaroTest {
protected:
    // Builds an object with one component per entry: true = syncs a child of its own.
    std::vector<KelvaroNetcode*> Build(const std::vector<bool>& childSyncers) {
        std::vector<KelvaroNetcode*> out;
        engine_.BuildBatch([&] {
            // Under a moved parent, so that local and world poses differ.
            auto* floe = engine::GameObject::Create("Floe");
            floe->transform().setPosition({100, 0, 0});
            go_ = engine::GameObject::Create("Penguin", &floe->transform());
            go_->AddComponent<net::NetworkObject>();
            for (bool child : childSyncers) {
                KelvaroNetcode* k = go_->AddComponent<KelvaroNetcode>();
                if (child) {
                    auto* c = engine::GameObject::Create("Wing", &go_->transform());
                    // Leaving this unset is what makes a component the parent syncer;
                    // realObjectToSync is then the object itself instead of the child.
                    k->childObjectToSync = c;
                }
                out.push_back(k);
            }
            return go_;
        });
        return out;
    }
};

TEST_F(Setup, TheParentSyncerNumbersEveryComponentOfItsObject) {
    // The parent syncer sits in the middle on purpose: it gets index 1, so the numbers follow the
    // order of the components and the parent syncer is not put first. Each component ends up with
    // the full list of three, itself included.
    std::vector<KelvaroNetcode*> ks = Build({true, false, true});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ks[i]->syncIndex, i);
        EXPECT_TRUE(ks[i]->enabled());
        EXPECT_EQ(ks[i]->childObjectKelvaros.size(), 3u);
    }
    EXPECT_TRUE(ks[0]->isSyncingChild);
    EXPECT_FALSE(ks[1]->isSyncingChild);
    EXPECT_EQ(ks[0]->realObjectToSync.get()->name(), "Wing");
    EXPECT_EQ(ks[1]->realObjectToSync.get(), go_);
    EXPECT_EQ(Count(engine::LogLevel::Error) + Count(engine::LogLevel::Warning), 0);
}

TEST_F(Setup, ASecondParentSyncerWarnsAndSwitchesItselfOff) {
    // Neither entry has a child, so both claim the penguin itself. The first keeps running and the
    // later one gives way.
    std::vector<KelvaroNetcode*> ks = Build({false, false});
    EXPECT_TRUE(ks[0]->enabled());
    EXPECT_FALSE(ks[1]->enabled());
    EXPECT_EQ(Count(engine::LogLevel::Warning,
                    "More than one Kelvaro instance with no childObjectToSync on Penguin. Disabling all but one."),
              1);
}

TEST_F(Setup, AChildSyncerWithoutAParentSyncerLogsAndKeepsWorking) {
    std::vector<KelvaroNetcode*> ks = Build({true});
    EXPECT_EQ(Count(engine::LogLevel::Error,
                    "You must have one KelvaroNetcode script with unassigned childObjectToSync in order to sync the "
                    "parent object"),
              1);
    EXPECT_TRUE(ks[0]->enabled());
    EXPECT_EQ(ks[0]->syncIndex, 0) << "nobody numbered it";
}

TEST_F(Setup, ChildrenAndLocalOnlyComponentsUseLocalPoses) {
    struct Case {
        bool child, localOnly;
        bool local;
    };
    for (Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
        std::vector<KelvaroNetcode*> ks = Build({c.child});
        KelvaroNetcode* k = ks[0];
        k->useLocalTransformOnly = c.localOnly;
        // This is a world position: under the floe at x 100 it gives a local x of -90, so reading
        // the wrong space shows up at once.
        go_->transform().setPosition({10, 0, 0});
        engine::Transform* synced = &k->realObjectToSync.get()->transform();
        if (c.child) synced->setLocalPosition({1, 2, 0});
        // Guards the test itself: if both poses were equal, the checks below would pass whichever
        // space was used.
        ASSERT_NE(synced->localPosition(), synced->position());
        Vector3 expected = c.local ? synced->localPosition() : synced->position();
        EXPECT_EQ(k->getPosition(), expected);
        // Writing has to use the same space as reading, or a received pose would land offset by
        // the parent's position.
        k->setPosition({3, 3, 0}, true);
        EXPECT_EQ(c.local ? synced->localPosition() : synced->position(), (Vector3{3, 3, 0}));
        logs_.clear();
    }
}

}  // namespace
}  // namespace kelvaro_test
