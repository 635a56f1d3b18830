/*
 * Runs the menu's online part: it opens the lobby panel or, when the online time is used up, the
 * advert panel, starts, joins and closes lobbies, and restores the two-player look after a return
 * to the menu. Button handlers set in Awake start these flows, while Update refreshes the time
 * text about once a second and checks the link at a longer-running timer of its own. The roster's
 * `onLobbyActiveted` and the lobby's `joinLobby` together mean that a room is live, and automatic
 * repairs depend on both. Adverts add to the time budget, and one watched inside a room ends in a
 * relay reconnection.
 */
#include "lobby/LobbyUI.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>

#include "coop/PenguinMultiplayerManager.h"
#include "core/DATA.h"
#include "core/DeveloperBuild.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Loader.h"
#include "core/MainThreadRunned.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "lobby/LobbyManager.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "lobby/room_code_entry.h"
#include "platform/input/input.h"
#include "platform/net/network_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"
#include "services/Ads.h"
#include "services/FirebaseManager.h"

using prefs::SecurePrefs;

engine::Instance<LobbyUI> LobbyUI::Instance;

namespace {

constexpr float kFadeSeconds = 0.2f;

void Tap() {
    if (Sfx* sfx = Sfx::sfx.get()) sfx->PlayClip(9);
}

// The online time budget in seconds.
float BudgetLeft() { return SecurePrefs::GetFloat("mpTimeLeft"); }

// The advert manager's answer wins when there is one; the stored budget is consulted only without
// it, and exactly 0 seconds counts as used up.
bool HaveTimeLeft() {
    if (Ads* ads = Ads::ads.get()) return ads->HaveMP();
    return BudgetLeft() > 0;
}

// A clock set on the advert manager replaces the system clock, so the stamps written here follow
// the same time source as the manager.
Ads::Clock::time_point Now() {
    Ads* ads = Ads::ads.get();
    return ads && ads->clock ? ads->clock() : Ads::Clock::now();
}

// Local time as ISO 8601 with seven fractional digits and the local offset
// ("2026-12-29T19:10:00.0000000+01:00").
std::string IsoLocalText(Ads::Clock::time_point t) {
    std::time_t secs = Ads::Clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    // Keeps only the part of the time below one second, in nanoseconds; dividing by 100 when
    // printing gives the seven digits, so 123456789 becomes 1234567. The remainder is negative for
    // times before 1970, hence the correction: -250000000 becomes 750000000.
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count() % 1000000000LL;
    if (ticks < 0) ticks += 1000000000LL;
    // The offset is in seconds east of UTC. The sign is split off first so that hours and minutes
    // are both printed as positive numbers: -12600 gives '-', 12600 / 3600 = 3 and 1800 / 60 = 30,
    // so "-03:30".
    long offset = local.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    offset = std::labs(offset);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long long>(ticks / 100), sign, offset / 3600, (offset % 3600) / 60);
    return buf;
}

// Which part of the network link is broken; empty when it is sound.
std::string BrokenLink(bool& broken) {
    // Set before the checks so that an early return reports a break without further work. The
    // checks build on one another, from the manager's existence to the finished connection, and
    // the first that fails names the cause.
    broken = true;
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (!nm) return "NetworkManager is null";
    if (!nm->IsListening()) return "NetworkManager not listening";
    if (!nm->IsConnectedClient()) return "client not connected";
    broken = false;
    return {};
}

}  // namespace

std::string LobbyUI::TimeRemainingText(float seconds) {
    // NaN, infinity and negative values are turned into 0 before the cast, which would be
    // undefined for them or give a negative clock. Fractions are cut off: 125.9 becomes 125 and
    // reads "02:05".
    long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", (total / 60) % 60, total % 60);
    return std::string("Time Remaining ") + buf;
}

// Prefers the version held by the live lobby object, so the title shows the value that object
// carries; the constant serves when there is none.
std::string LobbyUI::AppVersion() {
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) return lobby->applicationVersion;
    return PenguinMultiplayerLobby::kAppVersion;
}

// ---------------------------------------------------------------- lifecycle

void LobbyUI::Awake() {
    Instance = this;
    engine::Ref<LobbyUI> self(this);
    if (openLobbyButton) openLobbyButton->onClick.AddListener([self] {
        Tap();
        if (self) self->DecidedMultiOrAds();
    });
    // CloseLobby calls into the roster, the lobby and the network manager, so `self` is tested
    // again before the panel is touched.
    if (backButton) backButton->onClick.AddListener([self] {
        if (!self) return;
        self->CloseLobby();
        if (self) self->ShowUI(false);
    });
    if (createLobby) createLobby->onClick.AddListener([] {
        PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
        if (!lobby) {
            engine::LogError("[LobbyUI] No lobby service to create a lobby with");
            return;
        }
        // The number only varies the name and may repeat; players join by room code, not by this
        // name.
        lobby->CreateLobby("NameLobby" + std::to_string(engine::Random::Range(0, 100000)), true);
    });
    if (joinLobby) joinLobby->onClick.AddListener([self] {
        Tap();
        if (self) self->JoinLobby();
    });
}

void LobbyUI::Start() {
    // Only an empty name is filled in, and it is saved at once so that the next start finds it and
    // does not draw another.
    if (DATA* data = DATA::instance.get(); data && data->GetPlayerName().empty()) {
        data->SetName("Player" + std::to_string(engine::Random::Range(1000, 9999)));
        data->Save();
    }
    // The time scale is global to the engine, so a value left behind by another scene would carry
    // over into the menu.
    engine::Time::setTimeScale(1);
    // The menu starts from solo mode. The branch below that restores a live room sets `playerType`
    // back to multiplayer, so it has to come after this.
    if (GameMode* mode = GameMode::gameMode()) {
        mode->gameType = GameMode::GameType::endless;
        mode->playerType = GameMode::PlayerType::single;
    }

    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (roster && roster->onLobbyActiveted && !(lobby && lobby->joinLobby)) {
        // The lobby ended while the player was away: nothing to show or repair.
        engine::LogInfo("[LobbyUI] Lobby was active but it has ended - back to the solo look");
        roster->onLobbyActiveted = false;
        SingleOrMultiPenguin(false);
    } else if (roster && roster->onLobbyActiveted) {
        // Getting here means that `lobby` and `joinLobby` are both set, because the branch above
        // takes the other cases in which the flag is on. The room code is read further down
        // without a test on that ground, so keep the two conditions in step.
        bool broken = false;
        std::string cause = BrokenLink(broken);
        if (broken) {
            engine::LogWarning("[LobbyUI] Lobby was active but " + cause + " - needs reconnect");
            if (lobby && lobby->joinLobby) {
                engine::LogInfo("[LobbyUI] Auto-reconnecting to lobby after disconnect...");
                lobby->ReconnectRelay();
            }
        }
        ShowUI(false);
        SingleOrMultiPenguin(true);
        if (GameMode* mode = GameMode::gameMode()) mode->playerType = GameMode::PlayerType::multiplayer;
        // The code group is hidden, yet its text and QR image are filled in now, so they already
        // match this room if the group is shown later.
        if (LobbyManager* room = LobbyManager::Instance.get()) {
            room->UIRoom(false);
            if (room->txtCodeRoom) room->txtCodeRoom->setText(lobby->joinLobby->lobbyCode);
            room->EncodeTextToQr(lobby->joinLobby->lobbyCode);
        }
    } else {
        // The menu opens in its solo look.
        SingleOrMultiPenguin(false);
    }

    if (lobby) {
        engine::Ref<LobbyUI> self(this);
        // The source is remembered so that OnDestroy removes the listener from the very object
        // that issued the id.
        joinFailedSource_ = lobby;
        joinFailedListener_ = lobby->OnJoinFailed.Add([self] { if (self) self->OnJoinFailedHandler(); });
    }
}

void LobbyUI::OnDestroy() {
    if (PenguinMultiplayerLobby* lobby = joinFailedSource_.get()) lobby->OnJoinFailed.Remove(joinFailedListener_);
    joinFailedSource_.reset();
    if (Instance == this) Instance = nullptr;
}

void LobbyUI::Update() {
    // The fraction of a second is carried over: 0.7 + 0.5 gives 1.2, one check and 0.2 kept. A
    // long frame of 3.4 seconds still makes a single check, since the text needs only the latest
    // value.
    elapsed += engine::Time::deltaTime();
    if (elapsed >= 1) {
        elapsed = std::fmod(elapsed, 1.0f);
        CheckTextAds();
    }
    reconnectCheckTimer += engine::Time::deltaTime();
    if (reconnectCheckTimer >= RECONNECT_CHECK_INTERVAL) {
        reconnectCheckTimer = 0;
        CheckAndAttemptReconnection();
    }

    // Anything that must run in player builds has to stand above this return.
    if (!kDeveloperBuild) return;  // the test keys below are for developers only
    using input::Input;
    using input::KeyCode;
    if (Input::GetKeyDown(KeyCode::M) && panelAdsLobby) panelAdsLobby->SetActive(false);
    if (Input::GetKeyDown(KeyCode::Space))
        if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) engine::SceneManager::LoadScene(scene->name());
    if (Input::GetKeyDown(KeyCode::G))
        if (DATA* data = DATA::instance.get()) {
            data->TambahGem(100);
            data->Save();
        }
}

// ---------------------------------------------------------------- looks

void LobbyUI::ShowUI(bool isShow) {
    ui::CanvasGroup* panel = lobbyPanel.get();
    if (!panel) return;
    // Only the look fades. Touch input switches at once, so a panel on its way out cannot be
    // pressed during the fade.
    ui::DOFade(panel, isShow ? 1.0f : 0.0f, kFadeSeconds);
    panel->setInteractable(isShow);
    panel->setBlocksRaycasts(isShow);
}

// The argument reads the opposite way to its name: true shows the two-player objects and hides the
// lobby button, false gives the solo look. Callers here pass false to return to solo.
void LobbyUI::SingleOrMultiPenguin(bool isSingle) {
    if (openLobbyButton) openLobbyButton->gameObject()->SetActive(!isSingle);
    if (singlePlayerPenguin) singlePlayerPenguin->SetActive(!isSingle);
    if (GameControl* control = GameControl::inst.get())
        if (engine::GameObject* start = control->gameStart.get())
            if (engine::Transform* playTwo = start->transform().Find("PlayTwo")) playTwo->gameObject()->SetActive(!isSingle);
    if (multiPlayerPenguin) multiPlayerPenguin->SetActive(isSingle);
    if (onlobbyActivated) onlobbyActivated->SetActive(isSingle);
    // The title is found by its path in the scene. If an object on that path is renamed, the
    // lookup yields nothing and the text silently keeps its scene value.
    if (isSingle && onlobbyActivated)
        if (engine::Transform* title = onlobbyActivated->transform().Find("GroupCodeAndShareButton/Text"))
            if (auto* text = title->gameObject()->GetComponent<ui::Text>())
                text->setText("Multiplayer (v" + AppVersion() + ")");
}

void LobbyUI::DecidedMultiOrAds() {
    if (HaveTimeLeft()) {
        ShowUI(true);
        return;
    }
    // Cleared before the advert panel opens, so that an advert watched earlier does not count for
    // this visit.
    adWatched = false;
    if (panelAdsLobby) panelAdsLobby->SetActive(true);
}

void LobbyUI::ShowJoinUI() { Tap(); }

void LobbyUI::ClosePanelYourTimeOut() { Loader::Load(Loader::Scene::Menu); }

// ---------------------------------------------------------------- adverts

void LobbyUI::RemoveAds(bool onLobby) {
    // `onLobby` is true when the advert opens the lobby panel and false when it is watched from
    // inside a running room, as with the button set up in CheckTextAds. With false, the lobby is
    // marked as busy with an advert and its data stored before the advert is shown.
    Ads* ads = Ads::ads.get();
    if (!ads) {
        engine::LogError("[LobbyUI] No advert manager to grant online time");
        return;
    }
    // Asked once and kept, so that the placement name, the kind of advert and the minutes granted
    // agree even if an advert becomes ready in between.
    bool ready = ads->CheckRewardReady();
    if (!ready) engine::LogInfo("Rewarded ad not ready - showing interstitial ad and granting 3 minutes");
    Tap();
    ads->SetAdPlacement(ready ? "multiplayer_unlock" : "multiplayer_unlock_fallback");
    if (!onLobby)
        if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) {
            lobby->isWatchAdsNow = true;
            lobby->StoreLobbyInfo();
        }

    engine::Ref<LobbyUI> self(this);
    if (ready) {
        // However the advert ends, repairs are no longer held back for it.
        auto closed = [onLobby] {
            if (onLobby) return;
            if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) lobby->isWatchAdsNow = false;
        };
        // The reward is passed on to the main thread, where the screen may be touched. The screen
        // can be destroyed before either step runs, so both look it up again through the Ref.
        ads->ShowRewardedAd([self, onLobby] {
            LobbyUI* screen = self.get();
            if (!screen) return;
            MainThreadRunned::RunOnMainThread(screen, [self, onLobby] {
                LobbyUI* s = self.get();
                if (!s) return;
                // The grant comes before HandleRewardedAds, which refreshes the time display and,
                // inside a room, reconnects; with the old budget it would still show the player as
                // out of time.
                if (Ads* a = Ads::ads.get()) a->GrantLimitedMultiplayerTime(kRewardedGrantMinutes);
                s->adWatched = true;
                if (FirebaseManager* f = FirebaseManager::f.get())
                    f->LogEarnVirtualCurrency("multiplayer_time", kRewardedGrantMinutes * 60, "rewarded_ad_multiplayer_unlock");
                s->HandleRewardedAds(onLobby);
            });
        }, closed);
        return;
    }
    // The fallback does not wait for the interstitial to end: time is granted straight after the
    // call. With no close callback on this path, HandleRewardedAds is what clears `isWatchAdsNow`.
    ads->ShowInter();
    ads->GrantLimitedMultiplayerTime(kFallbackGrantMinutes);
    adWatched = true;
    if (FirebaseManager* f = FirebaseManager::f.get())
        f->LogEarnVirtualCurrency("multiplayer_time", kFallbackGrantMinutes * 60, "interstitial_ad_multiplayer_unlock");
    HandleRewardedAds(onLobby);
}

void LobbyUI::HandleRewardedAds(bool isLobby) {
    Notice* notice = Notice::Instance.get();
    if (!adWatched) {
        if (notice) notice->Show("Notice!", "Please watch the entire ad to continue.", false, "");
        return;
    }
    try {
        // CheckTextAds parses this stamp later and replaces it if it cannot be read.
        SecurePrefs::SetString("nAt", Ads::LocalDateTimeText(Now()));
        SecurePrefs::Save();
        if (FirebaseManager* f = FirebaseManager::f.get()) f->Play_Multi_With_Ads();
        if (isLobby) {
            if (panelAdsLobby) panelAdsLobby->SetActive(false);
            ShowUI(true);
        } else {
            // Refreshes now instead of at the next one-second check, so the new time appears and
            // the watch button goes away immediately.
            CheckTextAds();
            if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) {
                lobby->ReconnectRelay();
                lobby->isWatchAdsNow = false;
            }
        }
    } catch (const std::exception& e) {
        engine::LogError(std::string("[LobbyUI] Reward processing failed: ") + e.what());
        if (notice) notice->Show("Error", "There was an error processing your reward. Please try again.", false, "");
    }
}

void LobbyUI::CheckTextAds() {
    if (!HaveTimeLeft()) {
        if (textTimeRemainingOnLobbyActivated)
            textTimeRemainingOnLobbyActivated->setText("You are running out of time! Please watch ads to continue");
        if (ui::Button* watch = watchAdsLobby.get()) {
            watch->gameObject()->SetActive(true);
            // Runs again with each check while the time is used up. Without the clearing, ten
            // seconds would leave ten listeners and one tap would start ten adverts.
            watch->onClick.RemoveAllListeners();
            engine::Ref<LobbyUI> self(this);
            watch->onClick.AddListener([self] { if (self) self->RemoveAds(false); });
        }
        return;
    }
    // A missing stamp reads as the present moment. Only text that does not parse is overwritten,
    // so a good stamp survives these repeated checks. The time displayed comes from the budget,
    // not from this stamp.
    std::string stored = SecurePrefs::GetString("nAt", IsoLocalText(Now()));
    if (!Ads::ParseDateTime(stored)) {
        SecurePrefs::SetString("nAt", IsoLocalText(Now()));
        SecurePrefs::Save();
    }
    std::string text = TimeRemainingText(BudgetLeft());
    if (textTimeRemaining) textTimeRemaining->setText(text);
    if (textTimeRemainingOnLobbyActivated) textTimeRemainingOnLobbyActivated->setText(text);
    if (watchAdsLobby) watchAdsLobby->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- lobby

void LobbyUI::CheckAndAttemptReconnection() {
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!roster || !roster->onLobbyActiveted || !lobby || !lobby->joinLobby) return;
    // A relay change under way takes the link down on purpose, and a lobby being made, joined or
    // left has nothing to repair yet.
    using Phase = PenguinMultiplayerLobby::LobbyPhase;
    if (lobby->isRefreshingRelay || lobby->isSwitchingRelay || lobby->isRecreatingLobby) return;
    if (lobby->phase != Phase::Hosting && lobby->phase != Phase::Joined && lobby->phase != Phase::Reconnecting) return;
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    // The branches that log fall through to the reconnection below, while a handshake in progress
    // and a working connection return. A link that stays down is therefore tried again at later
    // checks, as long as the guards above let it through.
    if (!nm) engine::LogWarning("[LobbyUI] Continuous check: NetworkManager is null - needs reconnect");
    else if (!nm->IsListening()) engine::LogWarning("[LobbyUI] Continuous check: NetworkManager not listening - needs reconnect");
    // A join still in its handshake is left alone: a reconnection would throw away a connection
    // about to be made (and the new client id would find no roster record).
    else if (nm->IsConnecting()) return;
    else if (!nm->IsConnectedClient()) engine::LogWarning("[LobbyUI] Continuous check: Client not connected - needs reconnect");
    else return;
    engine::LogInfo("[LobbyUI] Attempting automatic reconnection...");
    lobby->ReconnectRelay();
}

void LobbyUI::JoinLobby() {
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby) {
        engine::LogError("[LobbyUI] No lobby service to join a lobby with");
        return;
    }
    // A missing input field counts as empty text. No value back means the code was refused, and
    // nothing is sent.
    std::optional<std::string> code =
        AcceptRoomCode(joinCodeInputField ? joinCodeInputField->text() : std::string(), kTypedCodeRefused);
    if (!code) return;
    // Writes the accepted form back, so the field shows exactly the code that is used to join.
    if (joinCodeInputField) joinCodeInputField->setText(*code);
    lobby->JoinLobbyWithCode(*code);
}

void LobbyUI::CloseLobby() {
    Tap();
    engine::LogInfo("[LobbyUI] User closing lobby - cleaning up state");
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
        // Cleared first: CheckAndAttemptReconnection stops at this flag, so the shutdown below is
        // not mistaken for a lost link and repaired. The roster's callbacks are dropped before the
        // shutdown for a similar reason.
        roster->onLobbyActiveted = false;
        roster->UnsubscribeCallback();
        // A guest's copy of the roster is the server's to write; the shutdown empties it.
        if (!nm || !nm->IsListening() || nm->IsServer()) roster->penguinDataNetworkList.Clear();
        roster->penguinSpawners.clear();
    }
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) {
        // A host removes the lobby for everyone, whereas a guest only leaves it and stops
        // listening for its changes. The network is shut down after this, because the roster test
        // above needs the server role as it was during play.
        if (lobby->IsLobbyHost()) {
            lobby->DeleteLobby();
        } else {
            lobby->LeaveLobby();
            lobby->UnsubcribeOnLobbyChanged();
        }
    }
    if (nm) nm->Shutdown();
    SingleOrMultiPenguin(false);
    engine::LogInfo("[LobbyUI] Lobby closed successfully - reconnection stopped");
}

// Undoes what a join attempt may have set up: the panel is back for another code, the mode is solo
// again, and the cleared flag keeps the periodic check from trying to repair a room that was never
// entered.
void LobbyUI::OnJoinFailedHandler() {
    engine::LogInfo("[LobbyUI] Join failed - resetting UI state");
    ShowUI(true);
    SingleOrMultiPenguin(false);
    if (GameMode* mode = GameMode::gameMode()) mode->playerType = GameMode::PlayerType::single;
    if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) roster->onLobbyActiveted = false;
}
