/*
 * Walks the engine's objects inside an engine scope, turns those still in play into one JSON text,
 * and can pass that text to the prefs writer to be saved as a file.
 */
#include "app/dump.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/prefs/files.h"

namespace app {

std::string SceneDumpJson(engine::Engine& engine) {
    engine::Engine::Scope scope(engine);
    // The ordered variant keeps keys in insertion order, so two dumps can be compared line by
    // line.
    nlohmann::ordered_json j;
    engine::Scene* active = engine.activeScene();
    j["scene"] = active ? active->name() : "";
    j["frame"] = engine.time().frameCount;
    j["objects"] = nlohmann::ordered_json::array();
    for (engine::GameObject* go : engine.allObjects()) {
        // An object marked for destruction may still be in the engine's list; it is skipped as if
        // already gone.
        if (!go->activeInHierarchy() || go->destroyRequested()) continue;
        nlohmann::ordered_json o;
        o["path"] = go->path();
        engine::Vector3 p = go->transform().position();
        o["position"] = {p.x, p.y, p.z};
        // Made an array up front, since a default json value is null: an object without text then
        // gives [] instead of null.
        nlohmann::ordered_json texts = nlohmann::ordered_json::array();
        for (auto& c : go->components())
            if (c->isActiveAndEnabled())
                if (const std::string* t = c->ShownText()) texts.push_back(*t);
        o["texts"] = texts;
        // Which picture it shows, where two screens must show the same one.
        if (auto* r = go->GetComponent<render::SpriteRenderer>(); r && r->isActiveAndEnabled() && r->sprite() &&
                                                                   !r->sprite()->name.empty())
            o["sprite"] = r->sprite()->name;
        j["objects"].push_back(o);
    }
    return j.dump(1);
}

bool WriteSceneDump(engine::Engine& engine, const std::string& file) {
    return prefs::WriteFileAtomic(file, SceneDumpJson(engine));
}

}  // namespace app
