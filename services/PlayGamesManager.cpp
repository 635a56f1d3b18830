#include "services/PlayGamesManager.h"

engine::Instance<PlayGamesManager> PlayGamesManager::Instance;

void PlayGamesManager::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void PlayGamesManager::ActivatePlugin() {
    loginPlaygames = false;
    engine::LogInfo("Game services are not available; playing offline");
}

void PlayGamesManager::OpenSavedGame() {
    if (!loginPlaygames) return;
}

void PlayGamesManager::SubmitScore(int score) {
    if (!loginPlaygames) return;
    submitted_.push_back(score);
    engine::LogInfo(engine::Format("leaderboard {0}: score {1}", leaderboardHighScore, score));
}

void PlayGamesManager::ManualSignin() {
    loginPlaygames = false;
    engine::LogInfo("Game services are not available; playing offline");
}

void PlayGamesManager::LB_UpdateHighscore(const std::string& lb_code, float score) {
    if (!loginPlaygames) {
        engine::LogInfo(engine::Format("Game services are not available; score {0} for leaderboard {1} not submitted",
                                       static_cast<int>(score), lb_code));
        return;
    }
    SubmitScore(static_cast<int>(score));
}

void PlayGamesManager::LB_ViewOne(const std::string& lb_code) {
    engine::LogInfo(engine::Format("Game services are not available; leaderboard {0} not shown", lb_code));
}

void PlayGamesManager::ShowSelectUI() {
    engine::LogInfo("Game services are not available; no saved games to pick");
}
