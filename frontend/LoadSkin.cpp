/*
 * Picks a skin index from the scene, the game mode, the preferences or the network hooks, then
 * puts that skin's sprites and a belt on one body. Start and SetSkin choose the index,
 * CheckedIndex brings outside values into range, and ApplySheet loads the sheet and fills the
 * slots. The belt is set only after ApplySheet succeeds, so a missing sheet leaves the whole body
 * as it was. Change derives the belt colour from object names, while LoadSkinMultiplayer derives
 * it from the player index.
 */
#include "frontend/LoadSkin.h"

#include "core/GameMode.h"
#include "frontend/CharDB.h"
#include "frontend/NetworkPresence.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

engine::PerEngine<std::function<int(engine::GameObject*)>> LoadSkin::playerIndexOf;
engine::PerEngine<std::function<std::optional<int>()>> LoadSkin::serverSkin;
engine::PerEngine<std::function<std::optional<int>()>> LoadSkin::clientSkin;

namespace {

constexpr const char* kLogSheet = "Skin/0_Log";

// Every sprite of a sheet resource, or of the sprites registered under the path.
std::vector<std::shared_ptr<render::Sprite>> LoadSheet(const std::string& path) {
    if (auto sheet = engine::Resources::Load<render::SpriteSheet>(path)) return sheet->sprites;
    return engine::Resources::LoadAll<render::Sprite>(path);
}

// Null means the body sits at the scene root, which callers treat differently from a parent with
// another name.
const std::string* ParentName(const engine::GameObject* go) {
    const engine::Transform* p = go->transform().parent();
    return p ? &p->gameObject()->name() : nullptr;
}

}  // namespace

// With 10 entries, 9 stays 9, -1 stays the log, and both 10 and -2 become 0 with a warning.
// Without a catalogue everything but -1 becomes 0.
int LoadSkin::CheckedIndex(int i) {
    CharDB* db = CharDB::db.get();
    if (i == -1) return -1;
    if (db && db->IsValidIndex(i)) return i;
    engine::LogWarning(engine::Format("LoadSkin: skin index {0} is outside the catalogue of {1}; wearing entry 0", i,
                                      db ? db->size() : 0));
    return 0;
}

int LoadSkin::CurrentChar() { return CheckedIndex(prefs::PlayerPrefs::GetInt("currentChar", 0)); }

// Here any negative index means the log, not just -1, and the log needs no catalogue. Callers with
// stored or received values pass them through CheckedIndex first, which turns -2 into entry 0.
bool LoadSkin::ApplySheet(int i) {
    std::string path;
    if (i < 0) {
        path = kLogSheet;
    } else {
        CharDB* db = CharDB::db.get();
        if (!db || db->data.empty()) {
            engine::LogError("LoadSkin: no skin catalogue in this scene; " + name() + " keeps its sprites");
            return false;
        }
        // The catalogue is known to hold at least one entry at this point, so the fallback index 0
        // can be read.
        if (!db->IsValidIndex(i)) i = CheckedIndex(i);
        path = "Skin/" + db->data[static_cast<size_t>(i)]->spritePath;
    }
    // Loaded into a local first, so that a failure returns before the sprites member or any slot
    // has changed.
    auto sheet = LoadSheet(path);
    if (sheet.empty()) {
        engine::LogError("LoadSkin: no sprite sheet \"" + path + "\"; " + name() + " keeps its sprites");
        return false;
    }
    if (static_cast<int>(sheet.size()) < kSheetSprites)
        engine::LogWarning(engine::Format("LoadSkin: sheet \"{0}\" has {1} sprites, fewer than {2}", path, sheet.size(),
                                          kSheetSprites));
    sprites = sheet;
    // Skips slots and sprites that do not exist. A sheet of 4 sprites has no sprite 4, so slots 4
    // and 5 keep what they showed while 0, 1 and 2 change.
    auto put = [&](int slot, int sprite) {
        if (slot >= static_cast<int>(spriter.size())) return;
        render::SpriteRenderer* sr = spriter[static_cast<size_t>(slot)].get();
        if (sr && sprite < static_cast<int>(sheet.size())) sr->setSprite(sheet[static_cast<size_t>(sprite)]);
    };
    put(0, 0);
    put(1, 1);
    put(2, 2);
    put(4, 4);
    put(5, 4);
    return true;
}

void LoadSkin::SetBelt(bool red) {
    // Belts set beforehand win; the resource is loaded only for an empty one and then kept for
    // later calls.
    if (!blueBelt) blueBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltBlue");
    if (!redBelt) redBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltRed");
    if (spriter.size() <= 3) return;
    if (render::SpriteRenderer* sr = spriter[3].get()) sr->setSprite(red ? redBelt : blueBelt);
}

// A body with a parent gets the red belt only under "R". Its own name counts only when it has no
// parent, and then "S-You" is red.
void LoadSkin::Change(int i) {
    if (!ApplySheet(i)) return;
    if (const std::string* parent = ParentName(gameObject()))
        SetBelt(*parent == "R");
    else
        SetBelt(name() == "S-You");
}

void LoadSkin::SetSinglePlayerSkin() {
    const std::string* parent = ParentName(gameObject());
    if (parent && *parent == "R")
        Change(-1);
    else
        Change(CurrentChar());
}

void LoadSkin::LoadSkinMultiplayer(int i) {
    // Without a parent or an installed hook the index stays 1, which gives the blue belt.
    int index = 1;
    const engine::Transform* p = transform().parent();
    if (p && playerIndexOf.get()) index = playerIndexOf.get()(p->gameObject());
    LoadSkinMultiplayer(i, index);
}

void LoadSkin::LoadSkinMultiplayer(int i, int playerIndex) {
    if (!ApplySheet(CheckedIndex(i))) return;
    SetBelt(playerIndex == 0);
}

// Each hook is tested before the call and may still return nothing, in which case the body keeps
// its present skin. The name decides which of the two values applies, so one call dresses a body
// from one side at most.
void LoadSkin::SetSkin() {
    if (auto& server = serverSkin.get()) {
        if (std::optional<int> skin = server()) {
            int value = name() == "S-You" ? *skin : 0;
            engine::LogInfo("skin server : " + std::to_string(value));
            if (name() == "S-You") Change(CheckedIndex(*skin));
        }
    }
    if (auto& client = clientSkin.get()) {
        if (std::optional<int> skin = client(); skin && name() == "C-") {
            engine::LogInfo("skin client : " + std::to_string(*skin));
            Change(CheckedIndex(*skin));
        }
    }
}

// Exact scene names are tested before the "Adventure" substring, which covers every scene with
// that word in its name. In "Endless" and "Trial" a missing or unmatched game mode leaves the
// sprites untouched, whereas an unlisted scene wears "currentChar".
void LoadSkin::Start() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string sceneName = scene ? scene->name() : "";
    GameMode* mode = GameMode::gameMode();
    auto is = [&](GameMode::GameType g, GameMode::PlayerType p) {
        return mode && mode->gameType == g && mode->playerType == p;
    };
    if (sceneName == "Menu") {
        SetSinglePlayerSkin();
    } else if (sceneName == "Endless") {
        if (is(GameMode::GameType::endless, GameMode::PlayerType::single))
            SetSinglePlayerSkin();
        else if (is(GameMode::GameType::endless, GameMode::PlayerType::local))
            Change(CurrentChar());
    } else if (sceneName == "Trial") {
        if (mode && mode->playerType == GameMode::PlayerType::trial) {
            const std::string* parent = ParentName(gameObject());
            if (parent && *parent == "R")
                Change(-1);
            else
                Change(CheckedIndex(prefs::PlayerPrefs::GetInt("trialMode", 0)));
        }
    } else if (sceneName.find("Adventure") != std::string::npos) {
        // During a network session the body is left alone here, so the local preference does not
        // override a networked skin.
        if (!NetworkPresence::IsListening()) SetSinglePlayerSkin();
    } else if (sceneName == "CharacterSelection") {
        LoadSkinMultiplayer(CurrentChar());
    } else {
        Change(CurrentChar());
    }
}
