#include "app/loops.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/dump.h"
#include "app/script.h"
#include "app/stop_signals.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/click.h"

namespace app {

namespace {

bool LoadScript(const std::string& file, std::vector<ScriptEvent>& events) {
    if (file.empty()) return true;
    std::ifstream in(file);
    if (!in) {
        engine::LogError("cannot read the script " + file);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = ParseScript(text.str(), error);
    if (!parsed) {
        engine::LogError(file + ": " + error);
        return false;
    }
    events = std::move(*parsed);
    return true;
}

// Window pixels (origin top-left) of the 540x960 screen -> input's logical pixels (origin bottom-left).
engine::Vector2 ScriptPoint(const ScriptEvent& e) { return {e.x, 960.f - e.y}; }

struct PendingAfter {
    std::vector<std::string> screenshots, dumps;
    bool quit = false;
};

void ApplyBefore(engine::Engine& eng, const ScriptEvent& e, std::vector<ScriptEvent>& later, PendingAfter& after) {
    engine::Engine::Scope scope(eng);
    auto& in = eng.Service<input::Input>();
    if (e.verb == "press") {
        in.QueueEvent(input::InputEvent::PointerDown(ScriptPoint(e)));
    } else if (e.verb == "release") {
        in.QueueEvent(input::InputEvent::PointerUp(ScriptPoint(e)));
    } else if (e.verb == "keydown") {
        in.QueueEvent(input::InputEvent::KeyDown(e.arg));
    } else if (e.verb == "keyup") {
        in.QueueEvent(input::InputEvent::KeyUp(e.arg));
    } else if (e.verb == "key") {
        in.QueueEvent(input::InputEvent::KeyDown(e.arg));
        ScriptEvent up = e;
        up.verb = "keyup";
        up.frame = e.frame + 1;
        later.push_back(up);
    } else if (e.verb == "type") {
        in.QueueEvent(input::InputEvent::Text(e.arg));
    } else if (e.verb == "click") {
        engine::GameObject* target = engine::GameObject::Find(e.arg);
        if (!target || !ui::Click(target)) engine::LogError("script line " + std::to_string(e.line) + ": no button '" + e.arg + "' to click");
    } else if (e.verb == "screenshot") {
        after.screenshots.push_back(e.arg);
    } else if (e.verb == "dump") {
        after.dumps.push_back(e.arg);
    } else if (e.verb == "quit") {
        after.quit = true;
    }
}

// A loaded script played frame by frame: events due before a frame go in, and the screenshots,
// dumps and quit they ask for are done after it. Both loops use it, so a script means the same
// in a window as headless.
class ScriptPlayer {
public:
    bool Load(const std::string& file) { return LoadScript(file, script_); }
    bool Done() const { return next_ >= script_.size() && later_.empty(); }

    PendingAfter Before(engine::Engine& eng, long frame) {
        PendingAfter after;
        while (next_ < script_.size() && script_[next_].frame <= frame) ApplyBefore(eng, script_[next_++], later_, after);
        auto due = std::move(later_);
        later_.clear();
        for (auto& e : due) {
            if (e.frame <= frame) ApplyBefore(eng, e, later_, after);
            else later_.push_back(e);
        }
        return after;
    }

    // Screenshots and dumps of this frame; false when one could not be written.
    static bool After(Game& game, const Options& options, long frame, PendingAfter& after) {
        bool ok = true;
        for (auto& s : options.screenshots)
            if (s.frame == frame) after.screenshots.push_back(s.file);
        for (auto& f : after.screenshots)
            if (!game.Screenshot(f)) ok = false;
        for (auto& f : after.dumps)
            if (!WriteSceneDump(game.engine(), f)) ok = false;
        return ok;
    }

private:
    std::vector<ScriptEvent> script_;
    size_t next_ = 0;
    std::vector<ScriptEvent> later_;
};

}  // namespace

int RunHeadless(Game& game, const Options& options) {
    engine::Engine& eng = game.engine();
    ScriptPlayer script;
    if (!script.Load(options.script)) return 2;
    long frame = 0;
    int rc = 0;
    // --realtime: frame k ends no earlier than k * dt after the start, so the network's and the
    // services' clocks (which follow game time) keep pace with peers and servers in other processes.
    // Late frames (a scene that took long to build, a loaded machine) are made up by running the
    // next ones without sleep, so frame k stays k * dt after the start, as two processes that
    // meet by their timetables need.
    using clock = std::chrono::steady_clock;
    auto paceFrom = clock::now();
    while (options.frames < 0 || frame < options.frames) {
        ++frame;
        PendingAfter after = script.Before(eng, frame);
        eng.Step(options.dt);
        if (!ScriptPlayer::After(game, options, frame, after)) rc = 1;
        if (after.quit || eng.quitRequested() || StopSignalled()) break;
        if (options.realtime) {
            auto frameEnd = paceFrom + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(options.dt));
            if (frameEnd > clock::now()) std::this_thread::sleep_until(frameEnd);
            paceFrom = frameEnd;
        }
        if (options.frames < 0 && script.Done() && options.script.empty()) {
            engine::LogError("a headless run needs --frames or a script that quits");
            return 2;
        }
    }
    if (!options.dump.empty() && !WriteSceneDump(eng, options.dump)) rc = 1;
    return rc;
}

int RunWindow(Game& game, const Options& options) {
    engine::Engine& eng = game.engine();
    ScriptPlayer script;
    if (!script.Load(options.script)) return 2;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    long frame = 0;
    int rc = 0;
    while (!eng.quitRequested() && !StopSignalled() && (options.frames < 0 || frame < options.frames)) {
        ++frame;
        auto now = clock::now();
        double dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
        last = now;
        PendingAfter after = script.Before(eng, frame);
        eng.Step(dt);
        {
            engine::Engine::Scope scope(eng);
            eng.Service<render::Renderer>().Present();
        }
        if (!ScriptPlayer::After(game, options, frame, after)) rc = 1;
        if (after.quit) break;
        int fps = eng.time().targetFrameRate > 0 ? eng.time().targetFrameRate : 60;
        auto frameEnd = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(frameEnd);
    }
    if (!options.dump.empty() && !WriteSceneDump(eng, options.dump)) rc = 1;
    return rc;
}

}  // namespace app
