/*
 * Builds the purchase sheet in code and reports the player's choice to the store once. Awake lays
 * out the canvas, backdrop, sheet and two buttons from the product copied in at construction. Buy,
 * Cancel and destruction all end in Answer, whose answered_ flag lets only the first through to
 * Store::DialogAnswered. The store is held by reference, so it must outlive the dialog, including
 * its OnDestroy.
 */
#include "platform/sdk/store_dialog.h"

#include "platform/render/text_style.h"
#include "platform/ui/overlay_kit.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sdk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

ui::RectTransform* Rect(engine::Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    return ui::OverlayRect(parent, name, pos, size);
}

ui::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size, Vector2 pos,
                Vector2 box, Color color, bool bold = false) {
    return ui::OverlayLabel(parent, name, text, size, pos, box, color, bold);
}

// The image and the button sit on the same object, while the label is a child with the same 200 by
// 72 box, so the text spans the whole face.
ui::Button* ActionButton(engine::Transform* parent, const std::string& name, const std::string& label, Vector2 pos,
                         Color face) {
    ui::RectTransform* rect = Rect(parent, name, pos, {200, 72});
    rect->gameObject()->AddComponent<ui::Image>()->setColor(face);
    auto* button = rect->gameObject()->AddComponent<ui::Button>();
    Label(&rect->transform(), "Text", label, 30, {0, 0}, {200, 72}, Color::white(), true);
    return button;
}

}  // namespace

StoreDialog::StoreDialog(Store& store, Product product) : store_(store), product_(std::move(product)) {}

void StoreDialog::Awake() {
    GameObject* root = gameObject();
    root->setLayer(5);
    root->AddComponent<ui::Canvas>()->setSortingOrder(kSortingOrder);
    ui::RectTransform::Of(root)->Stretch();

    GameObject* backdrop = GameObject::Create("Backdrop", &root->transform());
    backdrop->setLayer(5);
    ui::RectTransform::Of(backdrop)->Stretch();
    // Black at 0.6 alpha dims the game but leaves it visible behind the sheet.
    backdrop->AddComponent<ui::Image>()->setColor({0, 0, 0, 0.6f});

    // A sheet at the bottom of the screen, as a phone's store shows it.
    ui::RectTransform* sheet = Rect(&root->transform(), "Sheet", {0, -250}, {520, 420});
    sheet->gameObject()->AddComponent<ui::Image>()->setColor({0.98f, 0.98f, 0.98f, 1});
    engine::Transform* s = &sheet->transform();
    const Color ink{0.13f, 0.13f, 0.15f, 1};
    const Color grey{0.40f, 0.42f, 0.45f, 1};
    Label(s, "Store", "Store", 22, {-180, 175}, {140, 34}, grey, true);
    Label(s, "Title", product_.metadata.localizedTitle, 34, {0, 110}, {480, 50}, ink, true);
    Label(s, "Description", product_.metadata.localizedDescription, 22, {0, 55}, {480, 60}, grey);
    Label(s, "Price", product_.metadata.localizedPriceString, 40, {0, -10}, {480, 56}, ink, true);

    // The click handlers hold this reference instead of a bare `this` and test it on each click,
    // so a click that comes after the dialog is gone does nothing.
    engine::Ref<StoreDialog> self(this);
    buy_ = ActionButton(s, "StoreBuyButton", "Buy", {110, -130}, {0.10f, 0.55f, 0.35f, 1});
    buy_->onClick.AddListener([self] {
        if (self) self->Confirm();
    });
    // The buttons sit at x = 110 and x = -110; with a width of 200 each, that leaves a gap of 20
    // between them.
    cancel_ = ActionButton(s, "StoreCancelButton", "Cancel", {-110, -130}, {0.45f, 0.47f, 0.50f, 1});
    cancel_->onClick.AddListener([self] {
        if (self) self->Cancel();
    });
}

void StoreDialog::Confirm() { Answer(true); }

void StoreDialog::Cancel() { Answer(false); }

void StoreDialog::Answer(bool confirmed) {
    if (answered_) return;
    // Set before the store is told: if handling the answer destroys the dialog, OnDestroy calls
    // Answer again and must find it already answered, or a confirmed purchase would also be
    // reported as cancelled.
    answered_ = true;
    store_.DialogAnswered(*this, confirmed);
}

void StoreDialog::OnDestroy() {
    // Destroyed unanswered (engine shutdown): the purchase did not happen.
    Answer(false);
}

}  // namespace sdk
