// Game-services sign-in, the high-score leaderboard and the cloud copy of the save record, over
// snowvault-server's game services (platform/online/game_services.h). With no server the sign-in
// fails and the game plays offline on its live record: nothing is submitted or written.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/online/game_services.h"

namespace ui {
class Text;
}

// Results of a sign-in.
enum class SignInStatus { Success = 0, InternalError = 1, Canceled = 2 };
// Results of a saved-game open or commit.
enum class SavedGameRequestStatus { Success = 1, TimeoutError = -1, InternalError = -2, AuthenticationError = -3,
                                    BadInputError = -4 };
// Results of the saved-game picker.
enum class SelectUIStatus { SavedGameSelected = 1, UserClosedUI = 2, InternalError = -1, TimeoutError = -2,
                            AuthenticationError = -3, BadInputError = -4 };

std::string ToString(SignInStatus s);
std::string ToString(SavedGameRequestStatus s);
std::string ToString(SelectUIStatus s);

class PlayGamesManager : public engine::Component {
public:
    static engine::Instance<PlayGamesManager> Instance;

    engine::Ref<engine::GameObject> btPlay;  // shown when Login answers
    std::string Save_Path = "data1brimps";
    bool manualSignIn = false;
    bool loginPlaygames = false;
    std::string leaderboardHighScore = "snowvault_high_score";  // leaderboard identifier (a setting)

    // Whole-number scores handed to a leaderboard so far, oldest first.
    const std::vector<int>& submittedScores() const { return submitted_; }

    void Awake() override;

    // Logs, clears manualSignIn and starts the silent sign-in.
    void ActivatePlugin();
    // Starts the interactive sign-in; `playerAsked` (the menu's button) tells its outcome in a notice.
    void ManualSignin(bool playerAsked = false);
    bool isLogin() const { return loginPlaygames; }
    // The callback of both sign-in kinds.
    void ProcessAuthentication(SignInStatus status);

    // Writes the save record's JSON to the cloud copy (open, then commit) when signed in; one
    // write runs at a time and a request meanwhile makes one more write of the latest record.
    void OpenSavedGame();
    // A cloud write is running or waiting.
    bool cloudWriteBusy() const { return cloudWriting_ || cloudWritePending_; }

    // Reports `score`, cut to a whole number, to `lb_code`.
    void SubmitScore(const std::string& lb_code, float score);
    // The run's score to the high-score leaderboard.
    void SubmitScore(int score) { SubmitScore(leaderboardHighScore, static_cast<float>(score)); }
    // Submits `score` when it beats the player's score on the board (or the player has none).
    void LB_UpdateHighscore(const std::string& lb_code, float score);
    // Shows the board's screen: its top scores and the player's own row, read once every score
    // update asked for before it has been answered.
    void LB_ViewOne(const std::string& lb_code);
    void LB_View() { LB_ViewOne(leaderboardHighScore); }
    void ShowAchievements();
    // The saved-game picker: choosing one adds 100 fish and 100 coins to the live record.
    void ShowSelectUI();
    void OnSavedGameSelected(SelectUIStatus status);

    // Calls nothing in the game uses.
    void Login();
    void SuccessCallback(SignInStatus status);
    int LB_GetHighscore(const std::string&) const { return 0; }

    // The screen that shows now (leaderboard or picker), or null.
    engine::GameObject* screen() const { return screen_.get(); }
    void CloseScreen();

    // The record's JSON as the cloud keeps it: every character outside ASCII becomes "?".
    static std::string ToAscii(const std::string& utf8);
    // "Saved game at " followed by the local date and time.
    static std::string SaveDescription();
    static constexpr int64_t kPlayedMs = 60000;  // every commit reports one minute of play
    static constexpr const char* kUnreachableText = "The online services cannot be reached. Please try again later.";
    static constexpr const char* kSignedInText = "You are signed in to the online services.";

private:
    online::GameServices& games();
    engine::Task<> SignInFlow(bool interactive, bool playerAsked = false);
    // The whole score to submit, or nullopt (logged) when it is not a score or nobody is signed in.
    std::optional<int> AcceptScore(const std::string& lb_code, float score);
    // A notice for a player's tap that needs the services while they are not there.
    void TellUnreachable();
    engine::Task<> ReadCloudFlow();
    engine::Task<> WriteFlow();
    // One open and commit of the record as it is now; false when either failed.
    engine::Task<bool> WriteOnce();
    engine::Task<> SubmitFlow(std::string lb_code, int64_t score);
    engine::Task<> UpdateHighscoreFlow(std::string lb_code, float score);
    engine::Task<> ViewFlow(std::string lb_code);
    engine::Task<> PickerFlow();
    engine::Task<> DeleteFlow(std::string name);
    engine::Task<> LoginFlow();

    // Builds an empty screen with its title and close button; answers the list's parent.
    engine::Transform* OpenScreen(const std::string& name, const std::string& title, bool pickerClose);
    ui::Text* AddRow(engine::Transform* list, int index, const std::string& text);
    engine::GameObject* AddButton(engine::Transform* parent, const std::string& name, const std::string& label,
                                  engine::Vector2 pos, engine::Vector2 size, std::function<void()> action);

    std::vector<int> submitted_;
    bool cloudWriting_ = false;       // a WriteFlow is running
    bool cloudWritePending_ = false;  // the record changed since the running write took it
    bool cloudRecordTaken_ = false;   // the running write has read the record it sends
    int scoreUpdates_ = 0;  // score updates not yet answered; the board is read after them
    engine::Ref<engine::GameObject> screen_;
};
