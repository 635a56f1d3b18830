#include "core/DATA.h"

#include "core/DateText.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include "core/GameControl.h"
#include "frontend/CharDB.h"
#include "platform/net/network_manager.h"
#include "platform/input/input.h"
#include "platform/net/codec.h"
#include "platform/ui/input_field.h"
#include "platform/prefs/files.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/player_prefs_x.h"
#include "services/PlayGamesManager.h"

using prefs::PlayerPrefs;
using prefs::SecurePrefs;

engine::Instance<DATA> DATA::instance;


void DATA::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void DATA::Start() {
    FreeFirstTime();
    instance = this;
    ResetRecord();
    bool convertedBefore = IsConverted();
    if (!convertedBefore) {
        // The import only ever fills a record that does not exist yet: a save file that is there
        // (readable or not) is the player's, and a lost enciphered store must not wipe it.
        std::error_code ec;
        auto status = std::filesystem::symlink_status(FilePath(), ec);
        bool recordExists = std::filesystem::exists(status) && !std::filesystem::is_directory(status);
        if (recordExists) engine::LogInfo("Legacy import skipped: the save record already exists");
        // The import counts as done only once the imported record is on disk.
        if (recordExists || Save()) {
            SecurePrefs::SetBool("IsConverted", true);
            SecurePrefs::Save();
        }
    }
    LoadData();
    if (PlayGamesManager* pgm = PlayGamesManager::Instance.get()) pgm->ActivatePlugin();
}

void DATA::Update() {
    if (!input::Input::GetKeyDown(input::KeyCode::X) || ui::InputField::AnyFocused()) return;
    // In an online run the key leaves the way the run's Menu button does, so the partner is told
    // instead of being left alone in a session nobody else plays.
    GameControl* gc = GameControl::inst.get();
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (gc && nm && nm->IsListening()) {
        gc->Menu();
        return;
    }
    engine::SceneManager::LoadScene("Menu");
}

std::string DATA::FilePath() const { return engine::Application::persistentDataPath() + path; }

void DATA::FreeFirstTime() {
    if (!SecurePrefs::GetBool("isFirstTime", true)) return;
    SecurePrefs::SetFloat("mpTimeLeft", 600);
    SecurePrefs::SetBool("isFirstTime", false);
    SecurePrefs::Save();
}

bool DATA::IsConverted() {
    if (SecurePrefs::GetBool("IsConverted")) return true;
    savedata.coin += PlayerPrefs::GetInt("availableCoin");
    savedata.fish += SecurePrefs::GetInt("availableGem");
    savedata.gem += SecurePrefs::GetInt("availableCash");
    savedata.score = PlayerPrefs::GetInt("bestScore");
    SetCollection(prefs::PlayerPrefsX::GetBoolArray("charStatus"));
    savedata.isSync = false;
    return false;
}

std::string DATA::RandomName() { return "Player" + std::to_string(engine::Random::Range(100, 10000)); }

std::string DATA::LongDateText(std::chrono::system_clock::time_point t) { return ::LongDateText(t); }

std::optional<std::chrono::system_clock::time_point> DATA::GetLastDate() const { return ParseLongDate(savedata.lastDate); }

void DATA::LoadData() {
    std::string file = FilePath();
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        std::optional<std::string> text = prefs::ReadFile(file);
        std::optional<SaveData> parsed = text && !text->empty() ? SaveData::FromJson(*text) : std::nullopt;
        if (!parsed) {
            // Unreadable, empty or damaged: kept aside so the next save cannot destroy what it held.
            engine::LogInfo("Load failed!");
            keepAsidePending_ = true;
            KeepDamagedFileAside();
            replacedDamaged_ = true;
            ResetRecord();
            savedata.namePlayer = RandomName();
            // Written at once (never to the cloud), so a relaunch also knows this record is not
            // the cloud copy's equal ("isSync" false) instead of taking it for a first launch.
            WriteRecordFile();
            return;
        }
        savedata = *parsed;
        savedata.namePlayer = net::SanitizeUtf8(savedata.namePlayer);
        if (savedata.namePlayer.empty()) savedata.namePlayer = RandomName();
        engine::LogInfo("Load success from " + engine::Application::persistentDataPath() + path);
        return;
    }
    ResetRecord();
    savedata.namePlayer = RandomName();
    // A record standing in for a damaged file must not count as the cloud's equal: the cloud
    // copy may be all that is left of it.
    savedata.isSync = !replacedDamaged_;
}

bool DATA::KeepDamagedFileAside() {
    if (!keepAsidePending_) return true;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(FilePath(), ec))) {
        keepAsidePending_ = false;
        return true;
    }
    auto aside = prefs::KeepAside(FilePath());
    if (!aside) return false;
    engine::LogWarning("The save record could not be read; kept aside as " + aside->string());
    keepAsidePending_ = false;
    return true;
}

bool DATA::WriteRecordFile() {
    if (!KeepDamagedFileAside()) {
        engine::LogError("Saving the record to " + FilePath() + " refused: the unreadable file there could not be kept aside");
        return false;
    }
    savedata.lastDate = LongDateText(std::chrono::system_clock::now());
    if (!prefs::WriteFileAtomic(FilePath(), savedata.ToJson())) {
        engine::LogError("Saving the record to " + FilePath() + " failed");
        return false;
    }
    return true;
}

bool DATA::Save() {
    if (!WriteRecordFile()) return false;
    PlayGamesManager* pgm = PlayGamesManager::Instance.get();
    if (pgm && pgm->loginPlaygames) pgm->OpenSavedGame();
    return true;
}

bool DATA::InitializeSaveData(const std::string& json) {
    std::string localName = savedata.namePlayer;
    std::optional<SaveData> parsed = json.empty() ? std::nullopt : SaveData::FromJson(json);
    if (!parsed) return false;
    savedata = *parsed;
    savedata.namePlayer = net::SanitizeUtf8(savedata.namePlayer);
    if (savedata.namePlayer.empty()) savedata.namePlayer = localName;
    return true;
}

void DATA::SetName(const std::string& name) { savedata.namePlayer = net::SanitizeUtf8(name); }

std::string DATA::JsonData() const { return savedata.ToJson(); }

void DATA::SetLevelAdventure(int level, TypeAdvanture track) {
    int32_t& current = track == TypeAdvanture::Normal ? savedata.AdventureNew : savedata.AdventureLava;
    if (level > current) current = level;
}

std::shared_ptr<SkinSO> DATA::GetSkinSOByNameFile(const std::string& id) const {
    return engine::Resources::Load<SkinSO>("SkinSO/" + id);
}

std::shared_ptr<SkinSO> DATA::GetSkinSOByName(const std::string& name) const {
    for (auto& s : engine::Resources::LoadAll<SkinSO>("SkinSO"))
        if (s->skinName == name) return s;
    return nullptr;
}

std::shared_ptr<render::Sprite> DATA::GetPlayerPfp() const {
    CharDB* db = CharDB::db.get();
    if (!db) return nullptr;
    auto entry = db->EntryOrFirst(PlayerPrefs::GetInt("currentChar"));
    return entry ? entry->icon : nullptr;
}

ScoreMultiplayer* DATA::GetScoreMultiplayer(const std::string& name) {
    for (auto& s : savedata.scoreMultiplayers)
        if (s.scorename == name) return &s;
    return nullptr;
}

void DATA::SetScoreMultiplayer(const std::string& name, int score) {
    if (ScoreMultiplayer* s = GetScoreMultiplayer(name)) s->score = score;
    else savedata.scoreMultiplayers.push_back({name, score});
    Save();
}

MySkin* DATA::FindMySkin(const std::string& id) {
    for (auto& s : savedata.mySkins)
        if (s.id == id) return &s;
    return nullptr;
}
