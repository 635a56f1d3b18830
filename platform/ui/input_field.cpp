/*
 * Edits one line of UTF-8 text, with input read once per frame in Update. The focus is not stored
 * in the field: UiSystem holds it, and every focus test asks there. Text changes pass through
 * SetTextWithoutNotify, which cuts to the limit and refreshes the visuals; setText adds the change
 * event on top.
 */
#include "platform/ui/input_field.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace ui {

namespace {

// Byte length of the UTF-8 sequence starting with `lead`.
size_t SeqLen(unsigned char lead) {
    // The lead byte's top bits give the length: 0xC3 gives 2, 0xF0 gives 4. A stray continuation
    // byte counts as 1, so the loops that step by this length still move forward.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Steps back over continuation bytes (10xxxxxx) so a whole code point goes: "é" (C3 A9) loses both
// bytes.
void PopLastCodePoint(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

}  // namespace

int Utf16Length(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        size_t len = SeqLen(static_cast<unsigned char>(s[i]));
        // A four-byte sequence lies above U+FFFF and takes a surrogate pair in UTF-16.
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

bool InputField::AnyFocused() { return focused() != nullptr; }

InputField* InputField::focused() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    UiSystem* ui = e->FindService<UiSystem>();
    return ui ? ui->focusedField() : nullptr;
}

bool InputField::isFocused() const { return focused() == this; }

void InputField::setCharacterLimit(int limit) {
    if (limit < 0) {
        engine::LogError("InputField: negative character limit");
        return;
    }
    characterLimit_ = limit;
    // Cuts the present text to the new limit; onValueChanged stays silent even if characters are
    // lost.
    SetTextWithoutNotify(text_);
}

std::string InputField::Limit(std::string t) const {
    if (characterLimit_ <= 0) return t;
    std::string out;
    int units = 0;
    for (size_t i = 0; i < t.size();) {
        size_t len = SeqLen(static_cast<unsigned char>(t[i]));
        int u = len == 4 ? 2 : 1;
        // Stops before a character that does not fit whole: with limit 3, two four-byte emoji (2 +
        // 2 units) leave one.
        if (units + u > characterLimit_) break;
        units += u;
        out.append(t, i, len);
        i += len;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string t) {
    text_ = Limit(std::move(t));
    Refresh();
}

void InputField::setText(std::string t) {
    std::string before = text_;
    SetTextWithoutNotify(std::move(t));
    // Compared after the cut, so typing into a full field fires nothing.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (Text* t = textComponent_.get()) t->setText(text_);
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    engine::Engine::Current().Service<UiSystem>().SetFocusedField(this);
}

void InputField::DeactivateInputField() {
    // The check keeps a field from clearing another field's focus, for instance when it is
    // disabled.
    if (isFocused()) engine::Engine::Current().Service<UiSystem>().SetFocusedField(nullptr);
}

void InputField::OnFocusLost() { onEndEdit.Invoke(text_); }

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!isFocused()) return;
    input::Input& in = input::Input::Current();
    std::string typed;
    for (char c : in.textThisFrame())
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed.push_back(c);
    std::string next = text_;
    // Backspace acts on the old text first, so characters typed in the same frame survive.
    if (in.keyPressed(input::KeyCode::Backspace)) PopLastCodePoint(next);
    next += typed;
    // Stored before the focus is given up below, so onEndEdit carries this frame's characters.
    if (next != text_) setText(next);
    if (in.keyPressed(input::KeyCode::Return) || in.keyPressed(input::KeyCode::KeypadEnter) ||
        in.keyPressed(input::KeyCode::Escape))
        DeactivateInputField();
}

}  // namespace ui
