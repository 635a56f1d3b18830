// InputField: a one-line text entry. A click focuses it; while focused it takes the frame's
// typed text from input (control characters dropped), Backspace removes the last character,
// Return or Escape ends the edit. It shows its text in textComponent and its placeholder
// while empty. While a field has focus, input's key queries (GetKeyDown, axes, buttons)
// answer false, so the game's key shortcuts do not fire while the player types.
#pragma once
#include <string>

#include "platform/engine/ref.h"
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace ui {

class InputField : public Selectable, public IPointerClickHandler {
public:
    // Fired with the new text after every change (typing or setText).
    Event<std::string> onValueChanged;
    // Fired with the text when the field loses focus.
    Event<std::string> onEndEdit;

    // True when a field of the current engine has focus.
    static bool AnyFocused();
    // The focused field of the current engine, or null.
    static InputField* focused();

    const std::string& text() const { return text_; }
    // Replaces the text (cut to characterLimit); onValueChanged fires when it changed.
    void setText(std::string t);
    void SetTextWithoutNotify(std::string t);
    // Longest text in UTF-16 units; 0 = no limit.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* t) { textComponent_ = t; Refresh(); }
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* g) { placeholder_ = g; Refresh(); }

    bool isFocused() const;
    // Gives the field focus / ends the edit (onEndEdit fires).
    void ActivateInputField();
    void DeactivateInputField();
    // Called by the UI system when focus moves away; ends the edit.
    void OnFocusLost();

    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void Refresh();
    std::string Limit(std::string t) const;
    std::string text_;
    int characterLimit_ = 0;
    engine::Ref<Text> textComponent_;
    engine::Ref<Graphic> placeholder_;
};

// UTF-16 length of a UTF-8 text (the unit characterLimit counts in).
int Utf16Length(const std::string& utf8);

}  // namespace ui
