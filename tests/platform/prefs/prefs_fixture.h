// A current engine with a fresh data folder (removed with the engine) and its log captured.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class PrefsFixture : public ::testing::Test {
  protected:
    PrefsFixture() {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& text) {
            logs.push_back({level, text});
        });
    }

    const std::filesystem::path& dir() const { return eng.dataDir(); }

    int Count(engine::LogLevel level) const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(),
                                              [&](const LogLine& l) { return l.level == level; }));
    }

    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    std::vector<LogLine> logs;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};
