// Accs: the hats and glasses the two penguins wear in a play scene, by the indices the
// wardrobe stores ("curHatR", "curGlassR", "curHatB", "curGlassB"). Index 0 is none.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace render {
class SpriteRenderer;
struct Sprite;
}  // namespace render

class Accs : public engine::Component {
public:
    static engine::Instance<Accs> instance;

    engine::Ref<render::SpriteRenderer> RedHatSlot, RedGlassesSlot, BlueHatSlot, BlueGlassesSlot;
    std::vector<std::shared_ptr<render::Sprite>> hats, glasses;  // copied from CharDB.db on the first frame

    // Every slot from the stored indices.
    void ChangeAccs();
    // The red (c != 0) or blue (c == 0) hat slot shows hats[item]; an unknown item shows none.
    void ChangeHat(int c, int item);
    void ChangeGlass(int c, int item);

    void Start() override;

private:
    static void Show(render::SpriteRenderer* slot, const std::vector<std::shared_ptr<render::Sprite>>& set, int item,
                     const char* what);
};
