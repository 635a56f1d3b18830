// Searches every adventure level's inputs and writes them to tests/e2e/fixtures/adventure_levels.txt:
// jump by jump, holds 3 frames apart (first around the hold aimed at the next floe, then the
// whole range) are played from the boot of a fresh game with the jumps found so far. A hold
// counts when the rear penguin comes to stand safely at least 1 m further on (or the lift
// arrives), and is kept only when the holds 3 frames shorter and longer do the same, so the win
// is not frame-exact. A step with no such hold sends the search
// back to the next choice of the step before. The whole plan must then win with every press and
// release moved 3 frames later, and 3 frames earlier. Run it again when the levels or the penguins change:
//   cmake --build BUILD --target adventure_solver_gen &&
//   BUILD/tests/e2e/adventure_solver_gen tests/e2e/fixtures/adventure_levels.txt [SCENE...]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <vector>
#include <thread>
#include <tuple>

#include <unistd.h>

#include "adventure_run.h"

using adventure_e2e::FrameState;
using adventure_e2e::Jump;
using adventure_e2e::LevelId;
using adventure_e2e::LevelRun;

namespace {

constexpr long kFirstPress = 420;    // the level is up and the penguins stand
constexpr float kStartRear = -0.7f;  // m, the rear penguin's place on the start floe
constexpr float kSafeMargin = 0.3f;  // m a penguin must stand inside its floe's edge
constexpr long kSteady = 3;          // frames the safe stand must last
constexpr long kWait = 6;            // frames from the stand to the next press
constexpr long kHorizon = 170;       // frames after a release within which the penguins must stand again
constexpr int kMaxSearches = 300;

// Release factor -> metres from the start to where the penguin comes to rest (the tuned jump
// off a fixed floe), to aim the first holds tried.
constexpr float kReach[][2] = {{0.4f, 1.2f}, {0.5f, 1.95f}, {0.6f, 2.79f}, {0.7f, 3.83f}, {0.8f, 5.03f}, {1.0f, 7.94f}};

long AimedHold(float distance) {
    constexpr int n = sizeof kReach / sizeof kReach[0];
    float f = 1;
    if (distance <= kReach[0][1]) f = kReach[0][0];
    for (int i = 0; i + 1 < n; ++i)
        if (distance > kReach[i][1] && distance <= kReach[i + 1][1]) {
            float t = (distance - kReach[i][1]) / (kReach[i + 1][1] - kReach[i][1]);
            f = kReach[i][0] + t * (kReach[i + 1][0] - kReach[i][0]);
        }
    long h = std::lround((f - 0.1f) / 0.9f * 90);
    return std::clamp<long>(h - h % 3, 3, 108);
}

struct Outcome {
    bool ok = false, final = false;
    long nextPress = 0;
    FrameState at;
};

struct Candidate {
    long wait = 0;  // frames after the step's earliest press
    long hold = 0;
    Outcome out;
};

struct Step {
    long press = 0;
    std::vector<Candidate> viable;  // best first
    size_t chosen = 0;
    const Candidate& now() const { return viable[chosen]; }
};

bool Safe(const FrameState& f) {
    return f.bothGrounded && !f.anyInWater && !f.gameOver && f.blueMargin >= kSafeMargin && f.redMargin >= kSafeMargin;
}

std::vector<Jump> Jumps(const std::vector<Step>& steps) {
    std::vector<Jump> out;
    for (const Step& s : steps) out.emplace_back(s.press + s.now().wait, s.press + s.now().wait + s.now().hold);
    return out;
}

std::filesystem::path Scratch(int slot) {
    return std::filesystem::temp_directory_path() /
           ("snowvault-solver-" + std::to_string(::getpid()) + "-" + std::to_string(slot));
}

// Where a jump of `hold` frames pressed at `press` after `prefix` leads: a safe stand with the
// rear penguin at least 1 m further on, or the lift's arrival.
Outcome Try(const LevelId& level, const std::vector<Jump>& prefix, long press, long hold, float rearBefore, int slot) {
    auto trial = prefix;
    long release = press + hold;
    trial.emplace_back(press, release);
    Outcome o;
    long steady = 0;
    bool lifting = false, flew = false;
    static const bool trace = std::getenv("SOLVER_TRACE") != nullptr;
    auto stop = [&](const FrameState& f) {
        if (trace && (f.frame % 10 == 0 || f.frame > release))
            std::fprintf(stderr, "      hold %ld frame %ld: grounded %d water %d over %d blue %.2f,%.2f red %.2f,%.2f m %.2f %.2f\n",
                         hold, f.frame, f.bothGrounded, f.anyInWater, f.gameOver, f.blueX, f.blueY, f.redX, f.redY,
                         f.blueMargin, f.redMargin);
        if (f.arrived || f.gameOver) return true;
        if (f.frame <= release + 1) return false;
        lifting = lifting || f.lifting;
        if (lifting) return f.frame > release + kHorizon + 400;
        if (f.frame > release + kHorizon) return true;
        // The stand counts once the jumper has been off the ice.
        flew = flew || !f.bothGrounded;
        steady = flew && Safe(f) ? steady + 1 : 0;
        if (steady < kSteady) return false;
        if (f.RearX() >= rearBefore + 1.0f) {
            o.ok = true;
            o.at = f;
            o.nextPress = f.frame + 1 + kWait;
        }
        return true;
    };
    LevelRun r = adventure_e2e::PlayLevel(Scratch(slot), level, trial, release + kHorizon + 420, -1, stop);
    if (r.won) {
        o = {};
        o.ok = o.final = true;
        o.nextPress = r.wonFrame;
    } else if (r.lost) {
        o.ok = false;
    }
    return o;
}

bool SameFloe(const Outcome& a, const Outcome& b) {
    if (a.final || b.final) return a.final && b.final;
    return std::fabs(a.at.RearX() - b.at.RearX()) < 1.0f;
}

// The state the step starts from: the penguins standing before its press.
FrameState Before(const LevelId& level, const std::vector<Jump>& prefix, long press) {
    FrameState at;
    adventure_e2e::PlayLevel(Scratch(99), level, prefix, press, -1, [&](const FrameState& f) {
        at = f;
        return f.frame >= press - 1;
    });
    return at;
}

// The worlds a hold must succeed in: the plan as found, and (for levels whose gliding floes and
// hazards make the whole plan's timing matter) every press and release moved 3 frames later and
// earlier. The neighbouring holds of the grid, 3 frames shorter and longer, must land on the same
// floe too.
constexpr long kAsFound[] = {0};
constexpr long kShiftedToo[] = {0, 3, -3};
// Wins that lose when shifted before the search starts again demanding the shifted worlds.
constexpr int kShiftedLossesTolerated = 6;

bool Robust(const LevelId& level, const std::vector<Jump>& jumps, unsigned threads);

// A win must also hold with the whole plan shifted (Robust); one that does not sends the search
// back like a step without a hold.
std::optional<std::vector<Jump>> Solve(const LevelId& level, unsigned threads, std::span<const long> kWorlds) {
    int shiftedLosses = 0;
    std::vector<Step> steps;
    std::vector<std::vector<Outcome>> worldAt;  // per step: the chosen hold's outcome in each world
    std::vector<std::vector<std::vector<Outcome>>> choices;  // per step, per viable hold, per world
    for (int search = 0; search < kMaxSearches; ++search) {
        bool backtrack = false;
        if (!steps.empty() && steps.back().now().out.final) {
            if (Robust(level, Jumps(steps), threads)) return Jumps(steps);
            if (kWorlds.size() == 1 && ++shiftedLosses > kShiftedLossesTolerated) return std::nullopt;
            backtrack = true;
        }
        long press = steps.empty() ? kFirstPress : steps.back().now().out.nextPress;
        auto prefix = Jumps(steps);
        FrameState before = backtrack ? FrameState{} : Before(level, prefix, press);
        float distance = std::isnan(before.nextFloeX) ? 4.f : before.nextFloeX - before.RearX();
        long aim = AimedHold(distance);
        Step step;
        step.press = press;
        std::vector<std::vector<Outcome>> kept;  // per viable candidate: its outcome in each world
        // Holds around the aimed one at once, then the whole range; then the same after a wait
        // (a gliding floe coming nearer, a hazard passing).
        constexpr long kWaits[] = {0, 0, 24, 48, 72, 96, 24, 48, 72};
        for (size_t pass = 0; !backtrack && pass < std::size(kWaits) && step.viable.empty(); ++pass) {
            const long wait = kWaits[pass];
            const bool full = pass == 1 || pass >= 6;
            std::vector<long> holds;
            if (!full) {
                for (long d = -9; d <= 9; d += 3)
                    if (aim + d >= 6 && aim + d <= 108) holds.push_back(aim + d);
            } else {
                for (long h = 6; h <= 108; h += 3) holds.push_back(h);
            }
            const size_t nw = kWorlds.size();
            std::vector<std::vector<Outcome>> outcomes(holds.size(), std::vector<Outcome>(nw));
            std::atomic<size_t> next{0};
            std::vector<std::thread> pool;
            for (unsigned t = 0; t < threads; ++t)
                pool.emplace_back([&, t] {
                    for (size_t k; (k = next++) < holds.size() * nw;) {
                        size_t i = k / nw, w = k % nw;
                        float rear = steps.empty() ? kStartRear : worldAt.back()[w].at.RearX();
                        auto shifted = adventure_e2e::Shifted(prefix, kWorlds[w], kWorlds[w]);
                        outcomes[i][w] =
                            Try(level, shifted, press + wait + kWorlds[w], holds[i], rear, static_cast<int>(t));
                    }
                });
            for (auto& th : pool) th.join();
            for (size_t i = 0; i < holds.size(); ++i) {
                const auto& o = outcomes[i];
                bool all = i > 0 && i + 1 < holds.size();
                for (size_t w = 0; all && w < nw; ++w)
                    for (size_t j : {i - 1, i, i + 1})
                        all = all && outcomes[j][w].ok && SameFloe(outcomes[j][w], o[0]);
                if (std::getenv("SOLVER_VERBOSE"))
                    std::fprintf(stderr, "    wait %ld hold %ld: %s ok %d rear %.2f\n", wait, holds[i],
                                 all ? "kept" : "--", o[0].ok, o[0].at.RearX());
                if (!all) continue;
                Candidate c{wait, holds[i], o[0]};
                for (size_t w = 0; w < nw; ++w)
                    c.out.nextPress = std::max(c.out.nextPress, o[w].nextPress - kWorlds[w]);
                step.viable.push_back(c);
                kept.push_back(o);
            }
        }
        // Won first; then one floe on (the pair keeps together on the rope), the safer stand,
        // the earlier next press.
        float rearBefore = steps.empty() ? kStartRear : steps.back().now().out.at.RearX();
        auto rank = [&](const Candidate& c) {
            float ahead = c.out.at.RearX() - rearBefore;
            return std::make_tuple(c.out.final, -std::lround(ahead / 3),
                                   std::min(c.out.at.blueMargin, c.out.at.redMargin) >= 0.6f, -c.out.nextPress);
        };
        std::vector<size_t> order(step.viable.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return rank(step.viable[a]) > rank(step.viable[b]); });
        Step sorted;
        sorted.press = press;
        std::vector<std::vector<Outcome>> sortedKept;
        for (size_t i : order) {
            sorted.viable.push_back(step.viable[i]);
            sortedKept.push_back(kept[i]);
        }
        if (!sorted.viable.empty()) {
            steps.push_back(std::move(sorted));
            choices.push_back(std::move(sortedKept));
            worldAt.push_back(choices.back()[0]);
        } else {
            if (!backtrack)
                std::fprintf(stderr, "  no hold at press %ld (rear %.2f, next floe %.2f)\n", press, before.RearX(),
                             before.nextFloeX);
            while (!steps.empty() && steps.back().chosen + 1 >= steps.back().viable.size()) {
                steps.pop_back();
                choices.pop_back();
                worldAt.pop_back();
            }
            if (steps.empty()) return std::nullopt;
            ++steps.back().chosen;
            worldAt.back() = choices.back()[steps.back().chosen];
            std::fprintf(stderr, "  back to step %zu, choice %zu\n", steps.size() - 1, steps.back().chosen);
            continue;
        }
        const Candidate& now = steps.back().now();
        std::fprintf(stderr, "  step %zu: press %ld hold %ld (aim %ld) -> next %ld%s rear %.2f\n", steps.size() - 1,
                     steps.back().press + now.wait, now.hold, aim, now.out.nextPress, now.out.final ? " (won)" : "",
                     now.out.at.RearX());
    }
    return std::nullopt;
}

// The whole plan, every press and release moved 3 frames later or earlier, still wins.
bool Robust(const LevelId& level, const std::vector<Jump>& jumps, unsigned threads) {
    const long shifts[][2] = {{0, 0}, {3, 3}, {-3, -3}};
    std::atomic<int> fails{0};
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (size_t k; (k = next++) < std::size(shifts);) {
                auto plan = adventure_e2e::Shifted(jumps, shifts[k][0], shifts[k][1]);
                LevelRun r = adventure_e2e::PlayLevel(Scratch(100 + static_cast<int>(t)), level, plan,
                                                      adventure_e2e::FramesFor(plan));
                if (!r.won) {
                    std::fprintf(stderr, "  shift %+ld/%+ld loses:", shifts[k][0], shifts[k][1]);
                    for (auto [p, q] : jumps) std::fprintf(stderr, " %ld %ld", p, q);
                    std::fprintf(stderr, "\n");
                    ++fails;
                }
            }
        });
    for (auto& th : pool) th.join();
    return fails == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "adventure_levels.txt";
    std::vector<std::string> only(argv + std::min(argc, 2), argv + argc);
    unsigned threads = std::getenv("SOLVER_THREADS") ? static_cast<unsigned>(std::atoi(std::getenv("SOLVER_THREADS")))
                                                     : 6u;
    // Keep what an earlier run found for the levels not searched now.
    std::map<std::string, std::vector<Jump>> found;
    for (auto& [scene, jumps] : adventure_e2e::ReadSolutions(out)) found[scene] = jumps;
    // SOLVER_REPLAY="press release ..." plays that plan on the one level named and prints the pair
    // every 10 frames: to see why a plan loses.
    if (const char* replay = std::getenv("SOLVER_REPLAY"); replay && only.size() == 1) {
        std::vector<Jump> plan;
        std::istringstream in(replay);
        for (long p, q; in >> p >> q;) plan.emplace_back(p, q);
        LevelId level{only[0].find("Lava") != std::string::npos, std::atoi(only[0].c_str() + only[0].find_first_of("0123456789"))};
        LevelRun r = adventure_e2e::PlayLevel(Scratch(0), level, plan, adventure_e2e::FramesFor(plan), 0);
        for (const FrameState& f : r.trace)
            if (f.frame % 10 == 0 || f.gameOver)
                std::fprintf(stderr, "%ld: grounded %d water %d over %d lift %d blue %.2f,%.2f red %.2f,%.2f m %.2f %.2f\n",
                             f.frame, f.bothGrounded, f.anyInWater, f.gameOver, f.lifting, f.blueX, f.blueY, f.redX,
                             f.redY, f.blueMargin, f.redMargin);
        std::fprintf(stderr, "won %d lost %d\n", r.won, r.lost);
        return r.won ? 0 : 1;
    }
    int failed = 0;
    for (bool lava : {false, true})
        for (int n = 1; n <= 12; ++n) {
            LevelId level{lava, n};
            std::string scene = level.Scene();
            if (!only.empty() && std::find(only.begin(), only.end(), scene) == only.end()) continue;
            std::fprintf(stderr, "%s\n", scene.c_str());
            auto plan = Solve(level, threads, kAsFound);
            if (!plan) {
                std::fprintf(stderr, "%s: again, each jump also 3 frames later and earlier\n", scene.c_str());
                plan = Solve(level, threads, kShiftedToo);
            }
            if (!plan) {
                std::fprintf(stderr, "%s: no robust win found\n", scene.c_str());
                found.erase(scene);
                ++failed;
                continue;
            }
            found[scene] = *plan;
            std::ofstream f(out);
            f << "# Found inputs of every adventure level: the scene, then each jump's press and release\n"
                 "# frame (1/60 s from the boot; seed "
              << adventure_e2e::kSeed << "). Written by tests/e2e/adventure_solver_gen.cpp.\n";
            for (bool l : {false, true})
                for (int k = 1; k <= 12; ++k) {
                    auto it = found.find(LevelId{l, k}.Scene());
                    if (it == found.end()) continue;
                    f << it->first;
                    for (auto [p, q] : it->second) f << " " << p << " " << q;
                    f << "\n";
                }
        }
    return failed == 0 ? 0 : 1;
}
