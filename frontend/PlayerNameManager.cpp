/*
 * Shows the stored name and picture, and runs the panel that replaces the name. Opening the panel
 * wires its buttons: one leads to SubmitName, which validates the text, writes it to the DATA
 * record, saves and closes the panel, and the other just closes it. A refused name brings up a
 * notice and leaves the panel open for another try.
 */
#include "frontend/PlayerNameManager.h"

#include <regex>

#include "core/DATA.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"

namespace {

constexpr float kFadeSeconds = 0.2f;
constexpr int kTapClip = 9;

void Tap() {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(kTapClip);
}

void Refuse(const char* text) {
    if (Notice* n = Notice::Instance.get()) n->Show("Notice!", text, false, "");
    else engine::LogError(std::string("PlayerNameManager: no notice box for \"") + text + "\"");
}

void FadeGroup(ui::CanvasGroup* g, bool show) {
    if (!g) {
        engine::LogError("PlayerNameManager: no name panel");
        return;
    }
    // Ends a fade still running on this group, so that closing soon after opening does not leave
    // two fades pulling the alpha in opposite directions.
    tween::Kill(g);
    ui::DOFade(g, show ? 1.0f : 0.0f, kFadeSeconds);
    // Input switches at once and not when the fade ends, so a closing panel takes no more clicks
    // while it is still visible.
    g->setBlocksRaycasts(show);
    g->setInteractable(show);
}

}  // namespace

void PlayerNameManager::Start() { ShowProfile(); }

void PlayerNameManager::ShowProfile() {
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("PlayerNameManager: no save record to show the name from");
        return;
    }
    if (txtPlayerName) txtPlayerName->setText(data->GetPlayerName());
    if (pfpPlayer) pfpPlayer->setSprite(data->GetPlayerPfp());
}

void PlayerNameManager::ShowPanelChangeName() {
    Tap();
    FadeGroup(panelChangeName.get(), true);
    // Rewired on every opening, replacing the previous wiring, so one click acts once.
    engine::Ref<PlayerNameManager> self(this);
    if (btnChange) {
        btnChange->onClick.RemoveListener(changeListener_);
        changeListener_ = btnChange->onClick.AddListener([self] {
            if (self) self->SubmitName();
        });
    }
    if (btnClose) {
        btnClose->onClick.RemoveListener(closeListener_);
        closeListener_ = btnClose->onClick.AddListener([self] {
            if (self) self->ClosePanelChangeName();
        });
    }
}

void PlayerNameManager::ClosePanelChangeName() {
    Tap();
    FadeGroup(panelChangeName.get(), false);
}

void PlayerNameManager::SubmitName() {
    std::string text = inputFieldChangeName ? inputFieldChangeName->text() : std::string();
    if (text.empty()) return Refuse(kEmptyText);
    if (!IsNameValid(text)) return Refuse(kBannedText);
    // Counts UTF-16 units, not letters: five emoji of two units each make 10 and pass, six make 12
    // and are refused.
    if (ui::Utf16Length(text) > kMaxNameLength) return Refuse(kTooLongText);
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("PlayerNameManager: no save record to store the name in");
        return;
    }
    data->SetName(text);
    data->Save();
    // Reads the name back from the record, so the label shows what was stored.
    if (txtPlayerName) txtPlayerName->setText(data->GetPlayerName());
    ClosePanelChangeName();
}

bool PlayerNameManager::IsNameValid(const std::string& name) const {
    // Plain ASCII names (letters, digits, underscores) pass whatever the list holds.
    static const std::regex plain("^[a-zA-Z0-9_]+$");
    // The whole name must match to skip the list. With the pattern "bad", "my_bad" passes here,
    // while "my bad" contains a space, goes on to the list and is refused.
    if (std::regex_match(name, plain)) return true;
    for (const std::string& pattern : banWords) {
        try {
            // Ignores case, and the search below finds the pattern anywhere in the name unless the
            // pattern anchors itself.
            std::regex word(pattern, std::regex::ECMAScript | std::regex::icase);
            if (std::regex_search(name, word)) return false;
        } catch (const std::regex_error& e) {
            // A broken entry of the list refuses nothing; the rest still apply.
            engine::LogError("PlayerNameManager: ban pattern \"" + pattern + "\" is not a regular expression: " + e.what());
        }
    }
    return true;
}
