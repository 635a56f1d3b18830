// Game-services sign-in, leaderboard and cloud save. This stand-in is never signed in, so the
// game plays offline: sign-in, leaderboard and cloud writes are skipped.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class PlayGamesManager : public engine::Component {
public:
    static engine::Instance<PlayGamesManager> Instance;

    bool loginPlaygames = false;
    std::string leaderboardHighScore = "snowvault_high_score";  // leaderboard identifier (a setting)

    // Scores handed to the leaderboard so far, oldest first.
    const std::vector<int>& submittedScores() const { return submitted_; }

    void Awake() override;
    // Starts the silent sign-in (answers not signed in here).
    void ActivatePlugin();
    // Writes the save record's JSON to the cloud copy when signed in.
    void OpenSavedGame();
    // Submits a run's score to the high-score leaderboard; nothing while not signed in.
    void SubmitScore(int score);
    // The menu's game-services buttons. Offline (always, here) each only says it is unavailable.
    void ManualSignin();
    void LB_UpdateHighscore(const std::string& lb_code, float score);
    void LB_ViewOne(const std::string& lb_code);
    void ShowSelectUI();

private:
    std::vector<int> submitted_;
};
