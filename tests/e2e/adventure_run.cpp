/*
 * Plays an adventure level as a scripted headless game and records how it went. PlayLevel writes
 * the script and the save record before the game is built, then an end-of-frame hook takes a
 * FrameState through Sample and folds it into the LevelRun. Sample measures the penguins against
 * the platforms as they lie in that frame. A run's files live under the folder it is given, which
 * is deleted at the end, so runs going on at once need folders of their own.
 */
#include "adventure_run.h"

#include "run_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "app/loops.h"
#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/SaveData.h"
#include "platform/prefs/player_prefs.h"
#include "platform/physics/shape_colliders.h"
#include "world/LiftPlatform.h"

namespace adventure_e2e {

namespace {

struct Surface {
    float x, half;
};

// Measured anew on each call, because floes glide. A platform without a "Head" child or without a
// box on it is left out.
std::vector<Surface> Surfaces() {
    std::vector<Surface> out;
    for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("platform")) {
        engine::Transform* head = p->transform().Find("Head");
        auto* box = head ? head->gameObject()->GetComponent<physics::BoxCollider2D>() : nullptr;
        if (box) out.push_back({head->position().x, box->size().x / 2});
    }
    // Sample takes the first match to the right as the next floe, which needs this order.
    std::sort(out.begin(), out.end(), [](const Surface& a, const Surface& b) { return a.x < b.x; });
    return out;
}

// With a surface at 5 of half width 1.5, x = 5.5 gives 1.0 and x = 7 gives -0.5. The result never
// falls below -1, which also stands for no surfaces at all.
float MarginOver(const std::vector<Surface>& floes, float x) {
    float best = -1;
    for (const Surface& f : floes) best = std::max(best, f.half - std::fabs(x - f.x));
    return best;
}

void Sample(FrameState& f) {
    if (engine::Scene* s = engine::SceneManager::GetActiveScene()) f.scene = s->name();
    if (GameControl* gc = GameControl::inst.get()) f.gameOver = gc->isGameOver;
    if (LiftPlatform* lift = engine::FindObjectOfType<LiftPlatform>()) {
        f.lifting = lift->RiderCount() >= 2;
        f.arrived = lift->atTarget;
    }
    // Without a pair the margins stay -1 and the floe centres stay 0, not NaN.
    if (!e2e_support::SamplePair(f)) return;
    std::vector<Surface> floes = Surfaces();
    f.blueMargin = MarginOver(floes, f.blueX);
    f.redMargin = MarginOver(floes, f.redX);
    float rear = f.RearX();
    // NaN marks "none", since 0 is a possible centre.
    f.rearFloeX = f.nextFloeX = std::nanf("");
    for (const Surface& s : floes)
        if (std::fabs(rear - s.x) <= s.half + 0.2f) f.rearFloeX = s.x;
    // With no floe under the rear penguin there is nothing to look ahead from, so both centres
    // stay NaN.
    if (std::isnan(f.rearFloeX)) return;
    for (const Surface& s : floes)
        if (s.x > f.rearFloeX + 0.5f) {
            f.nextFloeX = s.x;
            break;
        }
}

}  // namespace

std::string LevelId::Scene() const { return (lava ? "AdventureLava" : "Adventure") + std::to_string(number); }

// Level 12 is the last of either world; lava level 4 leads to "AdventureLava5".
std::string LevelId::Next() const {
    if (number >= 12) return "Menu";
    return LevelId{lava, number + 1}.Scene();
}

std::string LevelButton(bool lava, int number) {
    std::string world = lava ? "Lava" : "Forest";
    return "Canvas/" + world + "Panel/Box/" + world + "PanelLevels/Level" + std::to_string(number);
}

// The clicks are written in the order the panels open, as each button belongs to a panel the click
// before it brings up.
std::string MenuClicks(bool lava, int number, long levelClickFrame) {
    std::ostringstream s;
    const std::string buttons[] = {"PlayButton", "OnePlayerButton", "AdventureButton", lava ? "LavaButton" : "ForestButton"};
    for (const std::string& button : buttons) s << kClickFrame << " click " << button << "\n";
    s << levelClickFrame << " click " << LevelButton(lava, number) << "\n";
    return s.str();
}

std::string ScriptText(const LevelId& level, const std::vector<Jump>& jumps) {
    std::ostringstream s;
    s << MenuClicks(level.lava, level.number, kClickFrame);
    for (auto [press, release] : jumps)
        s << press << " press " << kPressX << " " << kPressY << "\n" << release << " release " << kPressX << " "
          << kPressY << "\n";
    return s.str();
}

void WriteSave(const std::filesystem::path& dataDir, int forest, int lava) {
    std::filesystem::create_directories(dataDir);
    SaveData save;
    save.namePlayer = "Tester";
    save.AdventureNew = forest;
    save.AdventureLava = lava;
    save.isSync = true;
    // The temporary stream closes at the end of this statement, so the record is complete before
    // the engine below opens the folder.
    std::ofstream(dataDir / "fdl") << save.ToJson();
    // A player who has launched the game before: the one-time import of the older storage is
    // done (on a first launch it would write the imported record over this one).
    engine::EngineConfig config;
    config.dataDir = dataDir;
    engine::Engine eng(config);
    engine::Engine::Scope scope(eng);
    prefs::SecurePrefs::SetBool("IsConverted", true);
    prefs::SecurePrefs::Save();
}

// Lava level 3 stores forest 12 and lava 2; forest level 5 stores 4 and 0.
void WriteSave(const std::filesystem::path& dataDir, const LevelId& level) {
    // The lava world opens once the forest is finished.
    WriteSave(dataDir, level.lava ? 12 : level.number - 1, level.lava ? level.number - 1 : 0);
}

LevelRun PlayLevel(const std::filesystem::path& dir, const LevelId& level, const std::vector<Jump>& jumps,
                   long frames, long traceFrom, const std::function<bool(const FrameState&)>& stop) {
    app::Options o = e2e_support::HeadlessRun(dir, ScriptText(level, jumps), frames, kSeed);
    WriteSave(dir / "data", level);
    LevelRun r;
    app::Game game(o);
    auto sink = game.engine().AddLogSink([](engine::LogLevel, const std::string&) {});
    // A failed start answers the defaults: neither won nor lost, stored level -1.
    if (!game.Start()) return r;
    long frame = 0;
    const std::string scene = level.Scene();
    game.engine().AddHook(engine::HookPhase::EndFrame, [&] {
        // Counted before the scene check, so boot and menu frames are included and the numbers
        // match the script's.
        ++frame;
        FrameState f;
        f.frame = frame;
        Sample(f);
        // Once the lift has loaded the next scene, nothing there can change the result.
        if (f.scene != scene) return;
        r.lost = r.lost || f.gameOver;
        // A loss in the same frame or earlier rules out a win. A loss after the arrival sets lost
        // but leaves won standing.
        if (f.arrived && !r.lost && !r.won) {
            r.won = true;
            r.wonFrame = frame;
        }
        if (traceFrom >= 0 && frame >= traceFrom) r.trace.push_back(f);
        if (stop && stop(f)) game.engine().RequestQuit();
    }, 1000);
    app::RunHeadless(game, o);
    engine::Engine::Scope scope(game.engine());
    if (engine::Scene* s = game.engine().activeScene()) r.sceneAtEnd = s->name();
    if (DATA* d = DATA::instance.get()) r.storedLevel = level.lava ? d->GetLevelLava() : d->GetLevel();
    std::filesystem::remove_all(dir);
    return r;
}

// A file that can't be opened gives an empty list. "Adventure1 420 460 600 650" gives the jumps
// {420, 460} and {600, 650}; a last press without a release is dropped.
std::vector<std::pair<std::string, std::vector<Jump>>> ReadSolutions(const std::filesystem::path& file) {
    std::vector<std::pair<std::string, std::vector<Jump>>> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string scene;
        s >> scene;
        std::vector<Jump> jumps;
        for (long p, q; s >> p >> q;) jumps.emplace_back(p, q);
        out.emplace_back(scene, std::move(jumps));
    }
    return out;
}

// Equal shifts keep each hold's length; {420, 460} shifted by 0 and 3 becomes a hold of 43 frames
// instead of 40.
std::vector<Jump> Shifted(const std::vector<Jump>& jumps, long shiftPress, long shiftRelease) {
    std::vector<Jump> out;
    for (auto [p, q] : jumps) out.emplace_back(p + shiftPress, q + shiftRelease);
    return out;
}

long FramesFor(const std::vector<Jump>& jumps) {
    // The lift rises 6 m at 2 m/s; a little more for the last penguin to climb aboard.
    constexpr long kRide = 600;
    // The rise takes 3 s, or 180 of these frames. A plan whose last release is at 900 plays 1500
    // frames.
    return (jumps.empty() ? kClickFrame : jumps.back().second) + kRide;
}

}  // namespace adventure_e2e
