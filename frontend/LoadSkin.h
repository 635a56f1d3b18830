// LoadSkin: dresses one penguin body in a skin. The body has six sprite slots: 0, 1, 2 show
// sheet sprites 0 (body), 1 (head), 2 (feet); 4 and 5 both show sheet sprite 4 (flipper);
// slot 3 shows the blue or the red belt. On its first frame it picks the skin by the active
// scene's name and the game mode (see Start). Skin indices are catalogue entries (CharDB);
// a negative index is the log skin "Skin/0_Log"; an index past the catalogue wears entry 0.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace render {
class SpriteRenderer;
struct Sprite;
}  // namespace render

class LoadSkin : public engine::Component {
public:
    static constexpr int kSlots = 6;
    static constexpr int kSheetSprites = 5;

    std::vector<engine::Ref<render::SpriteRenderer>> spriter;  // the six slots
    std::vector<std::shared_ptr<render::Sprite>> sprites;      // the sheet loaded last
    std::shared_ptr<render::Sprite> blueBelt, redBelt;         // "Sprites/BeltBlue" / "Sprites/BeltRed" when unset

    // --- seams to the online layer (empty until it exists) ---
    // PenguinStatus.playerIndex of a lobby slot's body's parent.
    static engine::PerEngine<std::function<int(engine::GameObject* parent)>> playerIndexOf;
    // The networked currentSkin of the host's (server) and the guest's (client) penguin, when spawned.
    static engine::PerEngine<std::function<std::optional<int>()>> serverSkin;
    static engine::PerEngine<std::function<std::optional<int>()>> clientSkin;

    // Dress this body in catalogue entry i, or in the log skin when i < 0.
    void Change(int i);
    // The red penguin (parent "R") is a log; any other body wears "currentChar".
    void SetSinglePlayerSkin();
    // Dress a lobby slot's body: entry i, red belt for player index 0 (the host) else blue.
    void LoadSkinMultiplayer(int i);
    void LoadSkinMultiplayer(int i, int playerIndex);
    // Dress from the networked skins of the online penguins ("S-You" the host's, "C-" the guest's).
    void SetSkin();

    // The skin index a stored or received value stands for: -1 and above are taken as they are
    // when they name the log or an entry; anything past the catalogue (or below -1) is entry 0.
    static int CheckedIndex(int i);
    // The "currentChar" preference, range-checked.
    static int CurrentChar();

    void Start() override;

private:
    // Steps 1 and 2 of Change: loads the sheet and fills slots 0, 1, 2, 4, 5. False when no sheet.
    bool ApplySheet(int i);
    void SetBelt(bool redBelt);
};
