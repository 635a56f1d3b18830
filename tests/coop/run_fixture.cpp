/*
 * Runs two game engines side by side and drives them in lockstep, so that a test can play a host
 * against a guest. SetUp boots both peers to the lobby; Connect then joins them and fills the
 * roster on the host, and LoadRun or LoadLevel takes both into a run, in that order. Reads and
 * calls on a peer's game objects go through In, which makes its engine the current one, because
 * statics such as GameControl::inst differ per engine. The kept logs serve both the tests' counts
 * and TearDown's search for errors.
 */
#include "tests/coop/run_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "coop/PenguinMultiplayerManager.h"
#include "coop/session_objects.h"
#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/Loader.h"
#include "core/Notice.h"
#include "core/SceneSetting.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "scenes/register.h"

namespace scenes {
void BuildMultiplayerScene();
}

namespace run_test {

// Members are initialised in the order of their declaration, so engine exists before nm takes a
// reference to its service. The log sink captures this, so a peer must stay at its address.
RunPeer::RunPeer(std::string name, std::shared_ptr<engine::ResourceRegistry> resources)
    : label(std::move(name)),
      engine([&] {
          engine::EngineConfig c;
          c.resources = std::move(resources);
          return c;
      }()),
      nm(engine.Service<net::NetworkManager>()) {
    logSink_ = engine.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs.push_back({level, m}); });
}

int RunPeer::Count(const std::string& text) const {
    return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const LogLine& l) { return l.text == text; }));
}

int RunPeer::IndexOf(const std::string& text) const {
    for (size_t i = 0; i < logs.size(); ++i)
        if (logs[i].text == text) return static_cast<int>(i);
    return -1;
}

// The lines are lowered to Info, not erased: Count and IndexOf still find them at the same index,
// while Errors skips them and a second call answers 0.
int RunPeer::TakeErrors(const std::string& part) {
    int n = 0;
    for (auto& l : logs)
        if (l.level == engine::LogLevel::Error && l.text.find(part) != std::string::npos) {
            l.level = engine::LogLevel::Info;
            ++n;
        }
    return n;
}

std::vector<std::string> RunPeer::Errors() const {
    std::vector<std::string> out;
    for (auto& l : logs)
        if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
}

std::string RunPeer::SceneName() {
    return In([] {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : std::string();
    });
}

MultiplayerEndlessManager* RunPeer::Coordinator() {
    return In([] { return MultiplayerEndlessManager::multiplayerEndlessManager.get(); });
}

GameControl* RunPeer::Control() {
    return In([] { return GameControl::inst.get(); });
}

// Id 0 picks playerServer and any other id playerClient. The current owner is not consulted, so a
// test can ask the result who owns it now.
PlayerMove* RunPeer::PenguinOf(uint64_t clientId) {
    MultiplayerEndlessManager* m = Coordinator();
    if (!m) return nullptr;
    return In([&] { return clientId == 0 ? m->playerServer.get() : m->playerClient.get(); });
}

PlayerStates* RunPeer::StatesOf(uint64_t clientId) {
    PlayerMove* p = PenguinOf(clientId);
    return p ? In([&] { return p->gameObject()->GetComponent<PlayerStates>(); }) : nullptr;
}

std::string RunPeer::CountdownText() {
    MultiplayerEndlessManager* m = Coordinator();
    return m ? In([&] { return m->numbStart ? m->numbStart->text() : std::string(); }) : std::string();
}

// Without a coordinator or panel the answer is -1, which differs from the 0 of a panel that has
// faded out.
float RunPeer::CountdownAlpha() {
    MultiplayerEndlessManager* m = Coordinator();
    return m ? In([&] { return m->panelStart ? m->panelStart->alpha() : -1.f; }) : -1.f;
}

std::string RunPeer::NoticeText() {
    return In([] {
        Notice* n = Notice::Instance.get();
        if (!n || !n->txtDesc) return std::string();
        return n->txtDesc->text();
    });
}

std::shared_ptr<engine::ResourceRegistry> RunTest::SharedResources() {
    static std::shared_ptr<engine::ResourceRegistry> shared = std::make_shared<engine::ResourceRegistry>();
    return shared;
}

void RunTest::SetUp() {
    for (RunPeer* p : {&host, &guest}) {
        // Both transports use the same hub and the same room name, which is how the guest finds
        // the host.
        p->nm.SetTransport(std::make_unique<net::MemoryTransport>(hub, "room"));
        engine::Engine& e = p->engine;
        p->In([&] { scenes::RegisterResources(e); });
        e.RegisterScene("Boot", [] {
            auto* setting = engine::GameObject::Create("SceneSetting")->AddComponent<SceneSetting>();
            setting->setEnabled(false);
            engine::GameObject::Create("DATA")->AddComponent<DATA>();
            BuildSessionRoster();
        });
        e.RegisterScene("Lobby", [] {});
        e.RegisterScene("Menu", [] {});
        scenes::RegisterMultiplayer(e);
        // configureCoordinator is read when the scene loads, so a test may set it after SetUp as
        // long as it does so before LoadRun. Adventure levels are skipped by the name check.
        auto configure = [this](engine::Scene& scene, engine::LoadSceneMode) {
            if (scene.name() != "Multiplayer" || !configureCoordinator) return;
            if (MultiplayerEndlessManager* m = MultiplayerEndlessManager::multiplayerEndlessManager.get())
                configureCoordinator(*m);
        };
        e.AddSceneLoadedListener(configure);
        // Boot creates the services that later scenes rely on, such as the roster used by
        // HostAlone, so it must load before the lobby. Each scene gets one frame to start.
        p->In([&] {
            e.LoadSceneNow("Boot");
            e.Step(dt);
            e.LoadSceneNow("Lobby");
            e.Step(dt);
        });
    }
}

void RunTest::TearDown() {
    // Setting this variable to any value prints the host's whole log and then the guest's, not
    // merged by time.
    if (std::getenv("RUN_TEST_LOGS"))
        for (RunPeer* p : {&host, &guest})
            for (auto& l : p->logs) std::fprintf(stderr, "%s %d %s\n", p->label.c_str(), static_cast<int>(l.level), l.text.c_str());
    for (RunPeer* p : {&host, &guest})
        for (auto& e : p->Errors()) ADD_FAILURE() << p->label << " logged an unexpected error: " << e;
}

void RunTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        host.engine.Step(dt);
        guest.engine.Step(dt);
        hub->Advance(dt);
    }
}

// The condition is tested before the first step, so one that already holds costs no frame, and
// once more after the last, so a change in the final frame still counts.
bool RunTest::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

namespace {

PenguinData Record(uint64_t clientId, int32_t skin, const char* name, const char* id) {
    PenguinData d;
    d.clientId = clientId;
    d.skinId = skin;
    d.playerName = name;
    d.playerId = id;
    return d;
}

}  // namespace

void RunTest::HostAlone() {
    ASSERT_TRUE(host.In([&] { return host.nm.StartHost(); }));
    host.In([] {
        PenguinMultiplayerManager* pm = PenguinMultiplayerManager::Instance.get();
        ASSERT_NE(pm, nullptr);
        pm->penguinDataNetworkList.Add(Record(0, 1, "Alice", "player-alice"));
    });
}

void RunTest::JoinGuest() {
    ASSERT_TRUE(guest.In([&] { return guest.nm.StartClient(); }));
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    // The id is read only once connected, and the host, not the guest, writes the record. The wait
    // below lasts until the guest's copy of the list holds both records, Alice's and Bob's.
    uint64_t id = guest.nm.LocalClientId();
    host.In([&] { PenguinMultiplayerManager::Instance->penguinDataNetworkList.Add(Record(id, 2, "Bob", "player-bob")); });
    ASSERT_TRUE(StepUntil([&] {
        return guest.In([] {
            PenguinMultiplayerManager* pm = PenguinMultiplayerManager::Instance.get();
            return pm && pm->penguinDataNetworkList.Count() == 2;
        });
    }));
}

void RunTest::Connect() {
    HostAlone();
    JoinGuest();
}

void RunTest::LoadRun() {
    ASSERT_TRUE(host.In([] { return Loader::LoadNetworkScene(Loader::Scene::Multiplayer); }));
    ASSERT_TRUE(StepUntil([&] {
        for (RunPeer* p : {&host, &guest})
            if (!p->PenguinOf(0) || !p->PenguinOf(1)) return false;
        return true;
    })) << "both penguins handed over on both peers";
}

void RunTest::RegisterOnlineLevels(std::initializer_list<const char*> names) {
    for (RunPeer* p : {&host, &guest})
        for (const char* name : names) p->engine.RegisterScene(name, [] { scenes::BuildMultiplayerScene(); });
}

void RunTest::LoadLevel(const std::string& name) {
    ASSERT_TRUE(host.In([&] { return Loader::LoadNetworkScene(name); }));
    // The names tell the new level from the scene before it; the penguins are waited for as the
    // guest sees them.
    ASSERT_TRUE(StepUntil([&] {
        return host.SceneName() == name && guest.SceneName() == name && guest.PenguinOf(0) && guest.PenguinOf(1);
    }));
}

bool RunTest::BothStarted() {
    for (RunPeer* p : {&host, &guest}) {
        // A peer without a GameControl counts as not started, so the wait can run through a scene
        // change.
        GameControl* gc = p->Control();
        if (!gc || !gc->isStarted) return false;
    }
    return true;
}

void RunTest::RunUntilStarted() { ASSERT_TRUE(StepUntil([&] { return BothStarted(); })); }

std::optional<float> RunTest::StoredBudget(RunPeer& p) {
    return p.In([]() -> std::optional<float> {
        // A missing key is kept apart from a stored 0, which is a real, used-up budget.
        if (!prefs::SecurePrefs::HasKey("mpTimeLeft")) return std::nullopt;
        return prefs::SecurePrefs::GetFloat("mpTimeLeft");
    });
}

void RunTest::SetStoredBudget(RunPeer& p, float seconds) {
    // The value goes into the store of the peer whose engine is current. Set it before the run
    // starts, since that is when the run reads it.
    p.In([&] {
        prefs::SecurePrefs::SetFloat("mpTimeLeft", seconds);
        prefs::SecurePrefs::Save();
    });
}

}  // namespace run_test
