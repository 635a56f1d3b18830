// The player's name and profile picture in the menu, and the panel that changes the name.
// A name is at most 10 UTF-16 units; the ban list holds regular expressions (scene setting)
// that refuse a name only when it is not made of ASCII letters, digits and underscores alone.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace ui {
class Button;
class CanvasGroup;
class Image;
class InputField;
class Text;
}  // namespace ui

class PlayerNameManager : public engine::Component {
public:
    static constexpr int kMaxNameLength = 10;  // UTF-16 units
    static constexpr const char* kEmptyText = "Name cannot be empty!";
    static constexpr const char* kBannedText = "Cannot used this name!";
    static constexpr const char* kTooLongText = "Name cannot be more than 10 characters!";

    engine::Ref<ui::CanvasGroup> panelChangeName;
    engine::Ref<ui::Image> pfpPlayer;
    engine::Ref<ui::Text> txtPlayerName;
    engine::Ref<ui::Button> btnChange;   // submit
    engine::Ref<ui::Button> btnClose;    // close the panel
    engine::Ref<ui::InputField> inputFieldChangeName;
    std::vector<std::string> banWords;   // regular-expression patterns (scene setting)

    // Shows the stored name and the equipped skin's icon.
    void Start() override;
    // The same, again: after the record was replaced (a cloud copy taken over).
    void ShowProfile();

    // Fades the name panel in and wires its two buttons (once per click however often opened).
    void ShowPanelChangeName();
    void ClosePanelChangeName();
    // Checks the typed name (empty, banned, too long, in that order) and saves it when it passes.
    void SubmitName();
    bool IsNameValid(const std::string& name) const;

private:
    int changeListener_ = -1, closeListener_ = -1;
};
