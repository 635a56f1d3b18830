// The one modal message box of a scene: a title, a text and either one close button or a
// close/confirm pair. Confirm actions are looked up by type in a small table that the
// owners of those actions fill ("backMenu": leave the run, "offering": currency exchange).
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/engine/engine.h"

namespace ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace ui

class Notice : public engine::Component {
public:
    static engine::Instance<Notice> Instance;

    engine::Ref<ui::Text> txtTitle, txtDesc;
    engine::Ref<ui::Button> btnClose, btnCloseIndependent, btnConfirm;

    // Binds the confirm button's action for a notice type, in the current engine.
    static void SetConfirmAction(const std::string& type, std::function<void()> action);
    static void ClearConfirmAction(const std::string& type);

    void Awake() override;
    void Show(const std::string& title, const std::string& desc, bool isConfirm, const std::string& type);
    void Show(const std::string& title, const std::string& desc, bool isConfirm, std::function<void()> eventHandler);
    void Close();

private:
    ui::CanvasGroup* Group();
    void Open(const std::string& title, const std::string& desc, bool isConfirm);
    void Fade(float alpha);
};
