/*
 * Types into a name field through queued input events and checks its text, focus and change and
 * end events. The fixture builds the field with a text, a placeholder and a second box to tap
 * elsewhere, and records both events in vectors. A tap on the field has to come before typing,
 * since text that arrives without focus is dropped. Each helper queues its events and then runs
 * the frames that process them.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using engine::Color;

struct InputFieldTest : UiFixture {
    ui::InputField* field = nullptr;
    ui::Text* shown = nullptr;
    ui::Text* placeholder = nullptr;
    std::vector<std::string> changes, ends;
    engine::Ref<ui::InputField> listened;
    InputFieldTest() {
        auto* go = Box("NameField", {270, 600}, {300, 60}, Color::white())->gameObject();
        field = go->AddComponent<ui::InputField>();
        shown = Element("Text", {150, 30}, {300, 60}, &go->transform())->AddComponent<ui::Text>();
        placeholder = Element("Placeholder", {150, 30}, {300, 60}, &go->transform())->AddComponent<ui::Text>();
        placeholder->setText("Enter name...");
        field->setTextComponent(shown);
        field->setPlaceholder(placeholder);
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        listened = engine::Ref<ui::InputField>(field);
        Box("Elsewhere", {270, 200}, {300, 60}, Color::white());
        Frame();
    }
    // The listeners fill this fixture's vectors, which go before the engine (and its field).
    ~InputFieldTest() override {
        // The reference answers null if the field is already gone; otherwise its listeners must go
        // before the vectors they write to.
        if (ui::InputField* f = listened.get()) {
            f->onValueChanged.RemoveAllListeners();
            f->onEndEdit.RemoveAllListeners();
        }
    }
    void Type(const std::string& s) { in.QueueEvent(input::InputEvent::Text(s)); Frame(); }
    void Key(input::KeyCode k) {
        in.QueueEvent(input::InputEvent::KeyDown(k));
        in.QueueEvent(input::InputEvent::KeyUp(k));
        Frame();
        Frame();
    }
};

TEST_F(InputFieldTest, TypingNeedsFocusFromAClick) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(ui::InputField::AnyFocused());
    Tap({270, 600});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(ui::InputField::AnyFocused());
    Type("Pingu");
    Type("!");
    EXPECT_EQ(field->text(), "Pingu!");
    EXPECT_EQ(shown->text(), "Pingu!");
    EXPECT_FALSE(placeholder->enabled());
    Key(input::KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Pingu");
    // One event for each edit, carrying the whole text; the input dropped before the focus left
    // none.
    EXPECT_EQ(changes, (std::vector<std::string>{"Pingu", "Pingu!", "Pingu"}));
}

TEST_F(InputFieldTest, ReturnOrAClickElsewhereEndsTheEdit) {
    Tap({270, 600});
    Type("Ice");
    Key(input::KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ice"}));
    Type("berg");
    EXPECT_EQ(field->text(), "Ice");
    Tap({270, 600});
    Tap({270, 200});
    EXPECT_FALSE(ui::InputField::AnyFocused());
    // The second edit changed nothing, but leaving the field still reports its end.
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, LimitControlCharactersAndMultiByteText) {
    field->setCharacterLimit(5);
    Tap({270, 600});
    // The newline and the tab are dropped first, leaving abcdefgh, which the limit then cuts to
    // five.
    Type("ab\ncd\tefgh");
    EXPECT_EQ(field->text(), "abcde");
    field->setText("");
    Type("\xC3\xA9\xC3\xA9");  // two 2-byte letters
    // Removes a whole letter, both of its bytes; taking one byte would leave broken UTF-8.
    Key(input::KeyCode::Backspace);
    EXPECT_EQ(field->text(), "\xC3\xA9");
    EXPECT_EQ(ui::Utf16Length("\xF0\x9F\x90\xA7x"), 3);  // a penguin emoji is two UTF-16 units
    field->setText("");
    EXPECT_TRUE(placeholder->enabled());
    // A negative limit is refused and the old one kept.
    field->setCharacterLimit(-1);
    EXPECT_EQ(field->characterLimit(), 5);
}

TEST_F(InputFieldTest, AClickOnANonInteractableFieldGivesNoFocus) {
    field->setInteractable(false);
    Tap({270, 600});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, KeyShortcutsAreSwallowedWhileTyping) {
    Tap({270, 600});
    in.QueueEvent(input::InputEvent::KeyDown(input::KeyCode::X));
    // One key press delivers both a key event and its text, so both are queued for the same frame.
    in.QueueEvent(input::InputEvent::Text("x"));
    Frame();
    // The public query hides the key while the field has focus, though the input system itself has
    // it as pressed.
    EXPECT_FALSE(input::Input::GetKeyDown(input::KeyCode::X));
    EXPECT_TRUE(in.keyPressed(input::KeyCode::X));
    EXPECT_EQ(field->text(), "x");
    // X must come up first, or the KeyDown below would not be a new press.
    in.QueueEvent(input::InputEvent::KeyUp(input::KeyCode::X));
    Key(input::KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    in.QueueEvent(input::InputEvent::KeyDown(input::KeyCode::X));
    Frame();
    EXPECT_TRUE(input::Input::GetKeyDown(input::KeyCode::X));
}
