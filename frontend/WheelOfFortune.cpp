/*
 * Draws a set of skins by rarity into the save record, lays it out on the prize wheel and pays out
 * what the wheel picks. A press goes through SpinWheel or FreeSpinWheel to StartSpin, which hooks
 * two callbacks on the wheel: the pick commits charge and prize at once, the end of the turn shows
 * the result held in prize_. charStatus, the owned flags in memory, decides between a new skin and
 * a fish payout, so SyncStatus has to run before the first spin. Coroutines and callbacks hold a
 * Ref to the panel and stop when it is gone.
 */
#include "frontend/WheelOfFortune.h"

#include <algorithm>
#include <cstdio>

#include "core/DATA.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "frontend/CanvasManager.h"
#include "frontend/CharDB.h"
#include "frontend/DailyWheelManager.h"
#include "frontend/ShopManager.h"
#include "frontend/Whirlix.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"

using engine::GameObject;
using prefs::PlayerPrefs;

namespace {

void Play(int clip) {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(clip);
}

// Input is switched on at once, so the panel takes presses while it is still fading in.
void FadeIn(ui::CanvasGroup* group, float seconds) {
    if (!group) return;
    ui::DOFade(group, 1, seconds);
    group->setInteractable(true);
    group->setBlocksRaycasts(true);
}

// Input goes off as the fade starts, so a panel that is still half visible no longer takes presses
// or keeps them from what lies behind it.
void FadeOut(ui::CanvasGroup* group, float seconds) {
    if (!group) return;
    ui::DOFade(group, 0, seconds);
    group->setInteractable(false);
    group->setBlocksRaycasts(false);
}

void SetActive(engine::Ref<ui::Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

bool FreeSpinAvailable() { return PlayerPrefs::GetInt(DailyWheelManager::STATUS_FREE_SPIN) == 1; }

}  // namespace

// Builds the name from the number in skinID: "7" with the skin name Cap gives "07_Cap", while a
// longer id such as "123" keeps all its digits.
std::string WheelOfFortune::AssetNameOf(const std::shared_ptr<SkinSO>& skin) {
    if (!skin) return "";
    int id = OwnedIndexOf(*skin) + 1;
    if (id < 0) return "";
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d_", id);
    std::string name = prefix + skin->skinName;
    // The loaded asset must be this very object: the name is what gets stored, and a different
    // skin found under it would later turn up on the wheel instead.
    if (engine::Resources::Load<SkinSO>("SkinSO/" + name) != skin) return "";
    return name;
}

int WheelOfFortune::OwnedIndexOf(const SkinSO& skin) {
    const std::string& id = skin.skinID;
    // The limit of six digits keeps std::stoi within the range of int. "007" gives index 6; an
    // empty id or one with a letter gives -1.
    if (id.empty() || id.size() > 6 || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(id) - 1;
}

void WheelOfFortune::Start() { StartWheel(); }

engine::Task<> WheelOfFortune::StartWheel() {
    engine::Ref<WheelOfFortune> self(this);
    // Without a save record the coroutine ends before the buttons get their listeners, so this
    // panel connects no spin to them.
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("[Wheel] No save record; the fortune wheel stays empty");
        co_return;
    }
    // InitializeSkinSO clears this request flag itself, so later starts keep the stored set until
    // the flag is set again.
    if (PlayerPrefs::GetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL) == 1) InitializeSkinSO();
    if (data->GetMySkins().empty()) InitializeSkinSO();

    // maxChar has to be set before SyncStatus, which loads that many owned flags.
    if (CharDB* db = CharDB::db.get()) {
        maxChar = db->size();
        chars = db->data;
    }
    SyncStatus();

    if (Whirlix* wheel = whirlix.get()) {
        BuildPieces(*wheel, *data);
        // A stored set whose skins are all unknown (an older catalogue) would leave the wheel
        // empty for good: draw a fresh set.
        if (wheel->wheelPieces.empty() && !data->GetMySkins().empty()) {
            engine::LogWarning("[Wheel] None of the stored wheel skins is in the game; drawing a new set");
            InitializeSkinSO();
            BuildPieces(*wheel, *data);
        }
    }

    // The panel may be destroyed during this wait of a fifth of a second, so from here on members
    // are reached through self, after the check.
    co_await engine::Delay(200);
    if (!self) co_return;
    if (Whirlix* wheel = self->whirlix.get())
        if (!wheel->wheelPieces.empty()) wheel->Initialize();
    if (ui::Button* b = self->spinButton.get()) b->onClick.AddListener([self] {
            if (self) self->SpinWheel();
        });
    if (ui::Button* b = self->freeSpinButton.get()) b->onClick.AddListener([self] {
            if (self) self->FreeSpinWheel();
        });
    self->CheckBubbleBtnMenuFortuneWheel();
    self->RefreshCurrency();
}

// Stored names that match no skin are skipped, so the wheel can have fewer pieces than the record
// has entries. A skin stored twice gets two pieces and so twice the weight.
void WheelOfFortune::BuildPieces(Whirlix& wheelRef, DATA& dataRef) {
    Whirlix* wheel = &wheelRef;
    DATA* data = &dataRef;
    wheel->wheelPieces.clear();
    for (const MySkin& mine : data->GetMySkins()) {
        std::shared_ptr<SkinSO> skin = data->GetSkinSOByNameFile(mine.id);
        if (!skin) {
            engine::LogError("[Wheel] The wheel's skin \"" + mine.id + "\" is not in the game; it is left out");
            continue;
        }
        WheelPiece piece;
        piece.skinSO = skin;
        piece.Label = skin->skinName;
        piece.Amount = 1;
        // The factor is the same for each piece, so the odds keep their proportion: chances 0.5
        // and 0.25 become weights 50 and 25, still 2 to 1.
        piece.Chance = skin->chance * 100;
        wheel->wheelPieces.push_back(piece);
    }
}

void WheelOfFortune::SyncStatus() { charStatus = penguin_shop::LoadOwnedFlags(maxChar, &storedTail_); }

void WheelOfFortune::InitializeSkinSO() {
    PlayerPrefs::SetInt(DailyWheelManager::RANDOM_SKIN_ON_FORTUNE_WHEEL, 0);
    PlayerPrefs::Save();
    std::vector<std::shared_ptr<SkinSO>> normal, great, rare, epic, legend, mythic;
    GenerateSkinByRarity(normalCount, normalSkins, normal);
    GenerateSkinByRarity(greatCount, greatlSkins, great);
    GenerateSkinByRarity(rareCount, rareSkins, rare);
    GenerateSkinByRarity(epicCount, epicSkins, epic);
    GenerateSkinByRarity(legendCount, legendSkins, legend);
    GenerateSkinByRarity(mythicCount, mythicSkins, mythic);

    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("[Wheel] No save record; the new skin set is not kept");
        return;
    }
    // The old set is dropped only now, when there is a record to write the new one to. currentSkin
    // keeps every skin drawn, including those the loop below leaves out of the record.
    data->ClearSkin();
    currentSkin.clear();
    for (auto* list : {&normal, &great, &rare, &epic, &legend, &mythic})
        currentSkin.insert(currentSkin.end(), list->begin(), list->end());
    for (const auto& skin : currentSkin) {
        std::string name = AssetNameOf(skin);
        if (name.empty()) {
            engine::LogError("[Wheel] The skin \"" + (skin ? skin->skinName : std::string("?")) +
                             "\" has no asset in \"SkinSO\"; it is left out of the set");
            continue;
        }
        data->AddSkin(MySkin{name});
    }
    data->Save();
}

// Draws at random and tries again on a repeat, until numb skins have been added to targetSkin.
void WheelOfFortune::GenerateSkinByRarity(int numb, const std::vector<std::shared_ptr<SkinSO>>& kumpulanSkin,
                                          std::vector<std::shared_ptr<SkinSO>>& targetSkin) {
    if (numb <= 0) return;
    if (kumpulanSkin.empty()) {
        engine::LogError("[Wheel] No skins to draw " + std::to_string(numb) + " from; that rarity is left out");
        return;
    }
    // Skins of a rarity above 0 come at most once: never ask for more than the list holds.
    bool anyNormal = std::any_of(kumpulanSkin.begin(), kumpulanSkin.end(), [](const auto& s) { return s && s->rarity == 0; });
    // The loop below would never end if asked for more distinct skins than there are. From a list
    // A, A, B with rarities above 0 and numb 3, distinct holds A and B, so numb drops to 2. A skin
    // of rarity 0 may repeat without limit, so a list with one needs no cap.
    if (!anyNormal) {
        std::vector<SkinSO*> distinct;
        for (const auto& s : kumpulanSkin)
            if (s && std::find(targetSkin.begin(), targetSkin.end(), s) == targetSkin.end() &&
                std::find(distinct.begin(), distinct.end(), s.get()) == distinct.end())
                distinct.push_back(s.get());
        if (static_cast<int>(distinct.size()) < numb) {
            engine::LogError("[Wheel] Only " + std::to_string(distinct.size()) + " distinct skins to draw " +
                             std::to_string(numb) + " from; the set gets fewer");
            numb = static_cast<int>(distinct.size());
        }
    }
    int added = 0;
    while (added < numb) {
        const auto& skin = kumpulanSkin[engine::Random::Range(0, static_cast<int>(kumpulanSkin.size()))];
        // An empty slot in the list only costs another draw; it does not count towards numb.
        if (!skin) continue;
        if (skin->rarity != 0 && std::find(targetSkin.begin(), targetSkin.end(), skin) != targetSkin.end()) continue;
        targetSkin.push_back(skin);
        ++added;
    }
}

void WheelOfFortune::ShowPanel() {
    isShow = !isShow;
    Play(kTapClip);
    if (isShow) {
        FadeIn(panelWheel.get(), kFadeSeconds);
        // Hidden at once rather than faded, so a reward left from an earlier spin does not lie
        // over the reopened wheel.
        if (ui::CanvasGroup* reward = panelReward.get()) {
            reward->setAlpha(0);
            reward->setInteractable(false);
            reward->setBlocksRaycasts(false);
        }
        Init();
    } else {
        FadeOut(panelWheel.get(), kFadeSeconds);
    }
    // One of the two spin buttons is shown at a time: the free one while its flag is 1, otherwise
    // the paid one.
    bool free = FreeSpinAvailable();
    SetActive(freeSpinButton, free);
    SetActive(spinButton, !free);
}

void WheelOfFortune::Init() {
    GameObject* list = content.get();
    DATA* data = DATA::instance.get();
    if (!list || !data) return;
    // Goes from the last child to the first, so the indices still to come stay valid even if a
    // child leaves the list at once.
    for (int i = list->transform().childCount() - 1; i >= 0; --i)
        engine::Destroy(list->transform().GetChild(i)->gameObject());
    int k = 0;
    for (const MySkin& mine : data->GetMySkins()) {
        std::shared_ptr<SkinSO> skin = data->GetSkinSOByNameFile(mine.id);
        if (!skin || !prefSkinPengu) continue;
        GameObject* entry = engine::Instantiate(prefSkinPengu, &list->transform());
        if (!entry) continue;
        if (auto* rt = ui::RectTransform::Of(entry)) {
            int columns = std::max(1, listColumns);
            int row = k / columns, col = k % columns;
            // A short last row is centred on its own cells. With 7 skins, 5 columns and cells of
            // 100 x 80, entry 6 is in row 1, column 1 of a row of 2: x = (1 - 0.5) * 100 = 50 and
            // y = -80.
            int inRow = std::min(columns, static_cast<int>(data->GetMySkins().size()) - row * columns);
            rt->setAnchoredPosition({(col - (inRow - 1) / 2.f) * listCell.x, -row * listCell.y});
        }
        // Counts entries built, not skins read, so a skipped skin leaves no hole in the grid.
        ++k;
        engine::Transform& t = entry->transform();
        if (engine::Transform* body = t.Find("BodyLeft"))
            if (auto* img = body->gameObject()->GetComponent<ui::Image>()) img->setSprite(skin->icon);
        if (engine::Transform* name = t.Find("txtName"))
            if (auto* text = name->gameObject()->GetComponent<ui::Text>()) text->setText(skin->skinName);
        if (engine::Transform* check = t.Find("CheckList")) check->gameObject()->SetActive(Owned(OwnedIndexOf(*skin)));
    }
}

// Has to be set for each spin, because the wheel clears its end callback after use. The piece
// passed in is ignored: the prize was settled at the pick and waits in prize_.
void WheelOfFortune::SetEndAction() {
    Whirlix* wheel = whirlix.get();
    if (!wheel) return;
    engine::Ref<WheelOfFortune> self(this);
    wheel->onSpinEndEvent = [self](WheelPiece) {
        if (!self) return;
        self->EnableDisableSpinButton(true);
        // Taken out of prize_ before it is shown: the buttons work again by now, and a new spin
        // during ShowReward's delay would overwrite it.
        Prize won = self->prize_;
        self->prize_ = Prize{};
        self->ShowReward(won);
    };
}

// The caller must have checked that the wheel exists, has pieces and is at rest. On a turning
// wheel Spin returns at once, but prize_ and the callbacks of the running spin would already be
// replaced here.
void WheelOfFortune::StartSpin(int charge) {
    Whirlix* wheel = whirlix.get();
    EnableDisableSpinButton(false);
    SetEndAction();
    engine::Ref<WheelOfFortune> self(this);
    prize_ = Prize{};
    wheel->onSpinPickedEvent = [self, charge](WheelPiece piece) {
        if (self) self->prize_ = self->CommitPrize(piece, charge);
    };
    // Spin runs the picked callback before it returns, so the callbacks must be in place first,
    // and the gem count read below already has the charge taken off.
    wheel->Spin();
    // The charge shows at the press; the prize waits for the wheel to stop.
    DATA* data = DATA::instance.get();
    if (txtGem && data) txtGem->setText(std::to_string(data->GetGem()));
    CheckBubbleBtnMenuFortuneWheel();
}

WheelOfFortune::Prize WheelOfFortune::CommitPrize(const WheelPiece& piece, int charge) {
    DATA* data = DATA::instance.get();
    return CommitPrize(data ? data->GetSkinSOByName(piece.Label) : nullptr, charge);
}

WheelOfFortune::Prize WheelOfFortune::CommitPrize(std::shared_ptr<SkinSO> skin, int charge) {
    Prize p;
    p.skin = std::move(skin);
    // Set even when there is no save record, so ShowReward does not try to commit the same prize
    // again.
    p.committed = true;
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("[Wheel] No save record; the spin takes and gives nothing");
        return p;
    }
    int index = p.skin ? OwnedIndexOf(*p.skin) : -1;
    // Guards the indexing of charStatus below; an id that is not a number arrives here as -1.
    p.valid = index >= 0 && index < static_cast<int>(charStatus.size());
    if (!p.skin) engine::LogError("[Wheel] The landed piece names no skin; no reward");
    else if (!p.valid) engine::LogError("[Wheel] The skin \"" + p.skin->skinName + "\" is not in the catalogue; no reward");
    data->KurangiGem(charge);
    // Gems and fish live in the save record, the owned flags in the prefs. A free spin that wins a
    // new skin changes only the flags, so the record is not written then.
    bool recordChanged = charge != 0;
    if (p.valid) {
        if (charStatus[index]) {
            // Rarity 0 pays 20 fish, rarity 3 pays 3 * 20 + 20 = 80.
            p.fish = DuplicateFish(p.skin->rarity);
            data->TambahFish(p.fish);
            recordChanged = true;
        } else {
            p.newSkin = true;
            // Changed in memory first, since this list is what gets stored; a later win of the
            // same skin then counts as a duplicate.
            charStatus[index] = true;
            engine::LogInfo("charStatus : True");
            penguin_shop::StoreOwnedFlags(charStatus, storedTail_);
            PlayerPrefs::Save();
        }
    }
    if (recordChanged) data->Save();
    return p;
}

void WheelOfFortune::SpinWheel() {
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("[Wheel] No save record; no spin");
        return;
    }
    // A balance of exactly 20 is enough. This comes before the wheel check, so a player short of
    // gems gets the notice even while the wheel turns.
    if (data->GetGem() < kSpinPrice) {
        if (Notice* n = Notice::Instance.get()) n->Show("Notice!", kGemsShort, false, "");
        else engine::LogError("[Wheel] No notice box to say: " + std::string(kGemsShort));
        return;
    }
    Whirlix* wheel = whirlix.get();
    if (!wheel || wheel->wheelPieces.empty() || wheel->IsSpinning()) {
        // Nothing to spin: take nothing.
        engine::LogWarning("[Wheel] The wheel has no pieces or is turning; no spin");
        return;
    }
    StartSpin(kSpinPrice);
}

void WheelOfFortune::FreeSpinWheel() {
    Whirlix* wheel = whirlix.get();
    if (!wheel || wheel->wheelPieces.empty() || wheel->IsSpinning()) {
        // The free spin stays for when the wheel can turn.
        engine::LogWarning("[Wheel] The wheel has no pieces or is turning; no spin");
        return;
    }
    // The flag goes to 0 before StartSpin, which reads it again to hide the bubble on the menu
    // button.
    PlayerPrefs::SetInt(DailyWheelManager::STATUS_FREE_SPIN, 0);
    PlayerPrefs::Save();
    SetActive(freeSpinButton, false);
    SetActive(spinButton, true);
    StartSpin(0);
}

// The prize goes in with committed still false, which makes ShowReward commit it at no charge.
engine::Task<> WheelOfFortune::Reward(std::shared_ptr<SkinSO> skin) {
    Prize prize;
    prize.skin = std::move(skin);
    return ShowReward(prize);
}

// Takes the prize by value because the coroutine goes on after the callback that started it has
// returned.
engine::Task<> WheelOfFortune::ShowReward(Prize prize) {
    engine::Ref<WheelOfFortune> self(this);
    co_await engine::Delay(1000);
    if (!self) co_return;
    // A spin committed its prize when the piece was picked; a reward given any other way is
    // committed now.
    if (!prize.committed) prize = self->CommitPrize(prize.skin, 0);
    if (!prize.valid) co_return;
    std::shared_ptr<SkinSO> skin = prize.skin;
    FadeIn(self->panelReward.get(), kFadeSeconds);
    engine::Transform* reward = self->panelReward ? &self->panelReward->transform() : nullptr;
    auto show = [reward](const char* name, bool on) {
        if (engine::Transform* t = reward ? reward->Find(name) : nullptr) t->gameObject()->SetActive(on);
    };
    // Relies on newSkin as fixed at the commit: charStatus is true by now for a new skin and a
    // duplicate alike.
    if (!prize.newSkin) {
        Play(kRewardClip);
        if (self->txtName) self->txtName->gameObject()->SetActive(false);
        show("Skin", false);
        show("GroupFish", true);
        if (engine::Transform* t = reward ? reward->Find("GroupFish/txtFish") : nullptr)
            if (auto* text = t->gameObject()->GetComponent<ui::Text>()) text->setText("+" + std::to_string(prize.fish));
    } else {
        if (self->txtName) {
            self->txtName->gameObject()->SetActive(true);
            self->txtName->setText(skin->skinName);
        }
        show("Skin", true);
        show("GroupFish", false);
        Play(kRewardClip);
        if (self->left) self->left->setSprite(skin->icon);
    }
    self->RefreshCurrency();
}

// The list is rebuilt so that a skin just won gets its check mark.
void WheelOfFortune::CloseRewardPanel() {
    FadeOut(panelReward.get(), kFadeSeconds);
    Init();
    EnableDisableSpinButton(true);
}

void WheelOfFortune::RefreshCurrency() {
    DATA* data = DATA::instance.get();
    if (!data) return;
    if (txtGem) txtGem->setText(std::to_string(data->GetGem()));
    if (txtFish) txtFish->setText(std::to_string(data->GetFish()));
    // The menu under the wheel shows the same balances.
    if (CanvasManager* menu = CanvasManager::instance.get()) menu->InitUICurrency();
}

void WheelOfFortune::CheckBubbleBtnMenuFortuneWheel() {
    GameObject* button = btnMenuFortuneWheel.get();
    if (!button) return;
    if (engine::Transform* notif = button->transform().Find("Notif")) notif->gameObject()->SetActive(FreeSpinAvailable());
}

// Switches both buttons, as FreeSpinWheel swaps which one is shown just before its spin starts.
void WheelOfFortune::EnableDisableSpinButton(bool isEnable) {
    if (spinButton) spinButton->setInteractable(isEnable);
    if (freeSpinButton) freeSpinButton->setInteractable(isEnable);
}
