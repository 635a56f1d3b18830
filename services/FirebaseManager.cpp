/*
 * Turns moments of play into analytics events through one funnel: the event methods build a
 * parameter list, LogEvent starts LogEventAsync and returns, and that coroutine awaits the
 * connection check before it hands the event to the service or drops it. Parameters, balances and
 * campaign values included, are captured when the method is called, not when the event is finally
 * sent. Player figures come from the save record that DATA publishes, so events that report them
 * are given up while no record exists. SetCampaignParams waits in the same way and then replaces
 * the campaign values that later events carry.
 */
#include "services/FirebaseManager.h"

#include <algorithm>
#include <cctype>

#include "core/DATA.h"

namespace an = sdk::analytics;

engine::Instance<FirebaseManager> FirebaseManager::f;

namespace {

// Counts the true entries of the collection: {true, false, true} gives 2. A null record counts as
// 0.
int OwnedPenguins(const SaveData* record) {
    if (!record) return 0;
    return static_cast<int>(std::count(record->collection.begin(), record->collection.end(), true));
}

// The pointer leads into the live DATA object, so it is fetched anew by its users and must not be
// kept across a co_await, during which DATA could go away.
const SaveData* CurrentRecord() {
    DATA* data = DATA::instance.get();
    return data ? &data->savedata : nullptr;
}

}  // namespace

// The first copy to wake owns `f`. A later copy has to return before it publishes itself or calls
// DontDestroyOnLoad; otherwise `f` would move to it and two managers would survive scene loads.
void FirebaseManager::Awake() {
    FirebaseManager* live = f.get();
    if (live && live != this) {
        // The live copy keeps one event stream: it logs this scene's "first_scene" for us.
        live->FirstOpen();
        engine::Destroy(gameObject());
        return;
    }
    f = this;
    engine::DontDestroyOnLoad(gameObject());
    FirstOpen();
}

// Looks up the engine's shared record on first use and caches the pointer; one assigned beforehand
// is kept. The coroutines call this before they wait, since it reads a member of a component that
// may be gone afterwards.
FirebaseConnection& FirebaseManager::Connection() {
    if (!firebaseConnection)
        firebaseConnection = &engine::Engine::Current().Service<FirebaseConnection>();
    return *firebaseConnection;
}

const SaveData* FirebaseManager::RecordFor(const std::string& what) const {
    const SaveData* record = CurrentRecord();
    if (!record) engine::LogError("FirebaseManager: no save record yet; " + what + " is not sent");
    return record;
}

// ---------------------------------------------------------------- the logging flow

void FirebaseManager::LogEvent(const std::string& eventName, std::vector<Parameter> parameters) {
    LogEventAsync(eventName, std::move(parameters));
}

// Both arguments are taken by value because the coroutine frame must own them: the caller's
// strings and vector may be gone by the time the connection check answers.
engine::Task<> FirebaseManager::LogEventAsync(std::string eventName,
                                              std::vector<Parameter> parameters) {
    // Nothing of this component is touched after the wait: it may be gone by then.
    FirebaseConnection& connection = Connection();
    bool ready = co_await connection.CheckConnectionAsync();
    if (!ready) co_return;
    sdk::Analytics& service = engine::Engine::Current().Service<sdk::Analytics>();
    if (parameters.empty())
        service.LogEvent(eventName);
    else
        service.LogEvent(eventName, parameters);
    engine::LogInfo(engine::Format("[Firebase] event {0} logged, parameters sent: {1}", eventName,
                                   !parameters.empty()));
    // Tasks resume on the main thread, so the flow already ends there.
}

void FirebaseManager::LogCampaignEvent(const std::string& eventName) {
    if (!isReady) return;
    // campaignParam is copied by this call, so an event still waiting for the connection keeps the
    // campaign values it was raised with, even if SetCampaignParams finishes first.
    LogEvent(eventName, campaignParam);
}

// ---------------------------------------------------------------- events without their own
// parameters

void FirebaseManager::FirstOpen() {
    LogCampaignEvent("first_scene");
}
void FirebaseManager::View_Menu() {
    LogCampaignEvent("view_menu");
}
void FirebaseManager::Play_SingleClassic() {
    LogCampaignEvent("play_single_classic");
}
void FirebaseManager::Play_TwoClassic() {
    LogCampaignEvent("play_two_classic");
}
void FirebaseManager::Play_Multiplayer() {
    LogCampaignEvent("play_multiplayer");
}
void FirebaseManager::Play_Multi_With_Ads() {
    LogCampaignEvent("play_multi_with_ads");
}
void FirebaseManager::Second_Ads() {
    LogCampaignEvent("second_ads");
}
void FirebaseManager::View_Char() {
    LogCampaignEvent("view_char");
}
void FirebaseManager::Change_Penguin() {
    LogCampaignEvent("change_penguin");
}
void FirebaseManager::View_Clothes() {
    LogCampaignEvent("view_clothes");
}
void FirebaseManager::Change_Clothes() {
    LogCampaignEvent("change_clothes");
}
void FirebaseManager::Play_Endless() {
    LogCampaignEvent("play_endless");
}
void FirebaseManager::Play_TrialSkin() {
    LogCampaignEvent("play_trial_skin");
}
void FirebaseManager::Buy_Penguin() {
    LogCampaignEvent("buy_penguin");
}
void FirebaseManager::Buy_Clothes() {
    LogCampaignEvent("buy_clothes");
}
void FirebaseManager::Login() {
    LogCampaignEvent(an::kEventLogin);
}
void FirebaseManager::Register() {
    LogCampaignEvent(an::kEventSignUp);
}

// ---------------------------------------------------------------- events with parameters

void FirebaseManager::Buy_Penguin(const std::string& penguinName, int price,
                                  const std::string& currencyType, int penguinsOwnedBefore) {
    if (!isReady) return;
    if (!RecordFor("buy_penguin")) return;
    // Price and currency each go out twice, under the game's own key and under the service's
    // standard one. The count is widened to 64 bits before 1 is added, so the largest int cannot
    // overflow; 3 owned before is reported as 3 and 4.
    std::vector<Parameter> own = {
        {"item_name", penguinName},
        {"price", price},
        {"currency_type", currencyType},
        {an::kParameterValue, price},
        {an::kParameterCurrency, currencyType},
        {"penguins_owned_before", penguinsOwnedBefore},
        {"penguins_owned_after", static_cast<int64_t>(penguinsOwnedBefore) + 1},
    };
    LogEvent("buy_penguin", MergeParameters({own, GetPlayerStateParams(), campaignParam}));
}

void FirebaseManager::LogEarnVirtualCurrency(const std::string& currencyType, int amount,
                                             const std::string& source) {
    if (!isReady) return;
    if (!RecordFor(an::kEventEarnVirtualCurrency)) return;
    // Must be read before the credit is booked, or balance_before would already include it. With
    // 100 fish in the record and an amount of 50 the event reports 100 and 150. The 64-bit type
    // keeps the sum from overflowing.
    int64_t balance = GetCurrencyBalance(currencyType);
    std::vector<Parameter> own = {
        {an::kParameterVirtualCurrencyName, currencyType},
        {an::kParameterValue, amount},
        {"source", source},
        {"balance_before", balance},
        {"balance_after", balance + amount},
    };
    LogEvent(an::kEventEarnVirtualCurrency,
             MergeParameters({own, GetPlayerStateParams(), campaignParam}));
}

void FirebaseManager::LogSpendVirtualCurrency(const std::string& currencyType, int amount,
                                              const std::string& itemName,
                                              const std::string& itemCategory) {
    if (!isReady) return;
    if (!RecordFor(an::kEventSpendVirtualCurrency)) return;
    // With 100 fish and an amount of 30 the event reports 100 and 70. Nothing clamps the result,
    // so an amount above the balance gives a negative balance_after.
    int64_t balance = GetCurrencyBalance(currencyType);
    std::vector<Parameter> own = {
        {an::kParameterVirtualCurrencyName, currencyType},
        {an::kParameterValue, amount},
        {an::kParameterItemName, itemName},
        {an::kParameterItemCategory, itemCategory},
        {"balance_before", balance},
        {"balance_after", balance - amount},
    };
    LogEvent(an::kEventSpendVirtualCurrency,
             MergeParameters({own, GetPlayerStateParams(), campaignParam}));
}

void FirebaseManager::LogAdImpression(const std::string& adType, const std::string& placement,
                                      double revenue, const std::string& currencyCode) {
    if (!isReady) return;
    // The record is kept here because two of its fields go straight into the event. Unlike the
    // currency events, this one carries no campaign parameters and no penguin count or best score.
    const SaveData* record = RecordFor(an::kEventAdImpression);
    if (!record) return;
    LogEvent(an::kEventAdImpression, {
                                         {an::kParameterAdFormat, adType},
                                         {an::kParameterAdUnitName, placement},
                                         {an::kParameterValue, revenue},
                                         {an::kParameterCurrency, currencyCode},
                                         {"ad_placement", placement},
                                         {"player_fish", record->fish},
                                         {"player_gems", record->gem},
                                     });
}

// ---------------------------------------------------------------- player state

int32_t FirebaseManager::GetCurrencyBalance(const std::string& currencyType) const {
    const SaveData* record = CurrentRecord();
    if (!record) return 0;
    std::string lower = currencyType;
    // std::tolower is defined only for unsigned char values and EOF, so a plain char, which may be
    // negative, is converted first.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (lower == "fish") return record->fish;
    if (lower == "gem") return record->gem;
    if (lower == "coin") return record->coin;
    return 0;
}

std::vector<FirebaseManager::Parameter> FirebaseManager::GetPlayerStateParams() const {
    const SaveData* record = CurrentRecord();
    // Takes the place of a missing record, so the four keys are present in either case, then with
    // SaveData's default values.
    SaveData empty;
    const SaveData& r = record ? *record : empty;
    return {
        {"player_fish", r.fish},
        {"player_gems", r.gem},
        {"penguins_owned", OwnedPenguins(&r)},
        {"best_score", r.score},
    };
}

std::vector<FirebaseManager::Parameter> FirebaseManager::MergeParameters(
    const std::vector<std::vector<Parameter>>& paramArrays) {
    std::vector<Parameter> out;
    for (const auto& arr : paramArrays) out.insert(out.end(), arr.begin(), arr.end());
    return out;
}

// ---------------------------------------------------------------- user properties and campaign

std::string FirebaseManager::PlayerSegmentFor(int n) {
    // The tests run upwards, so each needs only its upper bound: 4 fails the first two, passes n
    // <= 7 and gives "dolphin". Zero and negative counts end at "free".
    if (n <= 1) return "free";
    if (n <= 3) return "minnow";
    if (n <= 7) return "dolphin";
    return "whale";
}

std::string FirebaseManager::PenguinsOwnedBinFor(int n) {
    if (n <= 3) return "1-3";
    if (n <= 7) return "4-7";
    if (n <= 10) return "8-10";
    return "11+";
}

std::string FirebaseManager::CalculatePlayerSegment() const {
    return PlayerSegmentFor(OwnedPenguins(CurrentRecord()));
}

void FirebaseManager::UpdateUserProperties() {
    if (!isReady) return;
    const SaveData* record = RecordFor("the user properties");
    if (!record) return;
    // One count feeds both properties, so they cannot disagree: 5 owned penguins set "dolphin" and
    // "4-7".
    int n = OwnedPenguins(record);
    sdk::Analytics& service = engine::Engine::Current().Service<sdk::Analytics>();
    service.SetUserProperty("player_segment", PlayerSegmentFor(n));
    service.SetUserProperty("penguins_owned", PenguinsOwnedBinFor(n));
}

void FirebaseManager::SetCampaignParams(const std::string& source, const std::string& medium,
                                        const std::string& campaign) {
    // isReady is not tested on this path, so campaign values can be set while the manager's events
    // are switched off.
    SetCampaignParamsAsync(source, medium, campaign);
}

engine::Task<> FirebaseManager::SetCampaignParamsAsync(std::string source, std::string medium,
                                                       std::string campaign) {
    // Taken while the manager is certainly alive; after the wait it tells whether the manager
    // still exists, which the raw `this` could not.
    engine::Ref<FirebaseManager> self(this);
    FirebaseConnection& connection = Connection();
    bool ready = co_await connection.CheckConnectionAsync();
    if (!ready) co_return;
    engine::LogInfo("[Firebase] setting user property SourceID");
    engine::Engine::Current().Service<sdk::Analytics>().SetUserProperty("SourceID", campaign);
    // The manager may have gone during the wait; the property is set regardless.
    if (FirebaseManager* m = self.get())
        m->campaignParam = {
            {an::kParameterSource, source},
            {an::kParameterCampaign, campaign},
            {an::kParameterMedium, medium},
        };
}
