// Network scene loading: every peer leaves the old scene's objects and spawns the new scene's.
#include "box.h"

namespace {

// Keeps its object across scene loads, like the game's session-long managers: the first copy
// survives, a later copy from a reloaded scene destroys itself.
class Keep : public engine::Component {
public:
    // The search includes the new copy itself. On the first load it finds one and the object is
    // kept; when the scene is loaded again it finds two, and the newcomer goes.
    void Awake() override {
        if (engine::FindObjectsOfType<Keep>().size() > 1) engine::Destroy(gameObject());
        else engine::DontDestroyOnLoad(gameObject());
    }
};

// Two scenes on both peers, arranged so that leaving Arena drops one object, keeps one and brings
// in one. The latency of 0.04 s, about 2.4 frames, keeps the guest behind the host, so messages
// sent too early would be noticed.
struct Scenes : TwoPeers {
    void SetUp() override {
        TwoPeers::SetUp();
        RegisterScene("Arena", [](Peer& p) {
            MakeBox(p, "Box", "box");
            MakeBox(p, "Keeper", "keeper")->gameObject()->AddComponent<Keep>();
        });
        RegisterScene("Field", [this](Peer& p) {
            Box* b = MakeBox(p, "FieldBox", "field");
            // Only the host's box shouts, because clients may not send client procedures. The call
            // leaves while the guest has yet to load the scene, so it must not overtake the load.
            if (&p == &host) b->onSpawn = [b] { b->Shout(5); };  // sent as soon as it exists on the host
        });
        LoadBoth("Arena");
        net::LinkConditions lag;
        lag.latency = 0.04;
        host.transport->SetConditions(lag);
        guest.transport->SetConditions(lag);
    }
    // Gives an empty string as long as no scene is active.
    std::string ActiveScene(Peer& p) { return p.engine.activeScene() ? p.engine.activeScene()->name() : ""; }
};

TEST_F(Scenes, ALoadMovesEveryPeerAndSpawnsTheNewObjectsBeforeTheirFirstFrame) {
    ASSERT_TRUE(Connect());
    std::vector<std::string> completions;
    host.nm.SceneManager().OnLoadComplete.Add(
        [&](uint64_t id, const std::string& s) { completions.push_back(std::to_string(id) + " " + s); });
    // Refs, because the scene change destroys both boxes and the test then checks that they read
    // null.
    engine::Ref<Box> oldHost(host.Find<Box>("Box")), oldGuest(guest.Find<Box>("Box"));
    EXPECT_EQ(host.nm.SceneManager().LoadScene("Field"), net::SceneEventProgressStatus::Started);
    // Find gives null until the guest has built the new scene, hence the check of b before its
    // use.
    ASSERT_TRUE(StepUntil([&] {
        Box* b = guest.Find<Box>("FieldBox");
        return b && b->IsSpawned() && guest.j.has("field: shout 5");
    }));
    Step();
    EXPECT_EQ(ActiveScene(host), "Field");
    EXPECT_EQ(ActiveScene(guest), "Field");
    EXPECT_EQ(oldHost.get(), nullptr);
    EXPECT_EQ(oldGuest.get(), nullptr);
    EXPECT_TRUE(host.j.has("box: despawn"));
    EXPECT_TRUE(guest.j.has("box: despawn"));
    for (Peer* p : {&host, &guest}) {
        EXPECT_LT(p->j.index("field: spawn"), p->j.index("field: start")) << p->label;
        EXPECT_FALSE(p->Warned("not spawned here")) << p->label << " heard of an object before it had it";
    }
    EXPECT_EQ(guest.Find<Box>("FieldBox")->NetworkObjectId(), host.Find<Box>("FieldBox")->NetworkObjectId());
    // Time for the guest's report to travel back to the host.
    Step(10);
    // The host completes its own load first; the guest's completion follows, each exactly once.
    EXPECT_EQ(completions, (std::vector<std::string>{"0 Field", "1 Field"}));
}

TEST_F(Scenes, ObjectsThatSurviveSceneLoadsStaySpawned) {
    ASSERT_TRUE(Connect());
    // A plain pointer is enough here, since this object outlives the load.
    Box* keeper = host.Find<Box>("Keeper");
    uint64_t id = keeper->NetworkObjectId();
    host.nm.SceneManager().LoadScene("Field");
    ASSERT_TRUE(StepUntil([&] { return guest.Find<Box>("FieldBox") && guest.Find<Box>("FieldBox")->IsSpawned(); }));
    EXPECT_TRUE(keeper->IsSpawned());
    EXPECT_EQ(keeper->NetworkObjectId(), id);
    Box* theirs = guest.Find<Box>("Keeper");
    ASSERT_NE(theirs, nullptr);
    EXPECT_TRUE(theirs->IsSpawned());
    EXPECT_EQ(theirs->NetworkObjectId(), id);
    // A changed score that reaches the guest shows that the surviving pair is still linked, beyond
    // its flags and ids.
    host.In([&] { return keeper->score.SetValue(3); });
    EXPECT_TRUE(StepUntil([&] { return theirs->score.Value() == 3; }));
}

TEST_F(Scenes, BadLoadsAreRefusedWithALog) {
    auto& sm = host.nm.SceneManager();
    EXPECT_EQ(sm.LoadScene("Field"), net::SceneEventProgressStatus::NotListening);
    EXPECT_TRUE(host.TakeError("the network is not running"));
    ASSERT_TRUE(Connect());
    EXPECT_EQ(sm.LoadScene("Nowhere"), net::SceneEventProgressStatus::SceneNameInvalid);
    EXPECT_TRUE(host.TakeError("no scene is registered under that name"));
    EXPECT_EQ(sm.LoadScene("Field", engine::LoadSceneMode::Additive), net::SceneEventProgressStatus::UnsupportedMode);
    EXPECT_TRUE(host.TakeError("only single-mode loads"));
    EXPECT_EQ(guest.nm.SceneManager().LoadScene("Field"), net::SceneEventProgressStatus::NotServer);
    EXPECT_TRUE(guest.TakeError("only the server loads scenes"));
    // Also shows that none of the refused loads above left an event pending.
    EXPECT_EQ(sm.LoadScene("Field"), net::SceneEventProgressStatus::Started);
    // No frame has passed since the accepted load, so it is still in progress.
    EXPECT_EQ(sm.LoadScene("Arena"), net::SceneEventProgressStatus::SceneEventInProgress);
    EXPECT_TRUE(host.TakeError("is under way"));
    Step(10);
    // The accepted load wins; the refused one for Arena has no later effect.
    EXPECT_EQ(ActiveScene(guest), "Field");
}

TEST_F(Scenes, AJoiningClientMovesToTheHostsScene) {
    ASSERT_TRUE(host.nm.StartHost());
    // The host moves on before the guest joins, so the guest starts out in a different scene.
    host.nm.SceneManager().LoadScene("Field");
    Step(3);
    ASSERT_EQ(ActiveScene(host), "Field");
    ASSERT_TRUE(guest.nm.StartClient());
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    // Checked without a further step: by the time the guest counts as connected, it must already
    // be in the host's scene with its objects spawned.
    EXPECT_EQ(ActiveScene(guest), "Field");
    Box* b = guest.Find<Box>("FieldBox");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsSpawned());
    EXPECT_TRUE(guest.Find<Box>("Keeper")->IsSpawned());
}

TEST_F(Scenes, SeveralLoadsInARowKeepThePeersTogether) {
    ASSERT_TRUE(Connect());
    // The return to Arena creates a second keeper on each peer, which destroys itself, so the
    // final count stays at two.
    for (const char* s : {"Field", "Arena", "Field"}) {
        ASSERT_EQ(host.nm.SceneManager().LoadScene(s), net::SceneEventProgressStatus::Started) << s;
        // The scene's name can match before its objects are spawned, so the sizes of the two
        // tables are compared as well.
        ASSERT_TRUE(StepUntil([&] { return ActiveScene(guest) == s && guest.nm.SpawnedObjects().size() == host.nm.SpawnedObjects().size(); })) << s;
        Step(5);
    }
    Box* hb = host.Find<Box>("FieldBox");
    host.In([&] { return hb->score.SetValue(8); });
    EXPECT_TRUE(StepUntil([&] { return guest.Find<Box>("FieldBox")->score.Value() == 8; }));
    EXPECT_EQ(guest.nm.SpawnedObjects().size(), 2u);  // the keeper and the field box
    EXPECT_EQ(host.nm.SpawnedObjects().size(), 2u);
}

}  // namespace
