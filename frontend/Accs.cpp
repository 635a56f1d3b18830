/*
 * Dresses both penguins by putting sprites from the CharDB lists on four renderers. Start copies
 * the lists and applies the indices stored in PlayerPrefs, while ChangeHat and ChangeGlass swap a
 * single slot without touching the stored values.
 */
#include "frontend/Accs.h"

#include "frontend/CharDB.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/sprite_renderer.h"

engine::Instance<Accs> Accs::instance;

void Accs::Start() {
    instance = this;
    // The lists must be filled before ChangeAccs, since with empty ones Show clears the slots.
    if (CharDB* db = CharDB::db.get()) {
        hats = db->hats;
        glasses = db->glasses;
    } else {
        engine::LogWarning("Accs: no catalogue in this scene; the penguins wear no accessories");
    }
    ChangeAccs();
}

void Accs::ChangeAccs() {
    using prefs::PlayerPrefs;
    Show(RedHatSlot.get(), hats, PlayerPrefs::GetInt("curHatR", 0), "hat");
    Show(BlueHatSlot.get(), hats, PlayerPrefs::GetInt("curHatB", 0), "hat");
    Show(RedGlassesSlot.get(), glasses, PlayerPrefs::GetInt("curGlassR", 0), "glasses");
    Show(BlueGlassesSlot.get(), glasses, PlayerPrefs::GetInt("curGlassB", 0), "glasses");
}

void Accs::ChangeHat(int c, int item) { Show(c != 0 ? RedHatSlot.get() : BlueHatSlot.get(), hats, item, "hat"); }

void Accs::ChangeGlass(int c, int item) {
    Show(c != 0 ? RedGlassesSlot.get() : BlueGlassesSlot.get(), glasses, item, "glasses");
}

// A missing renderer is skipped. With 5 sprites, item 5 or -1 clears the slot and logs a warning;
// item 0 on an empty list clears it silently, as 0 is the normal choice for none.
void Accs::Show(render::SpriteRenderer* slot, const std::vector<std::shared_ptr<render::Sprite>>& set, int item,
                const char* what) {
    if (!slot) return;
    if (item < 0 || item >= static_cast<int>(set.size())) {
        // Stored indices come from outside; one we do not have shows nothing.
        if (item != 0)
            engine::LogWarning(engine::Format("Accs: {0} index {1} is outside the {2} known; showing none", what, item,
                                              set.size()));
        slot->setSprite(nullptr);
        return;
    }
    slot->setSprite(set[static_cast<size_t>(item)]);
}
