// Boots of the save owner and the purchase component in fresh engines over one data folder that
// persists between boots (a relaunch of the app), with the store stand-in of each engine.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/DATA.h"
#include "platform/engine/engine.h"
#include "platform/sdk/services_core.h"
#include "platform/sdk/store.h"
#include "platform/sdk/store_dialog.h"
#include "platform/ui/click.h"
#include "services/IAPGoogle.h"

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct StoreBoot {
    std::vector<std::string> logs;
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    sdk::Store& store = eng.Service<sdk::Store>();
    DATA* data = nullptr;
    IAPGoogle* iap = nullptr;

    // `before` runs ahead of the scene (store settings, files).
    explicit StoreBoot(const std::filesystem::path& dir, const std::function<void(StoreBoot&)>& before = {})
        : eng(engine::EngineConfig{dir, true, 1, nullptr}) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        if (before) before(*this);
        eng.RegisterScene("_FirstScene", [this] {
            data = engine::GameObject::Create("DATA")->AddComponent<DATA>();
            iap = engine::GameObject::Create("IAPGoogle")->AddComponent<IAPGoogle>();
        });
        eng.LoadSceneNow("_FirstScene");
        eng.Step(1.0 / 60);
    }
    void Frames(int n = 2) {
        for (int i = 0; i < n; ++i) eng.Step(1.0 / 60);
    }
    // Sets up purchasing and lets the store answer.
    void Initialize() {
        iap->InitializePurchasing();
        Frames();
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(logs.begin(), logs.end(), line)); }
    bool Logged(const std::string& line) const { return Count(line) > 0; }
    // The purchase flag as written in the save file.
    bool SavedPurchaseFlag() const {
        auto j = nlohmann::json::parse(ReadText(eng.dataDir() / "fdl"));
        return j.at("purchase").get<bool>();
    }
    // Clicks a button of the purchase dialog by its object name, as a headless script does.
    bool ClickDialog(const std::string& button) {
        engine::GameObject* go = engine::GameObject::Find(button);
        bool clicked = go && ui::Click(go);
        Frames();
        return clicked;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

struct StoreTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("snowvault-store-test-" + Unique());
    static std::string Unique() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};
