/*
 * Lets the player browse hats and glasses for two penguins, keeping the edits in memory until
 * ChooseAccs writes them to PlayerPrefs. curColor decides which indices Hat() and Glass() refer
 * to, so the same stepping code serves both penguins. A step moves the index, refreshes the
 * arrows, shows the item through Accs and rechecks the lock, which in turn decides whether the
 * confirm button is visible. Switching penguin while a lock shows resets the one being left to
 * index 0.
 */
#include "frontend/AccManager.h"

#include <string>

#include "frontend/Accs.h"
#include "frontend/CharDB.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/FirebaseManager.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

}  // namespace

void AccManager::Start() {
    using prefs::PlayerPrefs;
    hiscore = PlayerPrefs::GetInt("bestScore", 0);
    if (txtHiscore) txtHiscore->setText(std::to_string(hiscore));
    curColor = 0;
    curHatR = PlayerPrefs::GetInt("curHatR", 0);
    curGlassR = PlayerPrefs::GetInt("curGlassR", 0);
    curHatB = PlayerPrefs::GetInt("curHatB", 0);
    curGlassB = PlayerPrefs::GetInt("curGlassB", 0);
    // Without a catalogue both maxima keep their initial 0, so the range checks below turn the
    // stored indices into 0 and no next arrow shows.
    if (CharDB* db = CharDB::db.get()) {
        maxHat = static_cast<int32_t>(db->hats.size());
        maxGlass = static_cast<int32_t>(db->glasses.size());
        hStatus = db->hPrice;
    } else {
        engine::LogError("[Wardrobe] No catalogue in this scene; there are no hats or glasses to choose");
    }
    // Stored indices come from outside; one past the catalogue would walk the browsing off its end.
    for (int32_t* choice : {&curHatR, &curHatB})
        if (*choice < 0 || *choice >= maxHat) *choice = 0;
    for (int32_t* choice : {&curGlassR, &curGlassB})
        if (*choice < 0 || *choice >= maxGlass) *choice = 0;
    if (spr) spr->setSprite(btok);
    SetShown(charPrev, false);
    CheckButton();
    ChangeHat();
    ChangeGlass();
    if (FirebaseManager* f = FirebaseManager::f.get()) f->View_Clothes();
}

// The arrows mirror the limits the stepping methods enforce: with maxHat 5, index 4 hides hatNext
// because 4 + 1 < 5 fails, and index 0 hides hatPrev.
void AccManager::CheckButton() {
    int32_t h = Hat(), g = Glass();
    SetShown(hatPrev, h != 0);
    SetShown(glassPrev, g != 0);
    SetShown(hatNext, h + 1 < maxHat);
    SetShown(glassNext, g + 1 < maxGlass);
}

void AccManager::ChangeHat() {
    if (Accs* accs = Accs::instance.get()) accs->ChangeHat(curColor, Hat());
    CheckStatusHat(Hat());
}

void AccManager::ChangeGlass() {
    if (Accs* accs = Accs::instance.get()) accs->ChangeGlass(curColor, Glass());
    CheckStatusGlass(Glass());
}

// The best score has to reach the threshold: at 50, a score of 49 locks the hat and 50 frees it.
// The badge is set before CheckConfirm runs, because that reads the lock from the badge.
void AccManager::CheckStatusHat(int c) {
    // A hat without a threshold in the table is free.
    bool locked = c >= 0 && c < static_cast<int>(hStatus.size()) && hiscore < hStatus[static_cast<size_t>(c)];
    if (locked) {
        SetShown(priceHat, true);
        if (engine::Transform* badge = priceHat ? &priceHat->transform() : nullptr; badge && badge->childCount() > 0)
            if (auto* text = badge->GetChild(0)->gameObject()->GetComponentInChildren<ui::Text>(true))
                text->setText(std::to_string(hStatus[static_cast<size_t>(c)]));
    } else {
        SetShown(priceHat, false);
    }
    CheckConfirm();
}

// The index is not compared with anything, but the confirm button still has to follow the badges.
void AccManager::CheckStatusGlass(int) { CheckConfirm(); }

// The lock is read from the badges on screen, not from the indices, so the hat badge describes the
// hat last passed to CheckStatusHat. A badge under an inactive parent counts as not shown.
bool AccManager::LockShown() const { return IsShown(priceHat) || IsShown(priceGlass); }

void AccManager::CheckConfirm() {
    ui::Image* button = spr.get();
    if (!button) return;
    bool locked = LockShown();
    button->setSprite(locked ? btbuy : btok);
    button->gameObject()->SetActive(!locked);
}

// Hat() returns a reference, so the increment lands in the current penguin's own field. The limit
// is tested first, so a call at the last hat changes nothing.
void AccManager::NextHat() {
    if (Hat() + 1 >= maxHat) return;
    ++Hat();
    CheckButton();
    ChangeHat();
}

void AccManager::PrevHat() {
    if (Hat() <= 0) return;
    --Hat();
    CheckButton();
    ChangeHat();
}

void AccManager::NextGlass() {
    if (Glass() + 1 >= maxGlass) return;
    ++Glass();
    CheckButton();
    ChangeGlass();
}

void AccManager::PrevGlass() {
    if (Glass() <= 0) return;
    --Glass();
    CheckButton();
    ChangeGlass();
}

void AccManager::MoveCamera(engine::Vector3 to) {
    if (render::Camera* cam = render::Camera::main()) cam->transform().setPosition(to);
}

// When LockShown is asked, curColor is already red but the hat badge still describes the blue
// penguin. ChangeHat must therefore stay below that check, or the reset would be decided by the
// wrong penguin's hat.
void AccManager::NextChar() {
    MoveCamera(kCameraRed);
    curColor = 1;
    SetShown(charPrev, true);
    SetShown(charNext, false);
    // The blue penguin was left on a locked item: it goes back to none, on screen as well.
    if (LockShown()) {
        curHatB = 0;
        curGlassB = 0;
        if (Accs* accs = Accs::instance.get()) {
            accs->ChangeHat(0, 0);
            accs->ChangeGlass(0, 0);
        }
    }
    CheckButton();
    ChangeHat();
    ChangeGlass();
}

void AccManager::PrevChar() {
    MoveCamera(kCameraBlue);
    curColor = 0;
    SetShown(charNext, true);
    SetShown(charPrev, false);
    // The badge still belongs to the red penguin here. Its glasses are reset along with the hat,
    // whichever badge is showing.
    if (LockShown()) {
        curHatR = 0;
        curGlassR = 0;
        if (Accs* accs = Accs::instance.get()) {
            accs->ChangeHat(1, 0);
            accs->ChangeGlass(1, 0);
        }
    }
    CheckButton();
    ChangeHat();
    ChangeGlass();
}

void AccManager::ChooseAccs() {
    if (!spr || spr->sprite() != btok || LockShown()) return;
    if (FirebaseManager* f = FirebaseManager::f.get()) f->Change_Clothes();
    using prefs::PlayerPrefs;
    // All four indices are written, whichever penguin is on screen.
    PlayerPrefs::SetInt("curHatB", curHatB);
    PlayerPrefs::SetInt("curHatR", curHatR);
    PlayerPrefs::SetInt("curGlassB", curGlassB);
    PlayerPrefs::SetInt("curGlassR", curGlassR);
    PlayerPrefs::Save();
    engine::SceneManager::LoadScene("Menu");
}
