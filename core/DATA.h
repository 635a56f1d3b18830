// The process-wide owner of the save record: loads and saves the file "/fdl" in the data
// folder, grants the first online time, imports the legacy preference values once.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "frontend/SkinSO.h"
#include "platform/engine/engine.h"

class DATA : public engine::Component {
public:
    static engine::Instance<DATA> instance;

    SaveData savedata;
    std::string path = "/fdl";
    std::optional<std::chrono::system_clock::time_point> serverTime;
    // Hosts asked by GetNetworkTime ("http://host[:port]"); a setting, empty by default.
    std::vector<std::string> networkTimeHosts;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Full path of the save file.
    std::string FilePath() const;

    // Stamps lastDate, writes the file, then the cloud copy when signed in.
    // Answers false (logged) when the file could not be written.
    bool Save();
    void LoadData();
    // Replaces the record with a cloud copy (memory only); false when it does not parse.
    bool InitializeSaveData(const std::string& json);
    std::string JsonData() const;
    void FreeFirstTime();
    // Runs the legacy import when it has not run; answers whether it had run before.
    bool IsConverted();

    std::string GetPlayerName() const { return savedata.namePlayer; }
    // Invalid UTF-8 (typed, pasted, from a peer) is repaired here, so no save can fail on it.
    void SetName(const std::string& name);
    void TambahFish(int v) { savedata.fish += v; }
    void KurangiFish(int v) { savedata.fish -= v; }
    void TambahGem(int v) { savedata.gem += v; }
    void KurangiGem(int v) { savedata.gem -= v; }
    int GetFish() const { return savedata.fish; }
    int GetGem() const { return savedata.gem; }
    int GetCoin() const { return savedata.coin; }
    int GetLevel() const { return savedata.AdventureNew; }
    int GetLevelLava() const { return savedata.AdventureLava; }
    void SetLevelAdventure(int level, TypeAdvanture track);
    void SetCollection(const std::vector<bool>& values) { savedata.collection = values; }
    void ClearSkin() { savedata.mySkins.clear(); }
    void AddSkin(const MySkin& skin) { savedata.mySkins.push_back(skin); }
    std::vector<MySkin>& GetMySkins() { return savedata.mySkins; }
    std::shared_ptr<SkinSO> GetSkinSOByNameFile(const std::string& id) const;
    std::shared_ptr<SkinSO> GetSkinSOByName(const std::string& name) const;
    // Icon of the equipped skin; an out-of-range "currentChar" falls back to entry 0.
    std::shared_ptr<render::Sprite> GetPlayerPfp() const;
    ScoreMultiplayer* GetScoreMultiplayer(const std::string& name);
    void SetScoreMultiplayer(const std::string& name, int score);

    void ModifyCoin(int v) { savedata.coin += v; }
    int GetScore() const { return savedata.score; }
    void SetScore(int v) { savedata.score = v; }
    bool IsPurchase() const { return savedata.purchase; }
    void SetPurchased() { savedata.purchase = true; }
    bool IsSync() const { return savedata.isSync; }
    void SetSync(bool v) { savedata.isSync = v; }
    std::vector<bool>& GetCollection() { return savedata.collection; }
    void AddCollection(bool v) { savedata.collection.push_back(v); }
    MySkin* FindMySkin(const std::string& id);
    std::shared_ptr<SkinSO> GetLogSkin() const { return GetSkinSOByNameFile("00_Log"); }
    // Parses lastDate as written by Save; nullopt when it does not parse.
    std::optional<std::chrono::system_clock::time_point> GetLastDate() const;
    // HEAD request to the first configured time host; sets serverTime from Last-Modified.
    engine::Task<> GetNetworkTime();

    // "Player" followed by a number from 100 to 9999 (the engine's shared random).
    static std::string RandomName();
    // The local date as a long date text ("Saturday, 26 December 2026").
    static std::string LongDateText(std::chrono::system_clock::time_point t);

private:
    void ResetRecord() { savedata = SaveData{}; }
    // Moves a damaged save file out of the way if one is still waiting; false if it could not.
    bool KeepDamagedFileAside();
    // Stamps lastDate and writes the file only; false (logged) if it could not.
    bool WriteRecordFile();

    bool keepAsidePending_ = false;  // the file at FilePath() is damaged and not yet kept aside
    bool replacedDamaged_ = false;   // the live record stands in for a damaged file
};
