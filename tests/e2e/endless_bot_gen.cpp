// Writes the endless bot's script (tests/e2e/fixtures/endless_bot.txt): a search over how long
// to hold each jump. Every candidate is played from the boot of a fresh game with the jumps
// found so far; the next press comes as soon as both penguins stand safely on ice again. The
// best candidate (a point, the rear penguin on a floe further on, the safer stand, the earlier
// next press) is kept, and a step with no good candidate sends the search back to the next
// best choice of the step before. Run it again when the penguins' tuning or the floes change:
//   cmake --build BUILD --target endless_bot_gen && BUILD/tests/e2e/endless_bot_gen tests/e2e/fixtures/endless_bot.txt
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>

#include <unistd.h>

#include "endless_run.h"

using endless_e2e::FrameState;
using endless_e2e::RunResult;

namespace {

constexpr long kFirstPress = 420;    // the run scene is up and settled
constexpr int kTargetScore = 20;
constexpr float kSafeMargin = 0.3f;  // m a penguin must stand inside its floe's edge
constexpr float kLowest = -1.2f;     // m: a penguin's centre must stay above this (the water line is -1.5)
constexpr long kSteady = 3;          // frames the safe stand must last
constexpr long kHorizon = 160;       // frames after a release within which the penguins must stand again
constexpr int kMaxSearches = 600;

struct Candidate {
    bool final = false;  // reaches the target score with no penguin lost
    long hold = 0, wait = 0;
    long nextPress = 0;
    FrameState at;   // the state when the next press comes
    bool ok = false;
};

struct Step {
    long press = 0;
    std::vector<Candidate> viable;  // best first
    size_t chosen = 0;
    const Candidate& now() const { return viable[chosen]; }
};

bool Safe(const FrameState& f) {
    return f.bothGrounded && !f.anyInWater && !f.gameOver && f.blueMargin >= kSafeMargin &&
           f.redMargin >= kSafeMargin && f.blueY > kLowest && f.redY > kLowest;
}

auto Rank(const Candidate& c) {
    return std::make_tuple(c.final, c.at.score, std::lround(std::min(c.at.blueX, c.at.redX) / 4),
                           std::min(c.at.blueMargin, c.at.redMargin) >= 0.6f, -c.nextPress);
}

std::vector<std::pair<long, long>> Jumps(const std::vector<Step>& steps) {
    std::vector<std::pair<long, long>> out;
    for (const Step& s : steps) out.emplace_back(s.press, s.press + s.now().hold);
    return out;
}

void Write(const std::string& out, const std::vector<std::pair<long, long>>& jumps, const std::string& expect = "") {
    std::ofstream f(out);
    f << "# The endless bot: the menu's one-player endless run, then one press and release per jump\n"
         "# (frames of 1/60 s, seed " << endless_e2e::kSeed << "). Written by tests/e2e/endless_bot_gen.cpp.\n";
    if (!expect.empty()) f << expect;
    f << endless_e2e::ScriptText(jumps);
}

// Plays the whole script as the test does and records what it must find.
std::string Expectations(const std::vector<std::pair<long, long>>& jumps) {
    long last = jumps.empty() ? 0 : jumps.back().second;
    auto dir = std::filesystem::temp_directory_path() / ("snowvault-botgen-" + std::to_string(::getpid()) + "-final");
    RunResult r = endless_e2e::RunEndless(dir, endless_e2e::ScriptText(jumps), last + endless_e2e::kAfterLast);
    std::fprintf(stderr, "final run: score %d fish %d gems %d game over %d\n", r.score, r.currentFish, r.gems, r.gameOver);
    return "# expect score " + std::to_string(r.score) + " fish " + std::to_string(r.currentFish) + " gems " +
           std::to_string(r.gems) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "endless_bot.txt";
    bool verbose = std::getenv("BOTGEN_VERBOSE") != nullptr;
    std::vector<long> holds;
    for (long h = 6; h <= 108; h += 3) holds.push_back(h);
    const long waits[] = {0, 25};
    unsigned threads = std::max(2u, std::thread::hardware_concurrency());

    std::vector<Step> steps;
    int score = 0;
    for (int search = 0; search < kMaxSearches && score < kTargetScore; ++search) {
        long press = steps.empty() ? kFirstPress : steps.back().now().nextPress;
        FrameState before;
        if (!steps.empty()) before = steps.back().now().at;
        float rearBefore = steps.empty() ? -1e9f : std::min(before.blueX, before.redX);
        auto prefix = Jumps(steps);
        std::vector<std::vector<Candidate>> found(holds.size());
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (size_t i; (i = next++) < holds.size();) {
                    auto trial = prefix;
                    long release = press + holds[i];
                    trial.emplace_back(press, release);
                    auto dir = std::filesystem::temp_directory_path() /
                               ("snowvault-botgen-" + std::to_string(::getpid()) + "-" + std::to_string(t));
                    RunResult r = endless_e2e::RunEndless(dir, endless_e2e::ScriptText(trial), release + kHorizon,
                                                          release + 4);
                    // The last point only has to be scored without losing a penguin.
                    bool lost = false, reached = false;
                    for (const FrameState& f : r.trace) {
                        lost = lost || f.gameOver;
                        reached = reached || f.score >= kTargetScore;
                    }
                    if (reached && !lost) {
                        Candidate c;
                        c.final = true;
                        c.hold = holds[i];
                        c.nextPress = release + kHorizon;
                        c.at = r.trace.back();
                        c.ok = true;
                        found[i].push_back(c);
                        continue;
                    }
                    long steady = 0;
                    for (const FrameState& f : r.trace) {
                        steady = Safe(f) ? steady + 1 : 0;
                        if (steady < kSteady) continue;
                        bool progress = f.score > before.score || std::min(f.blueX, f.redX) > rearBefore + 1.0f;
                        if (!progress) break;
                        for (long w : waits) {
                            Candidate c;
                            c.hold = holds[i];
                            c.wait = w;
                            c.nextPress = f.frame + 1 + w;
                            c.at = f;
                            c.ok = true;
                            // The stand must still be safe when the later press comes.
                            if (w > 0) {
                                bool still = false;
                                for (const FrameState& g : r.trace)
                                    if (g.frame == f.frame + w) still = Safe(g);
                                if (!still) continue;
                            }
                            found[i].push_back(c);
                        }
                        break;
                    }
                }
            });
        }
        for (auto& th : pool) th.join();
        Step step;
        step.press = press;
        for (auto& list : found)
            for (Candidate& c : list) step.viable.push_back(c);
        std::stable_sort(step.viable.begin(), step.viable.end(),
                         [](const Candidate& a, const Candidate& b) { return Rank(a) > Rank(b); });
        if (verbose)
            for (const Candidate& c : step.viable)
                std::fprintf(stderr, "  hold %ld wait %ld: next %ld score %d blue %.2f %.2f (%.2f) red %.2f %.2f (%.2f)\n",
                             c.hold, c.wait, c.nextPress, c.at.score, c.at.blueX, c.at.blueY, c.at.blueMargin,
                             c.at.redX, c.at.redY, c.at.redMargin);
        if (!step.viable.empty()) {
            steps.push_back(std::move(step));
        } else {
            while (!steps.empty() && steps.back().chosen + 1 >= steps.back().viable.size()) steps.pop_back();
            if (steps.empty()) {
                std::fprintf(stderr, "no way on from the start\n");
                break;
            }
            ++steps.back().chosen;
            std::fprintf(stderr, "back to step %zu, choice %zu\n", steps.size() - 1, steps.back().chosen);
        }
        const Candidate& now = steps.back().now();
        score = now.final ? kTargetScore : now.at.score;
        std::fprintf(stderr, "step %zu: press %ld hold %ld -> next %ld, score %d, blue %.2f red %.2f\n",
                     steps.size() - 1, steps.back().press, now.hold, now.nextPress, score, now.at.blueX, now.at.redX);
        Write(out, Jumps(steps));
    }
    Write(out, Jumps(steps), Expectations(Jumps(steps)));
    std::fprintf(stderr, "wrote %s: %zu jumps, score %d\n", out.c_str(), steps.size(), score);
    return score >= 20 ? 0 : 1;
}
