// The fortune wheel's panel in the menu: a set of skins drawn by rarity and kept in the save
// record, spun on the prize wheel for 20 gems or once a day for free. A skin not yet owned
// becomes owned; an owned one pays fish by its rarity (rarity x 20 + 20).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/SkinSO.h"
#include "frontend/WheelPiece.h"
#include "platform/engine/engine.h"

class DATA;
class Whirlix;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace ui

class WheelOfFortune : public engine::Component {
public:
    static constexpr int kSpinPrice = 20;  // gems
    static constexpr int kTapClip = 9;
    static constexpr int kRewardClip = 12;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr const char* kGemsShort = "Your gems is not enough!";

    engine::Ref<ui::CanvasGroup> panelWheel;
    engine::Ref<Whirlix> whirlix;
    engine::Ref<engine::GameObject> btnMenuFortuneWheel;  // its child "Notif" is the free-spin bubble
    engine::Ref<ui::Button> spinButton;
    engine::Ref<ui::Button> freeSpinButton;
    std::vector<std::shared_ptr<SkinSO>> normalSkins, greatlSkins, rareSkins, epicSkins, legendSkins, mythicSkins;
    std::vector<std::shared_ptr<SkinSO>> currentSkin;  // the set drawn last
    int32_t normalCount = 0, greatCount = 0, rareCount = 0, epicCount = 0, legendCount = 0, mythicCount = 0;
    engine::Ref<ui::CanvasGroup> panelReward;  // children "Skin" and "GroupFish" (with "txtFish")
    engine::Ref<ui::Image> left;               // the won skin's picture
    engine::Ref<ui::Text> txtName;             // the won skin's name
    engine::Ref<engine::GameObject> content;   // the set's list beside the wheel
    // List entry template: children "BodyLeft" (image), "txtName" (text), "CheckList" (owned mark).
    engine::Template prefSkinPengu;
    engine::Ref<ui::Text> txtGem, txtFish;
    bool isSpinning = false;
    float spinTimeElapsed = 0;
    float currentSpeed = 0;
    bool isShow = false;
    std::vector<bool> charStatus;  // owned flags, one per catalogue entry
    int32_t currentOpt = 0;
    int32_t maxChar = 0;
    std::vector<std::shared_ptr<SkinSO>> chars;
    float spinDuration = 0;
    // Layout of the list (our UI has no layout groups): cells per row and cell size, canvas units.
    int32_t listColumns = 5;
    engine::Vector2 listCell{100, 80};

    void Start() override;

    void ShowPanel();
    void CloseRewardPanel();
    void SpinWheel();
    void FreeSpinWheel();

    void InitializeSkinSO();
    void GenerateSkinByRarity(int numb, const std::vector<std::shared_ptr<SkinSO>>& kumpulanSkin,
                              std::vector<std::shared_ptr<SkinSO>>& targetSkin);
    void Init();
    // Gives `skin` as a prize (committed and saved) and shows it on the reward panel.
    engine::Task<> Reward(std::shared_ptr<SkinSO> skin);
    void SyncStatus();
    void RefreshCurrency();
    void EnableDisableSpinButton(bool isEnable);
    void CheckBubbleBtnMenuFortuneWheel();

    // Fish paid for winning an owned skin of `rarity`.
    static int DuplicateFish(int rarity) { return rarity * 20 + 20; }
    // The resource name ("NN_Name") of a skin asset under "SkinSO", found by the catalogue's
    // naming (two-digit id, underscore, name) and checked against the registry; empty when none.
    static std::string AssetNameOf(const std::shared_ptr<SkinSO>& skin);
    // Index of a skin's owned flag (skinID - 1); -1 when the id is not a number.
    static int OwnedIndexOf(const SkinSO& skin);

    // What a spin won, decided and saved the moment its piece is picked.
    struct Prize {
        std::shared_ptr<SkinSO> skin;
        bool valid = false;   // the piece named a skin of the catalogue
        bool newSkin = false; // it became owned; otherwise `fish` were paid for a duplicate
        int fish = 0;
        bool committed = false;  // charge and prize are applied and saved
    };
    // Turns the wheel; `charge` gems (0 for the free spin) and the prize are taken and given
    // together, on disk, when the piece is picked, so leaving mid-spin loses neither.
    void StartSpin(int charge);
    Prize CommitPrize(const WheelPiece& piece, int charge);
    Prize CommitPrize(std::shared_ptr<SkinSO> skin, int charge);
    // Shows `prize` on the reward panel a second later, committing it first if no spin did.
    engine::Task<> ShowReward(Prize prize);

private:
    engine::Task<> StartWheel();
    // The wheel's pieces from the stored set: one per skin the game knows.
    void BuildPieces(Whirlix& wheel, DATA& data);
    void SetEndAction();
    bool Owned(int index) const { return index >= 0 && index < static_cast<int>(charStatus.size()) && charStatus[index]; }
    std::vector<bool> storedTail_;  // stored owned flags past the catalogue, kept on write
    Prize prize_;                   // of the spin running or just ended
};
