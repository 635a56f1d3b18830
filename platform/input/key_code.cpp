/*
 * Translates between key names and KeyCode values in both directions. Letters and digits are
 * computed from their place in the enum, while the other keys come from a table that both
 * functions scan. A second table of aliases is used only when reading names, so a name may come
 * back in a different spelling after a round trip.
 */
#include "platform/input/key_code.h"

#include <array>
#include <cctype>
#include <utility>

namespace input {

namespace {

// One table row. The view points at a string literal, so it stays valid for the whole run.
struct NamedKey {
    std::string_view name;
    KeyCode key;
};

// Named keys other than letters and digits, in SDL's lowercased spelling.
constexpr std::array kNamedKeys{
    NamedKey{"space", KeyCode::Space},         NamedKey{"return", KeyCode::Return},
    NamedKey{"escape", KeyCode::Escape},       NamedKey{"backspace", KeyCode::Backspace},
    NamedKey{"tab", KeyCode::Tab},             NamedKey{"delete", KeyCode::Delete},
    NamedKey{"insert", KeyCode::Insert},       NamedKey{"home", KeyCode::Home},
    NamedKey{"end", KeyCode::End},             NamedKey{"pageup", KeyCode::PageUp},
    NamedKey{"pagedown", KeyCode::PageDown},   NamedKey{"up", KeyCode::UpArrow},
    NamedKey{"down", KeyCode::DownArrow},      NamedKey{"left", KeyCode::LeftArrow},
    NamedKey{"right", KeyCode::RightArrow},    NamedKey{"left shift", KeyCode::LeftShift},
    NamedKey{"right shift", KeyCode::RightShift}, NamedKey{"left ctrl", KeyCode::LeftControl},
    NamedKey{"right ctrl", KeyCode::RightControl}, NamedKey{"left alt", KeyCode::LeftAlt},
    NamedKey{"right alt", KeyCode::RightAlt},  NamedKey{"f1", KeyCode::F1},
    NamedKey{"f2", KeyCode::F2},               NamedKey{"f3", KeyCode::F3},
    NamedKey{"f4", KeyCode::F4},               NamedKey{"f5", KeyCode::F5},
    NamedKey{"f6", KeyCode::F6},               NamedKey{"f7", KeyCode::F7},
    NamedKey{"f8", KeyCode::F8},               NamedKey{"f9", KeyCode::F9},
    NamedKey{"f10", KeyCode::F10},             NamedKey{"f11", KeyCode::F11},
    NamedKey{"f12", KeyCode::F12},             NamedKey{"-", KeyCode::Minus},
    NamedKey{"=", KeyCode::Equals},            NamedKey{",", KeyCode::Comma},
    NamedKey{".", KeyCode::Period},            NamedKey{"/", KeyCode::Slash},
    NamedKey{"keypad enter", KeyCode::KeypadEnter},
};

// Spellings people type in scripts that SDL itself does not produce.
constexpr std::array kAliases{
    NamedKey{"enter", KeyCode::Return},      NamedKey{"esc", KeyCode::Escape},
    NamedKey{"shift", KeyCode::LeftShift},   NamedKey{"ctrl", KeyCode::LeftControl},
    NamedKey{"alt", KeyCode::LeftAlt},       NamedKey{"uparrow", KeyCode::UpArrow},
    NamedKey{"downarrow", KeyCode::DownArrow}, NamedKey{"leftarrow", KeyCode::LeftArrow},
    NamedKey{"rightarrow", KeyCode::RightArrow}, NamedKey{"leftshift", KeyCode::LeftShift},
    NamedKey{"rightshift", KeyCode::RightShift},
};

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string low;
    low.reserve(name.size());
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold for non-ASCII bytes.
    for (char c : name) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (low.size() == 1) {
        char c = low[0];
        // Relies on A to Z being consecutive in KeyCode: 'd' - 'a' is 3, and A plus 3 is D.
        // Inserting an enumerator between them would break this and KeyCodeName; the digits follow
        // the same rule.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    // Single characters that are neither letter nor digit, such as "-", get here too and are found
    // in the table.
    for (const auto& k : kNamedKeys)
        if (k.name == low) return k.key;
    for (const auto& k : kAliases)
        if (k.name == low) return k.key;
    return KeyCode::None;
}

// Gives the SDL spelling and never an alias: "esc" reads as Escape, which is named "escape".
std::string KeyCodeName(KeyCode key) {
    int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>('a' + (k - static_cast<int>(KeyCode::A))));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
    for (const auto& n : kNamedKeys)
        if (n.key == key) return std::string(n.name);
    // Reached for None and Count, as the ranges above and kNamedKeys cover the other enumerators.
    return "";
}

}  // namespace input
