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
    engine::LogInfo(engine::Format("leaderboard {}: score {}", leaderboardHighScore, score));
}
