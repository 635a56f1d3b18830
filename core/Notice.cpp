/*
 * Fills and fades the message box, then wires its buttons for the message at hand. Both Show
 * overloads first go through Open, which removes the listeners of the previous message, so new
 * ones must be added after it. One overload finds its confirm action by type in the per-engine
 * table, the other attaches the handler it is given.
 */
#include "core/Notice.h"

#include "core/Sfx.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"

engine::Instance<Notice> Notice::Instance;

namespace {
engine::PerEngine<std::map<std::string, std::function<void()>>> confirmActions;
}

void Notice::SetConfirmAction(const std::string& type, std::function<void()> action) {
    // A second action for the same type replaces the first.
    confirmActions.get()[type] = std::move(action);
}

void Notice::ClearConfirmAction(const std::string& type) { confirmActions.get().erase(type); }

void Notice::Awake() { Instance = this; }

ui::CanvasGroup* Notice::Group() { return gameObject()->GetComponent<ui::CanvasGroup>(); }

void Notice::Fade(float alpha) {
    ui::CanvasGroup* g = Group();
    if (!g) return;
    // A fade still running would undo this one and could leave an invisible box catching touches.
    tween::Kill(g);
    ui::DOFade(g, alpha, 0.2f);
    // Set at once rather than when the fade ends, so touches are caught from the start of opening
    // and let through from the start of closing.
    g->setBlocksRaycasts(alpha > 0);
    g->setInteractable(alpha > 0);
}

void Notice::Open(const std::string& title, const std::string& desc, bool isConfirm) {
    Fade(1);
    if (txtTitle) txtTitle->setText(title);
    if (txtDesc) txtDesc->setText(desc);
    for (auto* b : {btnClose.get(), btnConfirm.get(), btnCloseIndependent.get()})
        if (b) b->onClick.RemoveAllListeners();
    if (btnClose) btnClose->gameObject()->SetActive(isConfirm);
    if (btnConfirm) btnConfirm->gameObject()->SetActive(isConfirm);
    if (btnCloseIndependent) btnCloseIndependent->gameObject()->SetActive(!isConfirm);
}

void Notice::Show(const std::string& title, const std::string& desc, bool isConfirm, const std::string& type) {
    Open(title, desc, isConfirm);
    // Tested at the press, as the box may be gone by then.
    engine::Ref<Notice> self(this);
    auto close = [self] {
        if (self) self->Close();
    };
    if (btnClose) btnClose->onClick.AddListener(close);
    if (btnCloseIndependent) btnCloseIndependent->onClick.AddListener(close);
    if (!btnConfirm) return;
    auto& table = confirmActions.get();
    auto it = table.find(type);
    if (it == table.end() || (type != "backMenu" && type != "offering")) return;
    btnConfirm->onClick.AddListener([self, type] {
        // Looked up again at the press, so an action replaced since Show runs in its new form and
        // a cleared one is skipped; the box closes either way.
        auto& t = confirmActions.get();
        auto found = t.find(type);
        if (found != t.end() && found->second) found->second();
        if (self) self->Close();
    });
}

// Adds no Close of its own: hiding the box is left to eventHandler.
void Notice::Show(const std::string& title, const std::string& desc, bool isConfirm, std::function<void()> eventHandler) {
    Open(title, desc, isConfirm);
    if (!eventHandler) return;
    if (btnClose) btnClose->onClick.AddListener(eventHandler);
    if (btnCloseIndependent) btnCloseIndependent->onClick.AddListener(eventHandler);
}

void Notice::Close() {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(10);
    Fade(0);
}
