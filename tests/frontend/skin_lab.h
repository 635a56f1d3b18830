// A small skin catalogue in a fresh engine: "SkinSO/00_Log" and n skins "SkinSO/0k_Skink" whose
// sheets "Skin/k_Skink" hold five sprites named "k/0".."k/4" (the log's are "log/0".."log/4"),
// and the two belts. Penguin bodies are "Skin" objects with LoadSkin and six slot renderers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/GameMode.h"
#include "frontend/CharDB.h"
#include "frontend/LoadSkin.h"
#include "frontend/NetworkPresence.h"
#include "frontend/SkinSO.h"
#include "platform/engine/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace skin_test {

using engine::GameObject;

inline std::shared_ptr<render::Sprite> NamedSprite(const std::string& name) {
    auto s = std::make_shared<render::Sprite>();
    s->name = name;
    return s;
}

class SkinLab : public ::testing::Test {
protected:
    SkinLab() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs.emplace_back(level, m); });
    }

    // Registers the log (unless withLog is false) and skins 1..n, in the order given by `order`
    // (skin ids; default 1..n).
    void RegisterSkins(int n, std::vector<int> order = {}, bool withLog = true) {
        auto& res = eng.resources();
        if (withLog) {
            res.Register<SkinSO>("SkinSO/00_Log", Skin("0", "Log", "0_Log"));
            res.Register<render::SpriteSheet>("Skin/0_Log", Sheet("log"));
        }
        if (order.empty())
            for (int k = 1; k <= n; ++k) order.push_back(k);
        for (int k : order) {
            std::string id = std::to_string(k);
            std::string asset = (k < 10 ? "0" : "") + id + "_Skin" + id;
            res.Register<SkinSO>("SkinSO/" + asset, Skin(SkinSO::IdFromAssetName(asset), "Skin" + id, id + "_Skin" + id));
            res.Register<render::SpriteSheet>("Skin/" + id + "_Skin" + id, Sheet(id));
        }
        res.Register<render::Sprite>("Sprites/BeltBlue", NamedSprite("BeltBlue"));
        res.Register<render::Sprite>("Sprites/BeltRed", NamedSprite("BeltRed"));
    }

    static std::shared_ptr<SkinSO> Skin(std::string id, std::string name, std::string sheet) {
        auto s = std::make_shared<SkinSO>();
        s->skinID = std::move(id);
        s->skinName = std::move(name);
        s->priceCoin = 100 * static_cast<int>(s->skinID.size() + s->skinName.size());
        s->typeSkin = s->skinName.size() % 2 ? SkinSO::TypeSkin::gem : SkinSO::TypeSkin::coin;
        s->spritePath = std::move(sheet);
        return s;
    }
    static std::shared_ptr<render::SpriteSheet> Sheet(const std::string& tag, int count = 5) {
        auto sheet = std::make_shared<render::SpriteSheet>();
        sheet->name = tag;
        for (int i = 0; i < count; ++i) sheet->sprites.push_back(NamedSprite(tag + "/" + std::to_string(i)));
        return sheet;
    }

    // A penguin body: parent `parentName` (none when empty) with child `bodyName` carrying
    // LoadSkin and six slots that first show "orig".
    LoadSkin* Body(const std::string& parentName, const std::string& bodyName = "Skin") {
        engine::Transform* parent = nullptr;
        if (!parentName.empty()) parent = &GameObject::Create(parentName)->transform();
        GameObject* body = GameObject::Create(bodyName, parent);
        auto* skin = body->AddComponent<LoadSkin>();
        for (int i = 0; i < LoadSkin::kSlots; ++i) {
            auto* sr = GameObject::Create("Slot" + std::to_string(i), &body->transform())
                           ->AddComponent<render::SpriteRenderer>();
            sr->setSprite(NamedSprite("orig"));
            skin->spriter.emplace_back(sr);
        }
        return skin;
    }

    // What a body shows: the sheet tag of slot 0 ("3", "log", or "orig") and the slot-3 belt.
    static std::string Wears(const LoadSkin* s) {
        const std::string& n = s->spriter[0]->sprite()->name;
        return n.substr(0, n.find('/'));
    }
    static std::string Belt(const LoadSkin* s) { return s->spriter[3]->sprite() ? s->spriter[3]->sprite()->name : ""; }

    // Builds and starts a scene named `name` whose builder is `fn`.
    void RunScene(const std::string& name, std::function<void()> fn) {
        eng.RegisterScene(name, std::move(fn));
        eng.LoadSceneNow(name);
        eng.Step(0.02);
    }

    bool Warned(const std::string& part) const {
        for (const auto& l : logs)
            if (l.first != engine::LogLevel::Info && l.second.find(part) != std::string::npos) return true;
        return false;
    }

    engine::Engine eng;
    std::vector<std::pair<engine::LogLevel, std::string>> logs;

private:
    engine::Engine::Scope scope_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace skin_test
