// The wardrobe: dresses the blue and the red penguin in a hat and glasses each. Hats unlock by
// the best endless score ("bestScore" against CharDB.hPrice); glasses are always free. The
// choices are stored ("curHatB", "curHatR", "curGlassB", "curGlassR") only when confirmed.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace render {
struct Sprite;
}
namespace ui {
class Image;
class Text;
}  // namespace ui

class AccManager : public engine::Component {
public:
    // Where the main camera stands for each penguin.
    static constexpr engine::Vector3 kCameraRed{1, 0, -10};
    static constexpr engine::Vector3 kCameraBlue{-1, 0, -10};

    engine::Ref<ui::Text> nama, price;  // read by nothing
    engine::Ref<ui::Text> txtHiscore;   // the best endless score
    engine::Ref<engine::GameObject> hatNext, hatPrev, glassNext, glassPrev;
    engine::Ref<engine::GameObject> charNext, charPrev;  // to the red penguin / to the blue one
    engine::Ref<engine::GameObject> priceHat;    // the hat's lock badge; first child holds the threshold text
    engine::Ref<engine::GameObject> priceGlass;  // the glasses' lock badge; only the scene sets it
    int32_t currentChar = 0, maxChar = 0;        // read by nothing
    int32_t curHatR = 0, curGlassR = 0, curHatB = 0, curGlassB = 0;  // the choices being edited
    int32_t curColor = 0;                        // the penguin being dressed: 1 red, 0 blue
    int32_t hiscore = 0;
    int32_t maxHat = 0, maxGlass = 0;
    engine::Ref<engine::GameObject> red, blue;   // read by nothing
    std::vector<int32_t> hStatus;                // hat thresholds (CharDB.hPrice)
    std::shared_ptr<render::Sprite> btbuy, btok;  // the confirm button's looks: locked, ready
    engine::Ref<ui::Image> spr;                  // the confirm button

    void Start() override;

    void NextChar();
    void PrevChar();
    void NextHat();
    void PrevHat();
    void NextGlass();
    void PrevGlass();
    // Stores the choices and goes back to the menu; does nothing while a lock shows.
    void ChooseAccs();

private:
    void CheckButton();
    void ChangeHat();
    void ChangeGlass();
    void CheckStatusHat(int c);
    void CheckStatusGlass(int);
    void CheckConfirm();
    bool LockShown() const;
    int32_t& Hat() { return curColor != 0 ? curHatR : curHatB; }
    int32_t& Glass() { return curColor != 0 ? curGlassR : curGlassB; }
    void MoveCamera(engine::Vector3 to);
};
