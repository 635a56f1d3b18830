// The store's purchase dialog as the player sees it: a canvas above the game (and above a
// full-screen advert) with the product's title, description and price and two buttons,
// "StoreBuyButton" and "StoreCancelButton". The backdrop takes every touch, so nothing of the
// game underneath can be pressed while it shows. It survives scene loads; the store destroys it
// once it is answered.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/store.h"

namespace ui {
class Button;
}  // namespace ui

namespace sdk {

class StoreDialog : public engine::Component {
  public:
    static constexpr int kSortingOrder = 30100;  // above the advert overlay

    StoreDialog(Store& store, Product product);

    const Product& product() const { return product_; }
    ui::Button* buyButton() const { return buy_.get(); }
    ui::Button* cancelButton() const { return cancel_.get(); }
    bool answered() const { return answered_; }

    // The buttons' actions; the first answer counts.
    void Confirm();
    void Cancel();

    void Awake() override;
    void OnDestroy() override;

  private:
    void Answer(bool confirmed);

    Store& store_;
    Product product_;
    bool answered_ = false;
    engine::Ref<ui::Button> buy_;
    engine::Ref<ui::Button> cancel_;
};

}  // namespace sdk
