/*
 * Checks the engine's lifecycle rules by stepping a real Engine by hand and reading back what
 * happened. Probe components write their callbacks to a Journal, where count tells whether a call
 * came and index tells when it came relative to others. A typical test registers a scene as a
 * lambda, loads it with LoadSceneNow and advances it with Step. Static calls such as
 * GameObject::Create, SceneManager and Time act on the engine whose Scope is open. Destroy and the
 * SceneManager loads only take effect at the end of a frame, so their results are checked after
 * another Step.
 */
#include <gtest/gtest.h>

#include "probe.h"

using namespace engine;

namespace {

// Member order is part of the design: members are destroyed in reverse, so the sink goes first,
// then the scope, then the engine, and the log and journal they write to go last.
struct EngineTest : ::testing::Test {
    Journal j;  // outlives the engine, whose teardown still reports OnDestroy
    std::vector<std::string> logs;
    Engine eng;
    Engine::Scope scope{eng};
    void SetUp() override {
        logSink_ = eng.AddLogSink([this](LogLevel, const std::string& m) { logs.push_back(m); });
    }
    // Advances n frames of dt seconds each; time moves only through such steps, not with the wall
    // clock.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) eng.Step(dt);
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(EngineTest, EveryAwakeOfASceneRunsBeforeAnyStart) {
    eng.RegisterScene("S", [this] {
        for (int i = 0; i < 3; ++i) GameObject::Create("o" + std::to_string(i))->AddComponent<Probe>(&j, "p" + std::to_string(i));
    });
    eng.LoadSceneNow("S");
    EXPECT_EQ(j.count("p0.Awake") + j.count("p1.Awake") + j.count("p2.Awake"), 3);
    // Loading wakes the whole scene before it returns, but Start waits for the first frame.
    EXPECT_EQ(j.count("p0.Start"), 0);
    eng.Step(0.016);
    // Comparing the latest Awake with the earliest Start covers all nine pairings in one check.
    int lastAwake = std::max({j.index("p0.Awake"), j.index("p1.Awake"), j.index("p2.Awake")});
    int firstStart = std::min({j.index("p0.Start"), j.index("p1.Start"), j.index("p2.Start")});
    EXPECT_LT(lastAwake, firstStart);
    // Start of the last object also comes before Update of the first, so starting is a pass of its
    // own and not done object by object.
    EXPECT_LT(j.index("p2.Start"), j.index("p0.Update"));
}

TEST_F(EngineTest, DeclaredExecutionOrderRulesWakeAndFirstFrame) {
    eng.RegisterScene("Boot", [this] {
        // DATA is created first on purpose: if creation order decided, it would wake first. The
        // lower number, -100, must win instead.
        GameObject::Create("data")->AddComponent<Probe>(&j, "DATA", 0);
        GameObject::Create("setting")->AddComponent<Probe>(&j, "SceneSetting", -100);
    });
    eng.LoadSceneNow("Boot");
    eng.Step(0.016);
    EXPECT_LT(j.index("SceneSetting.Awake"), j.index("DATA.Awake"));
    EXPECT_LT(j.index("SceneSetting.Start"), j.index("DATA.Start"));
    EXPECT_LT(j.index("SceneSetting.Update"), j.index("DATA.Update"));
}

TEST_F(EngineTest, RuntimeObjectWakesInsideCreationAndStartsBeforeItsFirstUpdate) {
    eng.RegisterScene("S", [this] {
        auto* p = GameObject::Create("spawner")->AddComponent<Probe>(&j, "spawner");
        p->onUpdate = [this, p] {
            // The guard makes the spawner create a single child, although its Update runs in three
            // frames.
            if (j.count("child.Awake") == 0) {
                GameObject::Create("child")->AddComponent<Probe>(&j, "child");
                j.add("after-create");
            }
            (void)p;
        };
    });
    eng.LoadSceneNow("S");
    Frames(3);
    EXPECT_EQ(j.index("child.Awake") + 2, j.index("after-create"));  // Awake, OnEnable, then back
    EXPECT_LT(j.index("child.Start"), j.index("child.Update"));
    // index is negative for an entry that was never written. Swapping in a huge number keeps the
    // check from failing when no fixed step ran after the child was made.
    EXPECT_LT(j.index("child.Start"), j.index("child.FixedUpdate") < 0 ? 1 << 30 : j.index("child.FixedUpdate"));
}

TEST_F(EngineTest, DestroyIsDeferredAndHandlesAnswerNullAfterwards) {
    eng.RegisterScene("S", [] {});
    eng.LoadSceneNow("S");
    GameObject* go = GameObject::Create("victim");
    Probe* p = go->AddComponent<Probe>(&j, "v");
    Ref<Probe> ref(p);
    Ref<GameObject> gref(go);
    bool sawAliveAfterDestroy = false;
    auto* killer = GameObject::Create("killer")->AddComponent<Probe>(&j, "k");
    killer->onUpdate = [&] {
        // After the first frame gref reads as null, so the victim is destroyed once only.
        if (gref) {
            Destroy(gref.get());
            // Read in the same callback as Destroy, this shows that the object is only marked and
            // stays usable until the frame ends.
            sawAliveAfterDestroy = static_cast<bool>(ref);
        }
    };
    eng.Step(0.016);
    EXPECT_TRUE(sawAliveAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(gref);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    EXPECT_LT(j.index("v.OnDisable"), j.index("v.OnDestroy"));
    // Going through a dead Ref throws instead of touching a freed component.
    EXPECT_THROW(ref->enabled(), NullReference);
}

TEST_F(EngineTest, ObjectDestroyedWhileWakingNeverStarts) {
    eng.RegisterScene("S", [this] {
        auto* parent = GameObject::Create("dup");
        auto* p = parent->AddComponent<Probe>(&j, "dup");
        GameObject::Create("child", &parent->transform())->AddComponent<Probe>(&j, "child");
        // The hook can be set after AddComponent because components made in a scene builder are
        // woken only when the builder has returned.
        p->onAwake = [parent] { Destroy(parent); };
    });
    eng.LoadSceneNow("S");
    Frames(2);
    EXPECT_EQ(j.count("dup.Start"), 0);
    // Only the parent was passed to Destroy; the child goes with it, never starts, and still gets
    // exactly one OnDestroy.
    EXPECT_EQ(j.count("child.Start"), 0);
    EXPECT_EQ(j.count("child.OnDestroy"), 1);
}

// Publishes itself on Awake and has no code to withdraw, so the Instance has to turn null by
// itself when the object is destroyed.
struct Published : Component {
    static Instance<Published> inst;
    void Awake() override { inst = this; }
};
Instance<Published> Published::inst;

TEST_F(EngineTest, PublishedInstanceIsNullOnceItsObjectIsGone) {
    eng.RegisterScene("A", [] { GameObject::Create("p")->AddComponent<Published>(); });
    eng.RegisterScene("B", [] {});
    eng.LoadSceneNow("A");
    ASSERT_TRUE(Published::inst);
    SceneManager::LoadScene("B");
    EXPECT_TRUE(Published::inst);  // still there until the end of the frame
    eng.Step(0.016);
    EXPECT_FALSE(Published::inst);
}

TEST(EngineMulti, PublishedInstancesResolveThroughTheCurrentEngine) {
    Engine a, b;
    Published* pa;
    {
        Engine::Scope s(a);
        // With no scene being built, Awake runs inside AddComponent, so the instance is published
        // before the scope closes.
        pa = GameObject::Create("p")->AddComponent<Published>();
    }
    {
        Engine::Scope s(b);
        // Engine a has already published through the same static, yet b must see its own, still
        // empty, slot.
        EXPECT_FALSE(Published::inst);
        Published* pb = GameObject::Create("p")->AddComponent<Published>();
        EXPECT_EQ(Published::inst.get(), pb);
    }
    // Publishing in b must not have replaced what a holds.
    Engine::Scope s(a);
    EXPECT_EQ(Published::inst.get(), pa);
}

TEST_F(EngineTest, SingleLoadKeepsDontDestroyOnLoadAndRunsAtEndOfFrame) {
    eng.RegisterScene("A", [this] {
        auto* keep = GameObject::Create("keep");
        keep->AddComponent<Probe>(&j, "keep");
        DontDestroyOnLoad(keep);
        GameObject::Create("gone")->AddComponent<Probe>(&j, "gone");
    });
    std::vector<std::string> loaded;
    eng.AddSceneLoadedListener([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
    eng.RegisterScene("B", [] { GameObject::Create("b"); });
    eng.LoadSceneNow("A");
    eng.Step(0.016);
    bool ranAfterCall = false;
    // The driver sits on the kept object, so it survives the load it asks for.
    auto* driver = GameObject::Find("keep")->GetComponent<Probe>();
    driver->onUpdate = [&] {
        // Without this test, any further frame would load B again.
        if (SceneManager::GetActiveScene()->name() == "A") {
            SceneManager::LoadScene("B");
            // Reached only if LoadScene returns normally, with the calling component still alive.
            ranAfterCall = true;
        }
    };
    eng.Step(0.016);
    EXPECT_TRUE(ranAfterCall);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
    EXPECT_EQ(j.count("gone.OnDestroy"), 1);
    EXPECT_EQ(j.count("keep.OnDestroy"), 0);
    // The listener hears of both kinds of load, the immediate one of A and the deferred one of B,
    // in order.
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), loaded);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "scene loaded: B"), 1);
}

TEST_F(EngineTest, AsyncLoadReportsDoneAndAdditiveKeepsTheOldScene) {
    eng.RegisterScene("A", [] { GameObject::Create("a"); });
    eng.RegisterScene("B", [] { GameObject::Create("b"); });
    eng.LoadSceneNow("A");
    auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
    // The operation is only queued here; the next Step carries it out and sets isDone.
    EXPECT_FALSE(op->isDone);
    eng.Step(0.016);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(GameObject::Find("a"), nullptr);
    EXPECT_NE(GameObject::Find("b"), nullptr);
    // An additive load leaves the active scene as it was; switching takes an explicit
    // SetActiveScene.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("B")));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
}

TEST_F(EngineTest, UnknownSceneIsAnErrorAndChangesNothing) {
    eng.RegisterScene("A", [] { GameObject::Create("a"); });
    eng.LoadSceneNow("A");
    SceneManager::LoadScene("Nope");
    eng.Step(0.016);
    // The current scene must not be unloaded before the new name is known to exist, or a typo
    // would leave the game without a scene.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_FALSE(logs.empty());
}

TEST_F(EngineTest, TimeScaleZeroStopsFixedStepsButNotUpdate) {
    eng.RegisterScene("S", [this] { GameObject::Create("p")->AddComponent<Probe>(&j, "p"); });
    eng.LoadSceneNow("S");
    Frames(10, 0.02);
    int fixedBefore = j.count("p.FixedUpdate");
    // The frame length equals the fixed step, 0.02 s, so each frame brings exactly one fixed step.
    EXPECT_EQ(fixedBefore, 10);
    Time::setTimeScale(0);
    int updatesBefore = j.count("p.Update");
    double scaledBefore = Time::timeAsDouble();
    Frames(10, 0.02);
    EXPECT_EQ(j.count("p.FixedUpdate"), fixedBefore);
    EXPECT_EQ(j.count("p.Update"), updatesBefore + 10);
    // Exact equality is right here, since a frame at scale 0 adds nothing to scaled time.
    EXPECT_EQ(Time::timeAsDouble(), scaledBefore);
    // Real time counts all 20 frames of 0.02 s, including the ten at scale 0.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.4f, 1e-4);
    Time::setTimeScale(-1);  // refused
    // The refused value leaves the earlier 0 in place.
    EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    eng.RegisterScene("S", [this] { GameObject::Create("p")->AddComponent<Probe>(&j, "p"); });
    eng.LoadSceneNow("S");
    Frames(60, 1.0 / 60);  // one second at 50 Hz
    // One second holds 50 steps of 0.02 s. Sixty additions of 1/60 are not exact, so the last step
    // may fall on either side.
    EXPECT_NEAR(j.count("p.FixedUpdate"), 50, 1);
}

TEST_F(EngineTest, DeactivationRaisesDisableAndInactiveObjectsWakeOnActivation) {
    eng.RegisterScene("S", [this] {
        auto* parent = GameObject::Create("parent");
        auto* child = GameObject::Create("child", &parent->transform());
        child->AddComponent<Probe>(&j, "c");
        // The parent is switched off before the builder returns, so the child has not woken yet
        // and its Awake is put off.
        parent->SetActive(false);
    });
    eng.LoadSceneNow("S");
    Frames(2);
    EXPECT_EQ(j.count("c.Awake"), 0);
    // Taken from the scene's roots because GameObject::Find does not return inactive objects.
    GameObject* parent = eng.activeScene()->roots().front();
    parent->SetActive(true);
    // Awake and OnEnable run inside SetActive itself, without a frame in between; Start still
    // waits for the next one.
    EXPECT_EQ(j.count("c.Awake"), 1);
    EXPECT_EQ(j.count("c.OnEnable"), 1);
    Frames(1);
    EXPECT_EQ(j.count("c.Start"), 1);
    parent->SetActive(false);
    EXPECT_EQ(j.count("c.OnDisable"), 1);
    Frames(1);
    // One active frame gave one Update, and the frame after deactivation must not add another.
    EXPECT_EQ(j.count("c.Update"), 1);
}

TEST_F(EngineTest, ExceptionInAComponentIsLoggedAndTheFrameGoesOn) {
    eng.RegisterScene("S", [this] {
        // Order -1 puts the throwing component ahead of the good one, so two good updates prove
        // that the frame carries on after the exception.
        auto* bad = GameObject::Create("bad")->AddComponent<Probe>(&j, "bad", -1);
        bad->onUpdate = [] { throw std::runtime_error("boom"); };
        GameObject::Create("good")->AddComponent<Probe>(&j, "good");
    });
    eng.LoadSceneNow("S");
    Frames(2);
    EXPECT_EQ(j.count("good.Update"), 2);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("boom"), std::string::npos);
}

TEST_F(EngineTest, TemplatesBuildAtAPositionAndWakeTogether) {
    eng.RegisterTemplate("pair", [this] {
        auto* root = GameObject::Create("root");
        auto* a = root->AddComponent<Probe>(&j, "a");
        auto* child = GameObject::Create("Head", &root->transform());
        child->AddComponent<Probe>(&j, "b");
        // Finding the child from the root's Awake shows that the template is built completely
        // before any of its components wake.
        a->onAwake = [this] { j.add(GameObject::Find("Head") ? "head-visible" : "head-missing"); };
        return root;
    });
    eng.RegisterScene("S", [] {});
    eng.LoadSceneNow("S");
    GameObject* copy = Instantiate(eng.GetTemplate("pair"), Vector3{3, 4, 0}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), (Vector3{3, 4, 0}));
    EXPECT_EQ(j.count("head-visible"), 1);
    EXPECT_NE(copy->transform().Find("Head"), nullptr);
    // A template name that is not registered ends in a null object, not an exception, so callers
    // have to check the result.
    EXPECT_EQ(Instantiate(eng.GetTemplate("missing")), nullptr);
}

TEST_F(EngineTest, ApplicationPauseReachesAwakeComponents) {
    eng.RegisterScene("S", [this] { GameObject::Create("p")->AddComponent<Probe>(&j, "p"); });
    eng.LoadSceneNow("S");
    eng.Step(0.016);
    eng.RaiseApplicationPause(true);
    eng.RaiseApplicationPause(false);
    // Both calls reach the component directly, with no Step between them.
    EXPECT_LT(j.index("p.Pause"), j.index("p.Resume"));
}

TEST_F(EngineTest, FindByNamePathAndTag) {
    eng.RegisterScene("S", [] {
        auto* a = GameObject::Create("A");
        auto* b = GameObject::Create("B", &a->transform());
        b->setTag("platform");
        auto* hidden = GameObject::Create("Hidden");
        hidden->setTag("platform");
        hidden->SetActive(false);
    });
    eng.LoadSceneNow("S");
    EXPECT_NE(GameObject::Find("B"), nullptr);
    EXPECT_NE(GameObject::Find("A/B"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    // Two objects carry the tag, but the inactive one is left out.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("platform").size(), 1u);
    EXPECT_EQ(GameObject::Find("B")->path(), "A/B");
}

TEST_F(EngineTest, WorldTransformsComposeThroughParents) {
    auto* a = GameObject::Create("A");
    a->transform().setPosition({1, 2, 0});
    a->transform().setLocalScale({2, 2, 1});
    a->transform().setEulerAngles({0, 0, 90});
    auto* b = GameObject::Create("B", &a->transform());
    b->transform().setLocalPosition({1, 0, 0});
    Vector3 p = b->transform().position();
    // The child's local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by
    // (1, 2), which gives (1, 4).
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
    // Setting a world position goes backwards through the parent: (5, 5) less (1, 2) is (4, 3),
    // turned back (3, -4), and halved it is the local (1.5, -2).
    b->transform().setPosition({5, 5, 0});
    Vector3 q = b->transform().position();
    EXPECT_NEAR(q.x, 5, 1e-4);
    EXPECT_NEAR(q.y, 5, 1e-4);
    // The true keeps the world placement: the position stays and the parent's scale of 2 becomes
    // the object's own.
    b->transform().SetParent(nullptr, true);
    EXPECT_NEAR(b->transform().position().x, 5, 1e-4);
    EXPECT_NEAR(b->transform().lossyScale().x, 2, 1e-4);
}

// ------------------------------------------------------------------ log sinks

TEST(LogSinks, ASinkIsRemovedWhenItsHandleGoes) {
    std::vector<std::string> kept;
    // On the heap so that the sink's target can be freed while the engine is still running.
    auto lines = std::make_unique<std::vector<std::string>>();
    auto eng = std::make_unique<Engine>();
    LogSinkHandle keep = eng->AddLogSink([&](LogLevel, const std::string& m) { kept.push_back(m); });
    {
        LogSinkHandle h = eng->AddLogSink([&](LogLevel, const std::string& m) { lines->push_back(m); });
        Engine::Scope s(*eng);
        LogInfo("both");
        EXPECT_EQ(*lines, std::vector<std::string>{"both"});
    }
    lines.reset();  // its owner is gone; the engine must not write there any more
    {
        Engine::Scope s(*eng);
        LogWarning("one");
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"both", "one"}));
    // Reset removes the sink at once, without waiting for the handle to go out of scope, so the
    // next message must not arrive in kept.
    keep.Reset();
    {
        Engine::Scope s(*eng);
        LogInfo("to stderr");
    }
    EXPECT_EQ(kept.size(), 2u);

    // A handle may outlive its engine.
    LogSinkHandle late = eng->AddLogSink([&](LogLevel, const std::string& m) { kept.push_back(m); });
    eng.reset();
    late.Reset();
}

}  // namespace
