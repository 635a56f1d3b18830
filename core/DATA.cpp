#include "core/DATA.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include "frontend/CharDB.h"
#include "platform/input/input.h"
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
        // The import counts as done only once the imported record is on disk.
        if (Save()) {
            SecurePrefs::SetBool("IsConverted", true);
            SecurePrefs::Save();
        }
    }
    LoadData();
    if (PlayGamesManager* pgm = PlayGamesManager::Instance.get()) pgm->ActivatePlugin();
}

void DATA::Update() {
    if (input::Input::GetKeyDown(input::KeyCode::X) && !ui::InputField::AnyFocused()) engine::SceneManager::LoadScene("Menu");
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

std::string DATA::LongDateText(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%A, %d %B %Y", &tm);
    return buf;
}

std::optional<std::chrono::system_clock::time_point> DATA::GetLastDate() const {
    std::tm tm{};
    std::istringstream in(savedata.lastDate);
    in >> std::get_time(&tm, "%A, %d %B %Y");
    if (in.fail()) return std::nullopt;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void DATA::LoadData() {
    std::string file = FilePath();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::optional<std::string> text = prefs::ReadFile(file);
        std::optional<SaveData> parsed;
        if (text && !text->empty()) {
            parsed = SaveData::FromJson(*text);
            // A damaged file is kept aside so the next save cannot destroy what it held.
            if (!parsed) prefs::KeepAside(file);
        }
        if (!parsed) {
            engine::LogInfo("Load failed!");
            ResetRecord();
            savedata.namePlayer = RandomName();
            return;
        }
        savedata = *parsed;
        if (savedata.namePlayer.empty()) savedata.namePlayer = RandomName();
        engine::LogInfo("Load success from " + engine::Application::persistentDataPath() + path);
        return;
    }
    ResetRecord();
    savedata.namePlayer = RandomName();
    savedata.isSync = true;
}

bool DATA::Save() {
    savedata.lastDate = LongDateText(std::chrono::system_clock::now());
    if (!prefs::WriteFileAtomic(FilePath(), savedata.ToJson())) {
        engine::LogError("Saving the record to " + FilePath() + " failed");
        return false;
    }
    PlayGamesManager* pgm = PlayGamesManager::Instance.get();
    if (pgm && pgm->loginPlaygames) pgm->OpenSavedGame();
    return true;
}

bool DATA::InitializeSaveData(const std::string& json) {
    std::string localName = savedata.namePlayer;
    std::optional<SaveData> parsed = json.empty() ? std::nullopt : SaveData::FromJson(json);
    if (!parsed) return false;
    savedata = *parsed;
    if (savedata.namePlayer.empty()) savedata.namePlayer = localName;
    return true;
}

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
