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

}  // namespace

int RunHeadless(Game& game, const Options& options) {
    engine::Engine& eng = game.engine();
    std::vector<ScriptEvent> script;
    if (!LoadScript(options.script, script)) return 2;
    size_t next = 0;
    std::vector<ScriptEvent> later;
    long frame = 0;
    int rc = 0;
    while (options.frames < 0 || frame < options.frames) {
        ++frame;
        PendingAfter after;
        while (next < script.size() && script[next].frame <= frame) ApplyBefore(eng, script[next++], later, after);
        auto due = std::move(later);
        later.clear();
        for (auto& e : due) {
            if (e.frame <= frame) ApplyBefore(eng, e, later, after);
            else later.push_back(e);
        }
        eng.Step(options.dt);
        for (auto& s : options.screenshots)
            if (s.frame == frame) after.screenshots.push_back(s.file);
        for (auto& f : after.screenshots)
            if (!game.Screenshot(f)) rc = 1;
        for (auto& f : after.dumps) WriteSceneDump(eng, f);
        if (after.quit || eng.quitRequested() || StopSignalled()) break;
        if (options.frames < 0 && next >= script.size() && later.empty() && options.script.empty()) {
            engine::LogError("a headless run needs --frames or a script that quits");
            return 2;
        }
    }
    if (!options.dump.empty() && !WriteSceneDump(eng, options.dump)) rc = 1;
    return rc;
}

int RunWindow(Game& game, const Options& options) {
    engine::Engine& eng = game.engine();
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    long frame = 0;
    while (!eng.quitRequested() && !StopSignalled() && (options.frames < 0 || frame < options.frames)) {
        ++frame;
        auto now = clock::now();
        double dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
        last = now;
        eng.Step(dt);
        {
            engine::Engine::Scope scope(eng);
            eng.Service<render::Renderer>().Present();
        }
        for (auto& s : options.screenshots)
            if (s.frame == frame) game.Screenshot(s.file);
        int fps = eng.time().targetFrameRate > 0 ? eng.time().targetFrameRate : 60;
        auto frameEnd = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(frameEnd);
    }
    if (!options.dump.empty()) WriteSceneDump(eng, options.dump);
    return 0;
}

}  // namespace app
