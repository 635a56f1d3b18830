/*
 * Drives FirebaseManager against the engine's own analytics service and checks the records that
 * service keeps, so nothing here waits on a network. The fixture builds an engine with a known
 * save record. A test then creates the manager, calls its operations and steps frames until the
 * queued flows have run. The manager, the connection and the service share one readiness state, so
 * earlier events affect how many checks a later one causes. Creating the manager already sends
 * "first_scene", which the expected counts below include.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/DATA.h"
#include "platform/sdk/analytics.h"
#include "services/FirebaseConnection.h"
#include "services/FirebaseManager.h"

using namespace engine;
using sdk::AnalyticsParameter;
using sdk::AnalyticsReadiness;
using sdk::AnalyticsRecord;
using Params = std::vector<AnalyticsParameter>;

namespace sdk {
// Googletest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of AnalyticsParameter. Without it a mismatch would print as raw bytes.
void PrintTo(const AnalyticsParameter& p, std::ostream* os) {
    *os << p.name << "=";
    // The type goes after the value because an integer 250 and a real 250.0 both print as 250, yet
    // they sit in different alternatives of the variant and compare unequal.
    std::visit([os](const auto& v) { *os << v; }, p.value);
    *os << (p.value.index() == 0 ? "(text)" : p.value.index() == 1 ? "(int)" : "(real)");
}
}  // namespace sdk

namespace {

// The order of the members matters: scope, service and connection are all initialised from eng, so
// eng has to be declared before them. The manager is not created here, which lets a test change
// the service's settings or the save record before the first event goes out.
struct FirebaseFixture : ::testing::Test {
    std::vector<std::string> infos, errors;
    Engine eng;
    Engine::Scope scope{eng};
    sdk::Analytics& service = eng.Service<sdk::Analytics>();
    FirebaseConnection& connection = eng.Service<FirebaseConnection>();
    DATA* data = nullptr;
    FirebaseManager* fm = nullptr;

    void SetUp() override {
        // Error lines go to errors and every other level goes to infos, so a test can require that
        // no error was logged without sorting the lines itself.
        logSink_ = eng.AddLogSink([this](LogLevel level, const std::string& m) {
            (level == LogLevel::Error ? errors : infos).push_back(m);
        });
        data = GameObject::Create("DATA")->AddComponent<DATA>();
        Frames(1);  // DATA publishes itself and loads a fresh record on its first frame
        // The values are written after the frame above because the load on that frame would
        // replace anything set earlier. Fish, gem, coin and score all differ, so a parameter read
        // from the wrong field shows up.
        SaveData& r = data->savedata;
        r.fish = 120;
        r.gem = 7;
        r.coin = 33;
        r.score = 456;
        r.collection = {true, false, true, false, true};  // three owned
    }
    // Creating the component is enough to queue "first_scene"; frames must still be stepped before
    // it is recorded. The pointer is raw, so it must not be used once the object has been
    // destroyed.
    void Wake() { fm = GameObject::Create("Firebase")->AddComponent<FirebaseManager>(); }
    // Each step is 1/60 s, so 20 frames cover about 333 ms and 120 frames cover 2 s. The tests
    // that set a check delay choose their frame counts from this.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Step(1.0 / 60);
    }
    // Returns a copy, so a list taken earlier does not grow as more events are recorded; tests
    // fetch it again after stepping frames.
    std::vector<AnalyticsRecord> Events() const { return service.events(); }
    // Matches on the name alone, whatever the kind of record, so it counts user properties such as
    // "SourceID" as well as events.
    int Count(const std::string& name) const {
        auto ev = Events();
        return static_cast<int>(
            std::count_if(ev.begin(), ev.end(), [&](auto& r) { return r.name == name; }));
    }
    // Compares whole lines, so the expected text must match the log message exactly, prefix
    // included.
    bool Logged(const std::vector<std::string>& lines, const std::string& s) const {
        return std::find(lines.begin(), lines.end(), s) != lines.end();
    }
    // The player state of the record made in SetUp.
    static Params State() {
        // Three penguins is the number of true entries among the five in the collection. Coins are
        // not part of the player state, although the record holds 33 of them.
        return {
            {"player_fish", 120}, {"player_gems", 7}, {"penguins_owned", 3}, {"best_score", 456}};
    }
    // Takes the first list by value and appends to that copy, so the event's own parameters come
    // before the state, the order in which they are expected to be sent.
    static Params Cat(Params a, const Params& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

// ------------------------------------------------------------ every event, its name and parameters

struct EventCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits
    // and underscores. This is why the two forms of Buy_Penguin carry different labels although
    // both send "buy_penguin".
    const char* label;
    std::function<void(FirebaseManager&)> call;
    std::string event;
    Params params;  // empty: a bare event
};

// Runs while googletest registers the tests, before any fixture object exists, so it can use only
// static helpers such as State and Cat. The test of the not-ready manager walks the same list, so
// an event added here is covered there too.
std::vector<EventCase> AllEvents() {
    // Wraps an operation without arguments. Buy_Penguin is overloaded, so its entry needs a cast
    // to pick the form without arguments before the pointer can be passed.
    auto bare = [](const char* label, void (FirebaseManager::*op)(), std::string event) {
        return EventCase{label, [op](FirebaseManager& m) { (m.*op)(); }, std::move(event), {}};
    };
    using FM = FirebaseManager;
    return {
        bare("FirstOpen", &FM::FirstOpen, "first_scene"),
        bare("View_Menu", &FM::View_Menu, "view_menu"),
        bare("Play_SingleClassic", &FM::Play_SingleClassic, "play_single_classic"),
        bare("Play_TwoClassic", &FM::Play_TwoClassic, "play_two_classic"),
        bare("Play_Multiplayer", &FM::Play_Multiplayer, "play_multiplayer"),
        bare("Play_Multi_With_Ads", &FM::Play_Multi_With_Ads, "play_multi_with_ads"),
        bare("Second_Ads", &FM::Second_Ads, "second_ads"),
        bare("View_Char", &FM::View_Char, "view_char"),
        bare("Change_Penguin", &FM::Change_Penguin, "change_penguin"),
        bare("View_Clothes", &FM::View_Clothes, "view_clothes"),
        bare("Change_Clothes", &FM::Change_Clothes, "change_clothes"),
        bare("Play_Endless", &FM::Play_Endless, "play_endless"),
        bare("Play_TrialSkin", &FM::Play_TrialSkin, "play_trial_skin"),
        bare("Buy_Penguin_Bare", static_cast<void (FM::*)()>(&FM::Buy_Penguin), "buy_penguin"),
        bare("Buy_Clothes", &FM::Buy_Clothes, "buy_clothes"),
        bare("Login", &FM::Login, "login"),
        bare("Register", &FM::Register, "sign_up"),
        {"Buy_Penguin", [](FM& m) { m.Buy_Penguin("Kelpie", 250, "fish", 3); }, "buy_penguin",
         FirebaseFixture::Cat({{"item_name", "Kelpie"},
                               {"price", 250},
                               {"currency_type", "fish"},
                               {"value", 250},
                               {"currency", "fish"},
                               {"penguins_owned_before", 3},
                               {"penguins_owned_after", 4}},
                              FirebaseFixture::State())},
        // The count after is the given count + 1, whatever the record holds.
        {"Buy_Penguin_GivenCount", [](FM& m) { m.Buy_Penguin("Frost", 40, "gem", 9); },
         "buy_penguin",
         FirebaseFixture::Cat({{"item_name", "Frost"},
                               {"price", 40},
                               {"currency_type", "gem"},
                               {"value", 40},
                               {"currency", "gem"},
                               {"penguins_owned_before", 9},
                               {"penguins_owned_after", 10}},
                              FirebaseFixture::State())},
        {"Earn_MultiplayerTime",
         [](FM& m) {
             // SetUp gives this currency no amount, and the expected balance before is 0, so the
             // balance after is 0 + 600 = 600. The fish and coin cases below start from the record
             // instead: 120 + 5 = 125 and 33 + 10 = 43, whatever the letter case of the name.
             m.LogEarnVirtualCurrency("multiplayer_time", 600, "rewarded_ad_multiplayer_unlock");
         },
         "earn_virtual_currency",
         FirebaseFixture::Cat({{"virtual_currency_name", "multiplayer_time"},
                               {"value", 600},
                               {"source", "rewarded_ad_multiplayer_unlock"},
                               {"balance_before", 0},
                               {"balance_after", 600}},
                              FirebaseFixture::State())},
        {"Earn_FishAnyCase", [](FM& m) { m.LogEarnVirtualCurrency("FiSh", 5, "daily"); },
         "earn_virtual_currency",
         FirebaseFixture::Cat({{"virtual_currency_name", "FiSh"},
                               {"value", 5},
                               {"source", "daily"},
                               {"balance_before", 120},
                               {"balance_after", 125}},
                              FirebaseFixture::State())},
        {"Earn_Coin", [](FM& m) { m.LogEarnVirtualCurrency("COIN", 10, "wheel"); },
         "earn_virtual_currency",
         FirebaseFixture::Cat({{"virtual_currency_name", "COIN"},
                               {"value", 10},
                               {"source", "wheel"},
                               {"balance_before", 33},
                               {"balance_after", 43}},
                              FirebaseFixture::State())},
        {"Spend_Gem", [](FM& m) { m.LogSpendVirtualCurrency("gem", 5, "Kelpie", "penguin"); },
         "spend_virtual_currency",
         FirebaseFixture::Cat({{"virtual_currency_name", "gem"},
                               {"value", 5},
                               {"item_name", "Kelpie"},
                               {"item_category", "penguin"},
                               {"balance_before", 7},
                               {"balance_after", 2}},
                              FirebaseFixture::State())},
        {"AdImpression",
         [](FM& m) { m.LogAdImpression("rewarded", "lobby_time", 0.0125, "USD"); },
         "ad_impression",
         {{"ad_format", "rewarded"},
          {"ad_unit_name", "lobby_time"},
          {"value", 0.0125},
          {"currency", "USD"},
          {"ad_placement", "lobby_time"},
          {"player_fish", 120},
          {"player_gems", 7}}},
    };
}

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.label;
}

// The fixture supplies the googletest base class and WithParamInterface adds only GetParam, so the
// parameterised tests reuse the same setup as the plain ones.
struct EachEvent : FirebaseFixture, ::testing::WithParamInterface<EventCase> {};

TEST_P(EachEvent, IsSentWithItsExactNameAndParametersInOrder) {
    Wake();
    // Lets "first_scene" be recorded before the count is taken; otherwise it would land among the
    // events of the call under test and the expected growth of one would be two.
    Frames(3);
    size_t before = Events().size();
    GetParam().call(*fm);
    Frames(3);
    auto ev = Events();
    ASSERT_EQ(ev.size(), before + 1);
    const AnalyticsRecord& r = ev.back();
    EXPECT_EQ(r.kind, AnalyticsRecord::Kind::Event);
    EXPECT_EQ(r.name, GetParam().event);
    // A bare event must be sent without a parameter list, which the service records separately
    // from the contents of the list.
    EXPECT_EQ(r.hasParameters, !GetParam().params.empty());
    // Vector equality checks order and value type along with names and values, so swapping two
    // parameters or sending a real for an integer fails here.
    EXPECT_EQ(r.parameters, GetParam().params);
    EXPECT_TRUE(Logged(infos, Format("[Firebase] event {0} logged, parameters sent: {1}",
                                     GetParam().event, !GetParam().params.empty())));
}

INSTANTIATE_TEST_SUITE_P(Events, EachEvent, ::testing::ValuesIn(AllEvents()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FirebaseFixture, WhileNotReadyEveryEventOperationAndTheUserPropertiesDoNothing) {
    Wake();
    Frames(3);
    size_t before = Events().size();
    int checks = service.readinessChecks();
    // The manager has already become ready by now, so the flag is cleared by hand to close the
    // gate again.
    fm->isReady = false;
    for (const EventCase& c : AllEvents()) c.call(*fm);
    fm->UpdateUserProperties();
    Frames(3);
    EXPECT_EQ(Events().size(), before);
    // An unchanged count shows that the operations return before they reach the connection, rather
    // than starting a check and dropping the event later.
    EXPECT_EQ(service.readinessChecks(), checks);
    // LogEvent and SetCampaignParams do not look at isReady.
    fm->LogEvent("custom_event", {});
    fm->SetCampaignParams("store", "cpc", "winter");
    Frames(3);
    EXPECT_EQ(Count("custom_event"), 1);
    EXPECT_EQ(fm->campaignParam.size(), 3u);
}

TEST_F(FirebaseFixture, ParametersAreTheRecordsAtTheMomentOfTheCall) {
    // Holds the answer back for 100 ms, so the spend event is still waiting when the record
    // changes below.
    service.settings().checkDelayMs = 100;
    Wake();
    fm->LogSpendVirtualCurrency("fish", 20, "Kelpie", "penguin");
    data->savedata.fish -= 20;  // what the shop does right after
    data->savedata.collection.push_back(true);
    Frames(20);
    auto ev = Events();
    // Index 0 is "first_scene" and index 1 is the spend. Its expected state still has 120 fish and
    // 3 penguins, not 100 and 4, because the parameters are built during the call and not when the
    // event is finally sent.
    ASSERT_EQ(ev.size(), 2u);
    Params want = Cat({{"virtual_currency_name", "fish"},
                       {"value", 20},
                       {"item_name", "Kelpie"},
                       {"item_category", "penguin"},
                       {"balance_before", 120},
                       {"balance_after", 100}},
                      State());
    EXPECT_EQ(ev[1].parameters, want);
}

// ------------------------------------------------------------ readiness

struct ReadinessCase {
    // Names the test case, so it has to be unique within the list.
    const char* label;
    AnalyticsReadiness readiness;
    int checks;  // service checks the ten events cause
    // Events recorded once all ten flows have ended. The test also uses it to tell whether an
    // available answer was given, and so whether a later event needs a new check.
    int logged;
};
void PrintTo(const ReadinessCase& c, std::ostream* os) {
    *os << c.label;
}
struct TenEventsBeforeReady : FirebaseFixture, ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(TenEventsBeforeReady, ShareOneCheckOrCheckAgainOneAtATime) {
    service.settings().readiness = GetParam().readiness;
    service.settings().checkDelayMs = 100;
    Wake();  // "first_scene" is the first of the ten and starts the check
    for (int i = 0; i < 9; ++i) fm->View_Menu();
    EXPECT_TRUE(connection.connecting);
    // Two frames are about 33 ms, less than the 100 ms delay, so the first check is still open and
    // the other nine flows must be waiting on it.
    Frames(2);
    EXPECT_EQ(service.readinessChecks(), 1);  // the others wait for it
    // With unavailable answers the ten checks run one after another at 100 ms each, about 1 s in
    // total, so the 2 s stepped here leave room for frame rounding.
    Frames(120);
    EXPECT_EQ(service.readinessChecks(), GetParam().checks);
    EXPECT_EQ(static_cast<int>(Events().size()), GetParam().logged);
    EXPECT_FALSE(connection.connecting);
    EXPECT_TRUE(errors.empty());
    // A later event after an available answer passes without a new check; after unavailable
    // answers it starts its own.
    service.settings().readiness = AnalyticsReadiness::Available;
    fm->View_Char();
    Frames(20);
    EXPECT_EQ(Count("view_char"), 1);
    // After an available answer the total stays at 1. After ten unavailable ones the later event
    // adds its own check, which makes 11.
    EXPECT_EQ(service.readinessChecks(), GetParam().checks + (GetParam().logged ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Readiness, TenEventsBeforeReady,
    ::testing::Values(ReadinessCase{"Available", AnalyticsReadiness::Available, 1, 10},
                      ReadinessCase{"Unavailable", AnalyticsReadiness::Unavailable, 10, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Three flows are started: "first_scene" from waking, then the two calls. Each runs its own check
// and each check throws, hence three checks and three error lines. A connecting flag left set by
// the first would keep the others waiting.
TEST_F(FirebaseFixture, AThrowingCheckEndsItsFlowLoggedAndNeverLeavesConnectingStuck) {
    service.settings().readiness = AnalyticsReadiness::Throws;
    Wake();
    fm->View_Menu();
    fm->Play_Endless();
    Frames(10);
    EXPECT_FALSE(connection.connecting);
    EXPECT_FALSE(connection.connected);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(service.readinessChecks(), 3);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "task failed: analytics: the dependency check failed"),
              3);
    // Shows that the connection recovers: once the service answers normally, the next event goes
    // through without any reset.
    service.settings().readiness = AnalyticsReadiness::Available;
    fm->View_Char();
    Frames(5);
    EXPECT_EQ(Count("view_char"), 1);
}

TEST_F(FirebaseFixture, DisablingTheConnectionClearsItsFlags) {
    Wake();
    Frames(3);
    ASSERT_TRUE(connection.connected);
    // Called directly, so only the connection's own flags change and the manager stays alive and
    // ready.
    connection.OnDisable();
    EXPECT_FALSE(connection.connected);
    fm->View_Menu();
    Frames(3);
    // One check came from "first_scene" and the second from View_Menu, which could no longer rely
    // on the earlier answer.
    EXPECT_EQ(service.readinessChecks(), 2);
    EXPECT_EQ(Count("view_menu"), 1);
}

// ------------------------------------------------------------ user properties and campaign

struct BinCase {
    int owned;
    // The expected "player_segment" value. Segment and bin have different limits, so both are
    // listed for each count.
    const char* segment;
    const char* bin;
};
void PrintTo(const BinCase& c, std::ostream* os) {
    *os << c.owned << " owned";
}
struct UserPropertyBins : FirebaseFixture, ::testing::WithParamInterface<BinCase> {};

TEST_P(UserPropertyBins, SegmentFirstThenOwnedBinWithoutWaitingForReadiness) {
    // No event can be recorded with this answer, so the two properties are the only records that
    // may appear.
    service.settings().readiness = AnalyticsReadiness::Unavailable;
    std::vector<bool> collection;
    // Mixes in a false entry after each true one: 4 owned gives a collection of 8, which would
    // land in the "8-10" bin if the size were used instead of the number of true entries.
    for (int i = 0; i < GetParam().owned; ++i) {
        collection.push_back(true);
        collection.push_back(false);  // not-owned entries do not count
    }
    data->savedata.collection = collection;
    Wake();
    size_t before = Events().size();
    fm->UpdateUserProperties();
    // Read without stepping a frame, which proves that the properties are recorded during the call
    // itself.
    auto ev = Events();
    ASSERT_EQ(ev.size(), before + 2);
    EXPECT_EQ(ev[before].kind, AnalyticsRecord::Kind::UserProperty);
    EXPECT_EQ(ev[before].name, "player_segment");
    EXPECT_EQ(ev[before].value, GetParam().segment);
    EXPECT_EQ(ev[before + 1].name, "penguins_owned");
    EXPECT_EQ(ev[before + 1].value, GetParam().bin);
    EXPECT_EQ(fm->CalculatePlayerSegment(), GetParam().segment);
}

// The counts sit on the edges where a value changes. The segment moves between 1 and 2, 3 and 4,
// and 7 and 8, while the bin moves between 3 and 4, 7 and 8, and 10 and 11. Owning nothing still
// reports "1-3", and 11 changes the bin but leaves the segment at "whale".
INSTANTIATE_TEST_SUITE_P(
    Owned, UserPropertyBins,
    ::testing::Values(BinCase{0, "free", "1-3"}, BinCase{1, "free", "1-3"},
                      BinCase{2, "minnow", "1-3"}, BinCase{3, "minnow", "1-3"},
                      BinCase{4, "dolphin", "4-7"}, BinCase{7, "dolphin", "4-7"},
                      BinCase{8, "whale", "8-10"}, BinCase{10, "whale", "8-10"},
                      BinCase{11, "whale", "11+"}, BinCase{15, "whale", "11+"}),
    [](const auto& info) { return "Owned" + std::to_string(info.param.owned); });

TEST_F(FirebaseFixture, CampaignParametersJoinLaterEventsAfterTheirOwn) {
    Wake();
    fm->SetCampaignParams("store", "cpc", "winter");
    EXPECT_TRUE(fm->campaignParam.empty());  // set only once the service is ready
    Frames(3);
    // The stored order is source, campaign, medium, while the call takes source, medium, campaign.
    // The comparison is ordered, so this also catches swapped arguments.
    Params campaign{{"source", "store"}, {"campaign", "winter"}, {"medium", "cpc"}};
    EXPECT_EQ(fm->campaignParam, campaign);
    auto ev = Events();
    auto it = std::find_if(ev.begin(), ev.end(), [](auto& r) { return r.name == "SourceID"; });
    ASSERT_NE(it, ev.end());
    EXPECT_EQ(it->kind, AnalyticsRecord::Kind::UserProperty);
    EXPECT_EQ(it->value, "winter");
    EXPECT_TRUE(Logged(infos, "[Firebase] setting user property SourceID"));

    fm->View_Menu();
    fm->Buy_Penguin("Kelpie", 250, "fish", 3);
    fm->LogAdImpression("interstitial", "post_level", 0.5, "USD");
    Frames(3);
    ev = Events();
    ASSERT_GE(ev.size(), 3u);
    // An event with no parameters of its own now carries exactly the three campaign ones.
    EXPECT_EQ(ev[ev.size() - 3].parameters, campaign);
    Params buy = ev[ev.size() - 2].parameters;
    // Seven parameters of the purchase, four of player state and three of the campaign make 14.
    // The slices below rely on these offsets, so the size is asserted before they are taken.
    ASSERT_EQ(buy.size(), 7u + 4u + 3u);
    EXPECT_EQ(Params(buy.begin() + 7, buy.begin() + 11), State());
    EXPECT_EQ(Params(buy.begin() + 11, buy.end()), campaign);
    EXPECT_EQ(ev.back().parameters.size(), 7u);  // no campaign on ad impressions
}

TEST_F(FirebaseFixture, MergeSkipsEmptyArraysAndKeepsOrder) {
    Params a{{"a", 1}}, b{{"b", "x"}, {"c", 2.5}};
    // Empty lists at the front and in the middle leave no gap, and the integer, text and real
    // values keep their types.
    EXPECT_EQ(FirebaseManager::MergeParameters({{}, a, {}, b}),
              (Params{{"a", 1}, {"b", "x"}, {"c", 2.5}}));
    EXPECT_TRUE(FirebaseManager::MergeParameters({}).empty());
}

// ------------------------------------------------------------ lifetime

TEST_F(FirebaseFixture, OneManagerLivesAcrossScenesAndALaterCopyHandsOverItsFirstScene) {
    // Both scenes build their own manager, as happens when each scene contains the object. Wake is
    // not used here, so the test reaches the manager through the static f and fm stays null.
    eng.RegisterScene("Menu",
                      [] { GameObject::Create("Firebase")->AddComponent<FirebaseManager>(); });
    eng.RegisterScene("Shop",
                      [] { GameObject::Create("Firebase")->AddComponent<FirebaseManager>(); });
    eng.LoadSceneNow("Menu");
    FirebaseManager* first = FirebaseManager::f.get();
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("Shop");
    Frames(3);
    // The pointer is unchanged, so the first manager survived the scene load and the copy from
    // "Shop" gave way to it.
    EXPECT_EQ(FirebaseManager::f.get(), first);
    EXPECT_EQ(FindObjectsOfType<FirebaseManager>().size(), 1u);
    // One for each scene: the copy is gone, but the "first_scene" it stands for is still sent.
    EXPECT_EQ(Count("first_scene"), 2);
    FirebaseManager::f->View_Menu();
    Frames(3);
    EXPECT_EQ(Count("view_menu"), 1);
}

TEST_F(FirebaseFixture, FlowsWaitingWhenTheManagerGoesStillFinishSafely) {
    // The delay keeps all three flows waiting on the check at the moment the manager is destroyed.
    service.settings().checkDelayMs = 100;
    Wake();
    fm->View_Menu();
    fm->SetCampaignParams("store", "cpc", "winter");
    Destroy(fm->gameObject());
    // About 333 ms, well past the delay, so the flows resume after the manager has gone. From here
    // on fm points to a destroyed object and only the service's records are read.
    Frames(20);
    EXPECT_EQ(FirebaseManager::f.get(), nullptr);
    EXPECT_EQ(Count("first_scene"), 1);
    EXPECT_EQ(Count("view_menu"), 1);
    EXPECT_EQ(Count("SourceID"), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FirebaseFixture, WithoutASaveRecordStateEventsAreDroppedWithAnError) {
    Destroy(data->gameObject());
    // The destroyed object goes away during a frame, so one is stepped before checking that the
    // shared DATA reference is empty.
    Frames(1);
    ASSERT_EQ(DATA::instance.get(), nullptr);
    Wake();
    fm->Buy_Penguin("Kelpie", 250, "fish", 3);
    fm->UpdateUserProperties();
    Frames(3);
    EXPECT_EQ(Count("first_scene"), 1);  // events without player state still go
    // The single record is "first_scene", so neither the purchase nor the user properties got
    // through without a record to read.
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_TRUE(Logged(errors, "FirebaseManager: no save record yet; buy_penguin is not sent"));
    // Without a record the balance reads as 0 instead of failing.
    EXPECT_EQ(fm->GetCurrencyBalance("fish"), 0);
}

}  // namespace
