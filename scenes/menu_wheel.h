// The menu's fortune wheel: its own canvas over the menu (under the notice box) with the wheel
// panel "WheelPanel" (the prize wheel, the balances, the paid and free spin buttons
// "SpinButton" / "FreeSpinButton", the set's list "SetList", "WheelCloseButton"), the reward
// panel "RewardPanel" (close "RewardPanel/CloseRewardButton"), the WheelOfFortune on "WheelOfFortune"
// and the daily check on "DailyWheelManager". `menuButton` opens and closes the panel; its child
// "Notif" is the free-spin bubble.
#pragma once

class WheelOfFortune;
namespace ui {
class Button;
}

namespace scenes {

// Builds the wheel into the scene being built; registers the wheel's art when missing.
WheelOfFortune* BuildWheelPanel(ui::Button* menuButton);

}  // namespace scenes
