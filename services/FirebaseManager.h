// The game's analytics: turns moments of play into events of the analytics service. One copy
// lives for the whole process (it survives scene loads; a later copy hands its "first_scene"
// event to the live one and destroys itself), so a call through `f` never lands on a destroyed
// scene object. Every event operation returns at once; the event waits for the service's
// readiness and is dropped, without a retry, when the service is not ready.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/analytics.h"
#include "services/FirebaseConnection.h"

struct SaveData;

class FirebaseManager : public engine::Component {
  public:
    using Parameter = sdk::AnalyticsParameter;

    // The live manager; callers in other subsystems reach it through this field.
    static engine::Instance<FirebaseManager> f;

    // The shared readiness record; the engine's one when the scene leaves it unset.
    FirebaseConnection* firebaseConnection = nullptr;
    // While false, every event operation and UpdateUserProperties do nothing.
    bool isReady = true;
    // Appended to most events; only SetCampaignParams sets them.
    std::vector<Parameter> campaignParam;

    // Publishes this copy (or hands over to the live one) and logs "first_scene".
    void Awake() override;

    // Events that carry only the campaign parameters.
    void FirstOpen();            // "first_scene"
    void View_Menu();            // "view_menu"
    void Play_SingleClassic();   // "play_single_classic"
    void Play_TwoClassic();      // "play_two_classic"
    void Play_Multiplayer();     // "play_multiplayer"
    void Play_Multi_With_Ads();  // "play_multi_with_ads"
    void Second_Ads();           // "second_ads"
    void View_Char();            // "view_char"
    void Change_Penguin();       // "change_penguin"
    void View_Clothes();         // "view_clothes"
    void Change_Clothes();       // "change_clothes"
    void Play_Endless();         // "play_endless"
    void Play_TrialSkin();       // "play_trial_skin"
    void Buy_Penguin();          // "buy_penguin"
    void Buy_Clothes();          // "buy_clothes"
    void Login();                // the service's standard login event
    void Register();             // the service's standard sign-up event

    // "buy_penguin" with the purchase, its currency flow and the player state.
    void Buy_Penguin(const std::string& penguinName, int price, const std::string& currencyType,
                     int penguinsOwnedBefore);
    // The standard earn-virtual-currency event with balances before and after.
    void LogEarnVirtualCurrency(const std::string& currencyType, int amount,
                                const std::string& source);
    // The standard spend-virtual-currency event; call it before the price is taken.
    void LogSpendVirtualCurrency(const std::string& currencyType, int amount,
                                 const std::string& itemName, const std::string& itemCategory);
    // The standard ad-impression event; `revenue` in whole units of `currencyCode`.
    void LogAdImpression(const std::string& adType, const std::string& placement, double revenue,
                         const std::string& currencyCode);

    // Balance of "fish", "gem" or "coin" (any letter case) in the save record; anything else 0.
    int32_t GetCurrencyBalance(const std::string& currencyType) const;
    // "player_fish", "player_gems", "penguins_owned", "best_score" from the save record now.
    std::vector<Parameter> GetPlayerStateParams() const;
    // The arrays concatenated in order (empty ones skipped).
    static std::vector<Parameter> MergeParameters(
        const std::vector<std::vector<Parameter>>& paramArrays);

    // Sets "player_segment", then "penguins_owned", from the owned-penguin count; no readiness
    // wait.
    void UpdateUserProperties();
    // The "player_segment" value for the save record's owned-penguin count.
    std::string CalculatePlayerSegment() const;
    // "free" (n <= 1), "minnow" (2-3), "dolphin" (4-7), "whale" (8+).
    static std::string PlayerSegmentFor(int penguinsOwned);
    // "1-3" (n <= 3), "4-7", "8-10", "11+".
    static std::string PenguinsOwnedBinFor(int penguinsOwned);

    // Once the service is ready: sets the user property "SourceID" and the campaign parameters.
    void SetCampaignParams(const std::string& source, const std::string& medium,
                           const std::string& campaign);

    // Starts the logging flow for any event (does not test isReady).
    void LogEvent(const std::string& eventName, std::vector<Parameter> parameters);
    // The logging flow: awaits readiness, then logs (bare when `parameters` is empty) or drops.
    engine::Task<> LogEventAsync(std::string eventName, std::vector<Parameter> parameters);

  private:
    FirebaseConnection& Connection();
    // The save record, or null (logged, naming `what`) when DATA has not been published yet.
    const SaveData* RecordFor(const std::string& what) const;
    void LogCampaignEvent(const std::string& eventName);
    engine::Task<> SetCampaignParamsAsync(std::string source, std::string medium,
                                          std::string campaign);
};
