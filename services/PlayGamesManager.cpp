#include "services/PlayGamesManager.h"

#include <cmath>
#include <ctime>

#include "core/DATA.h"
#include "core/Notice.h"
#include "core/SaveData.h"
#include "frontend/CanvasManager.h"
#include "frontend/PlayerNameManager.h"
#include "platform/online/reasons.h"
#include "platform/prefs/player_prefs.h"

engine::Instance<PlayGamesManager> PlayGamesManager::Instance;

namespace {

SavedGameRequestStatus RequestStatusOf(const online::ServiceError& e) {
    switch (e.reason) {
    case online::kGamesUnreachable: return SavedGameRequestStatus::TimeoutError;
    case online::kGamesUnauthorized: return SavedGameRequestStatus::AuthenticationError;
    case online::kGamesInvalidRequest:
    case online::kGamesLimitExceeded: return SavedGameRequestStatus::BadInputError;
    default: return SavedGameRequestStatus::InternalError;
    }
}

}  // namespace

std::string ToString(SignInStatus s) {
    switch (s) {
    case SignInStatus::Success: return "Success";
    case SignInStatus::InternalError: return "InternalError";
    case SignInStatus::Canceled: return "Canceled";
    }
    return "Unknown";
}

std::string ToString(SavedGameRequestStatus s) {
    switch (s) {
    case SavedGameRequestStatus::Success: return "Success";
    case SavedGameRequestStatus::TimeoutError: return "TimeoutError";
    case SavedGameRequestStatus::InternalError: return "InternalError";
    case SavedGameRequestStatus::AuthenticationError: return "AuthenticationError";
    case SavedGameRequestStatus::BadInputError: return "BadInputError";
    }
    return "Unknown";
}

std::string ToString(SelectUIStatus s) {
    switch (s) {
    case SelectUIStatus::SavedGameSelected: return "SavedGameSelected";
    case SelectUIStatus::UserClosedUI: return "UserClosedUI";
    case SelectUIStatus::InternalError: return "InternalError";
    case SelectUIStatus::TimeoutError: return "TimeoutError";
    case SelectUIStatus::AuthenticationError: return "AuthenticationError";
    case SelectUIStatus::BadInputError: return "BadInputError";
    }
    return "Unknown";
}

void PlayGamesManager::Awake() {
    // A second copy (the boot scene loaded again) leaves the first one in charge.
    if (engine::FindObjectsOfType<PlayGamesManager>().size() != 1) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    Instance = this;
}

online::GameServices& PlayGamesManager::games() { return engine::Engine::Current().Service<online::GameServices>(); }

std::string PlayGamesManager::ToAscii(const std::string& utf8) { return AsciiOnly(utf8); }

std::string PlayGamesManager::SaveDescription() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm);
    return std::string("Saved game at ") + buf;
}

// --- sign-in ---

void PlayGamesManager::ActivatePlugin() {
    engine::LogInfo("PlaygameManager : Activate Plugin");
    manualSignIn = false;
    SignInFlow(false);
}

void PlayGamesManager::ManualSignin(bool playerAsked) { SignInFlow(true, playerAsked); }

void PlayGamesManager::TellUnreachable() {
    engine::LogInfo("PlayGamesManager: the online services cannot be reached");
    if (Notice* n = Notice::Instance.get()) n->Show("Notice!", kUnreachableText, false, std::string());
}

engine::Task<> PlayGamesManager::SignInFlow(bool interactive, bool playerAsked) {
    engine::Ref<PlayGamesManager> self(this);
    auto r = co_await games().SignIn(interactive);
    if (!self) co_return;
    if (playerAsked) {
        if (!r) self->TellUnreachable();
        else if (Notice* n = Notice::Instance.get()) n->Show("Notice!", kSignedInText, false, std::string());
    }
    SignInStatus status = SignInStatus::Success;
    if (!r) {
        // No server answering is a sign-in that did not happen; a refusal is an error.
        status = r.error().reason == online::kGamesUnreachable ? SignInStatus::Canceled : SignInStatus::InternalError;
        engine::LogInfo("PlayGamesManager: " + online::Describe(r.error()));
    }
    ProcessAuthentication(status);
}

void PlayGamesManager::ProcessAuthentication(SignInStatus status) {
    if (status == SignInStatus::Canceled && !manualSignIn) {
        manualSignIn = true;
        engine::LogInfo("1 Plagameme : Failed auto Login Playgames, countinue with manual");
        ManualSignin();
        return;
    }
    if (status == SignInStatus::Success) {
        loginPlaygames = true;
        prefs::SecurePrefs::SetBool("isBind", true);
        prefs::SecurePrefs::Save();
        engine::LogInfo("Plagameme : Success Login Playgames");
        ReadCloudFlow();
        return;
    }
    // The live record came from the file at boot and may hold changes since: reloading the file
    // over it would undo them.
    engine::LogInfo("2 Plagameme : Failed auto Login Playgames, load local");
}

void PlayGamesManager::Login() { LoginFlow(); }

engine::Task<> PlayGamesManager::LoginFlow() {
    engine::Ref<PlayGamesManager> self(this);
    auto r = co_await games().SignIn(true);
    if (!self) co_return;
    if (btPlay) btPlay->SetActive(true);
    if (r) engine::LogInfo("Plagameme : Success Login Playgames");
}

void PlayGamesManager::SuccessCallback(SignInStatus status) {
    engine::LogInfo("PlayGamesManager: sign-in result " + ToString(status));
}

// --- the cloud copy ---

engine::Task<> PlayGamesManager::ReadCloudFlow() {
    engine::Ref<PlayGamesManager> self(this);
    auto opened = co_await games().OpenSavedGame(Save_Path);
    if (!self) co_return;
    // A failed read keeps the live record as it is (it was loaded from the file at boot).
    if (!opened) {
        engine::LogInfo("Plagameme : load failed to open cloud save : load data");
        co_return;
    }
    auto bytes = co_await games().ReadSavedGame(opened.value());
    if (!self) co_return;
    if (!bytes) {
        engine::LogInfo("Plagameme : Failed to load data from cloud");
        co_return;
    }
    std::string text = ToAscii(bytes.value());
    engine::LogInfo("Plagameme : Success load data from cloud");
    DATA* data = DATA::instance.get();
    if (!data) co_return;
    // Only a record marked as not in sync may be replaced by the cloud copy.
    if (!data->savedata.isSync) {
        if (!data->InitializeSaveData(text)) {
            if (!text.empty()) engine::LogWarning("PlayGamesManager: the cloud copy does not parse; the local record stays");
            co_return;
        }
        // The record taken over is the player's now: on disk at once (a crash or relaunch must not
        // bring back the old file, whose next save would send it to the cloud), and the save
        // writes it back to the cloud.
        data->Save();
        for (PlayerNameManager* names : engine::FindObjectsOfType<PlayerNameManager>()) names->ShowProfile();
    } else if (text.empty() || !SaveData::FromJson(text)) {
        co_return;
    }
    if (CanvasManager* cm = CanvasManager::instance.get()) cm->InitUICurrency();
}

void PlayGamesManager::OpenSavedGame() {
    // Signed out there is no cloud to write to; the local file is the record.
    if (!loginPlaygames) return;
    // One write at a time: a request during a write is folded into one more write after it,
    // which takes the record as it is then, so the latest state is always written last.
    // A write that has not read the record yet will write this state anyway.
    if (cloudWriting_ && !cloudRecordTaken_) return;
    cloudWritePending_ = true;
    if (!cloudWriting_) WriteFlow();
}

engine::Task<> PlayGamesManager::WriteFlow() {
    engine::Ref<PlayGamesManager> self(this);
    cloudWriting_ = true;
    while (self && cloudWritePending_) {
        cloudWritePending_ = false;
        cloudRecordTaken_ = false;
        if (!co_await WriteOnce()) break;
    }
    // A failed write leaves the request pending: the next save tries again.
    if (self) cloudWriting_ = false;
}

engine::Task<bool> PlayGamesManager::WriteOnce() {
    engine::Ref<PlayGamesManager> self(this);
    // A failure leaves "isSync" as it was: the local record stays the authority, so an older
    // cloud copy can never replace what was played meanwhile.
    auto opened = co_await games().OpenSavedGame(Save_Path);
    if (!self) co_return false;
    if (!opened) {
        cloudWritePending_ = true;
        engine::LogInfo("Plagameme : Failed Save Game Opened " + ToString(RequestStatusOf(opened.error())));
        engine::LogInfo("Plagameme : Failed Save Game Opened ");
        co_return false;
    }
    engine::LogInfo("Plagameme : Save Game Opened Successfully");
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogWarning("PlayGamesManager: no save record to write to the cloud");
        co_return true;
    }
    cloudRecordTaken_ = true;
    std::string text = ToAscii(data->JsonData());
    auto committed = co_await games().CommitSavedGame(opened.value(), std::move(text), kPlayedMs, SaveDescription());
    if (!self) co_return false;
    data = DATA::instance.get();
    if (!committed) {
        cloudWritePending_ = true;
        engine::LogInfo("Plagameme : Error Save Game " + ToString(RequestStatusOf(committed.error())));
        co_return false;
    }
    if (data) data->savedata.isSync = true;
    engine::LogInfo("Plagameme : Success Save Game");
    co_return true;
}

// --- leaderboard ---

std::optional<int> PlayGamesManager::AcceptScore(const std::string& lb_code, float score) {
    if (!std::isfinite(score) || score < 0 || score > 2.0e9f) {
        engine::LogWarning(engine::Format("PlayGamesManager: score {0} for leaderboard {1} is not a whole number of "
                                          "points from 0; not submitted",
                                          score, lb_code));
        return std::nullopt;
    }
    int whole = static_cast<int>(score);
    if (!loginPlaygames) {
        engine::LogInfo(engine::Format("Game services are not available; score {0} for leaderboard {1} not submitted",
                                       whole, lb_code));
        return std::nullopt;
    }
    submitted_.push_back(whole);
    return whole;
}

void PlayGamesManager::SubmitScore(const std::string& lb_code, float score) {
    if (auto whole = AcceptScore(lb_code, score)) SubmitFlow(lb_code, *whole);
}

engine::Task<> PlayGamesManager::SubmitFlow(std::string lb_code, int64_t score) {
    auto r = co_await games().SubmitScore(lb_code, score);
    if (!r) engine::LogWarning(engine::Format("PlayGamesManager: score {0} for leaderboard {1} not submitted: {2}", score,
                                              lb_code, online::Describe(r.error())));
}

void PlayGamesManager::LB_UpdateHighscore(const std::string& lb_code, float score) {
    if (!loginPlaygames) {
        engine::LogInfo(engine::Format("Game services are not available; score {0} for leaderboard {1} not submitted",
                                       static_cast<int>(score), lb_code));
        return;
    }
    UpdateHighscoreFlow(lb_code, score);
}

engine::Task<> PlayGamesManager::UpdateHighscoreFlow(std::string lb_code, float score) {
    engine::Ref<PlayGamesManager> self(this);
    // Counted until the submission is answered, however the flow ends.
    struct Pending {
        engine::Ref<PlayGamesManager> owner;
        explicit Pending(engine::Ref<PlayGamesManager> o) : owner(std::move(o)) { ++owner->scoreUpdates_; }
        ~Pending() {
            if (owner) --owner->scoreUpdates_;
        }
    } pending(self);
    auto page = co_await games().LoadScores(lb_code, online::LeaderboardStart::PlayerCentered, 1);
    if (!self) co_return;
    if (!page) {
        engine::LogWarning("PlayGamesManager: leaderboard " + lb_code + " not read: " + online::Describe(page.error()));
        co_return;
    }
    // A player without a score on the board gets this one.
    const auto& mine = page.value().player;
    if (!mine || score > static_cast<float>(mine->score))
        if (auto whole = AcceptScore(lb_code, score)) co_await SubmitFlow(lb_code, *whole);
}

void PlayGamesManager::ShowAchievements() {
    engine::LogInfo("PlayGamesManager: this game has no achievements to show");
}
