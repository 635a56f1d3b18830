// The game services' own screens: the leaderboard board and the saved-game picker, drawn over
// the game like the platform's screens they stand for.
#include "core/DATA.h"
#include "platform/online/reasons.h"
#include "platform/render/sprite.h"
#include "platform/ui/overlay_kit.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/PlayGamesManager.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr int kScreenSortingOrder = 20000;  // above the game's canvases, below a showing advert
constexpr int kLeaderboardRows = 10;
// Caps the rows so that the button for a new save still fits below them: with five games it sits
// at RowY(5) - 10 = -40.
constexpr int kPickerMaxGames = 5;
constexpr float kRowHeight = 56;
const Color kInk{0.07f, 0.16f, 0.30f, 1};

ui::RectTransform* Rect(engine::Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    return ui::OverlayRect(parent, name, pos, size);
}

ui::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size, Vector2 pos,
                Vector2 box, Color color, bool bold = false) {
    return ui::OverlayLabel(parent, name, text, size, pos, box, color, bold);
}

// Maps a failed listing to the status the picker reports. Reasons without a case of their own end
// as InternalError.
SelectUIStatus SelectStatusOf(const online::ServiceError& e) {
    switch (e.reason) {
    case online::kGamesUnreachable: return SelectUIStatus::TimeoutError;
    case online::kGamesUnauthorized: return SelectUIStatus::AuthenticationError;
    case online::kGamesInvalidRequest:
    case online::kGamesLimitExceeded: return SelectUIStatus::BadInputError;
    default: return SelectUIStatus::InternalError;
    }
}

// The game's own drawn pieces (registered by the art at start-up); a missing one leaves the flat colour.
std::shared_ptr<render::Sprite> Art(const std::string& name) {
    return engine::Resources::Load<render::Sprite>("Sprites/" + name);
}

// Centre of a row in the list, with y growing upwards: row 0 is at 250, row 1 at 194 and row 9 at
// -254.
float RowY(int index) { return 250 - index * kRowHeight; }

// "You" for the signed-in player, else a short form of the anonymous id.
std::string WhoIs(const online::LeaderboardEntry& e) {
    // An id shorter than six characters is used whole; "a1b2c3d4" gives "Player a1b2c3".
    return e.isSelf ? std::string("You") : "Player " + e.playerId.substr(0, 6);
}

// Rank 3 held by the signed-in player with 120 points reads "3.  You   120".
std::string RowText(const online::LeaderboardEntry& e) {
    return std::to_string(e.rank) + ".  " + WhoIs(e) + "   " + std::to_string(e.score);
}

}  // namespace

// Does no harm when nothing is open. The reference is cleared here as well, so screen() answers
// null at once, whenever the engine removes the object.
void PlayGamesManager::CloseScreen() {
    if (screen_) engine::Destroy(screen_.get());
    screen_ = engine::Ref<engine::GameObject>();
}

// The action is kept by the button and runs long after the caller returned, so callers capture a
// Ref or copies in it, not locals by reference.
engine::GameObject* PlayGamesManager::AddButton(engine::Transform* parent, const std::string& name,
                                                const std::string& label, Vector2 pos, Vector2 size,
                                                std::function<void()> action) {
    ui::RectTransform* r = Rect(parent, name, pos, size);
    auto* face = r->gameObject()->AddComponent<ui::Image>();
    face->setColor({0.16f, 0.50f, 0.84f, 1});
    face->setSprite(Art("Button"));
    auto* button = r->gameObject()->AddComponent<ui::Button>();
    Label(&r->transform(), "Text", label, 24, {0, 0}, size, Color::white(), true);
    button->onClick.AddListener(std::move(action));
    return r->gameObject();
}

// Closing the current screen first keeps at most one open. The returned pointer is raw and lasts
// only as long as this screen; a flow that has waited must check that the screen still exists
// before it uses the list.
engine::Transform* PlayGamesManager::OpenScreen(const std::string& name, const std::string& title, bool pickerClose) {
    CloseScreen();
    GameObject* root = GameObject::Create(name);
    root->setLayer(5);
    root->AddComponent<ui::Canvas>()->setSortingOrder(kScreenSortingOrder);
    ui::RectTransform::Of(root)->Stretch();
    GameObject* backdrop = GameObject::Create("Backdrop", &root->transform());
    backdrop->setLayer(5);
    ui::RectTransform::Of(backdrop)->Stretch();
    auto* dim = backdrop->AddComponent<ui::Image>();
    dim->setSprite(Art("Dim"));
    // The flat colour is set only without a sprite, so that it does not tint the drawn art.
    if (!dim->sprite()) dim->setColor({0.02f, 0.04f, 0.08f, 0.85f});
    ui::RectTransform* panel = Rect(&root->transform(), "Panel", {0, 0}, {480, 800});
    auto* box = panel->gameObject()->AddComponent<ui::Image>();
    box->setSprite(Art("Panel"));
    if (!box->sprite()) box->setColor({0.97f, 0.98f, 1.0f, 1});
    Label(&panel->transform(), "Title", title, 34, {0, 350}, {440, 56}, kInk, true);
    engine::Ref<PlayGamesManager> self(this);
    // Only the picker reports its closing as UserClosedUI; the leaderboard passes false, as
    // nothing waits for a choice there.
    AddButton(&panel->transform(), "Close", "Close", {0, -345}, {200, 64}, [self, pickerClose] {
        if (!self) return;
        self->CloseScreen();
        if (pickerClose) self->OnSavedGameSelected(SelectUIStatus::UserClosedUI);
    });
    screen_ = root;
    return &Rect(&panel->transform(), "List", {0, 0}, {460, 620})->transform();
}

// The index sets both the object's name and its height on the screen. The box is 50 high in a step
// of 56, which leaves a gap of 6 between rows.
ui::Text* PlayGamesManager::AddRow(engine::Transform* list, int index, const std::string& text) {
    // Inset from the box's drawn frame.
    ui::Text* t = Label(list, "Row" + std::to_string(index), text, 24, {0, RowY(index)}, {400, kRowHeight - 6}, kInk);
    t->setAlignment(render::TextAnchor::MiddleLeft);
    return t;
}

// --- leaderboard screen ---

void PlayGamesManager::LB_ViewOne(const std::string& lb_code) {
    if (!loginPlaygames) {
        engine::LogInfo(engine::Format("Game services are not available; leaderboard {0} not shown", lb_code));
        TellUnreachable();
        return;
    }
    ViewFlow(lb_code);
}

// Takes the code by value because the coroutine outlives the caller's string. One status row
// carries the progress and any message, and gives way to the score rows once there are some.
engine::Task<> PlayGamesManager::ViewFlow(std::string lb_code) {
    engine::Ref<PlayGamesManager> self(this);
    engine::Transform* list = OpenScreen("LeaderboardScreen", "Leaderboard", false);
    // Remembers the screen this flow opened. If the player closes it or opens another one during
    // the load, this reference goes empty, and the late answer is dropped instead of landing on
    // the wrong screen.
    engine::Ref<engine::GameObject> shown = screen_;
    engine::Ref<ui::Text> status = AddRow(list, 0, "Loading...");
    status->gameObject()->setName("Status");
    // A score sent just before (the menu's button sends the best score first) must be on the board.
    while (self && self->scoreUpdates_ > 0) co_await engine::Yield{};
    // The wait above also ends when this component is destroyed, so this check must come before
    // games() is called.
    if (!self) co_return;
    auto page = co_await games().LoadScores(lb_code, online::LeaderboardStart::TopScores, kLeaderboardRows);
    if (!self || !shown || !status) co_return;  // closed (or replaced) while loading
    if (!page) {
        engine::LogWarning("PlayGamesManager: leaderboard " + lb_code + " not read: " + online::Describe(page.error()));
        status->setText("The leaderboard could not be loaded.");
        co_return;
    }
    const online::LeaderboardPage& p = page.value();
    if (p.entries.empty()) {
        status->setText("No scores yet.");
        co_return;
    }
    // The parent is reached through the status row, which was just checked to be alive, and has to
    // be read before that row is destroyed.
    engine::Transform* rows = status->gameObject()->transform().parent();
    engine::Destroy(status->gameObject());
    int i = 0;
    // Tracks whether the player is already among the top scores, so that the separate row at the
    // end does not repeat them.
    bool selfShown = false;
    for (const auto& e : p.entries) {
        AddRow(rows, i++, RowText(e));
        selfShown = selfShown || e.isSelf;
    }
    if (p.player && !selfShown) AddRow(rows, i + 1, RowText(*p.player));
}

// --- saved-game picker ---

void PlayGamesManager::ShowSelectUI() {
    if (!loginPlaygames) {
        engine::LogInfo("Game services are not available; no saved games to pick");
        TellUnreachable();
        return;
    }
    PickerFlow();
}

// Runs for the first opening and again after a deletion, rebuilding the whole screen each time.
engine::Task<> PlayGamesManager::PickerFlow() {
    engine::Ref<PlayGamesManager> self(this);
    engine::Transform* list = OpenScreen("SavedGamePicker", "Select saved game", true);
    engine::Ref<engine::GameObject> shown = screen_;
    engine::Ref<ui::Text> status = AddRow(list, 0, "Loading...");
    status->gameObject()->setName("Status");
    auto games_ = co_await games().ListSavedGames();
    if (!self || !shown || !status) co_return;
    if (!games_) {
        engine::LogWarning("PlayGamesManager: saved games not listed: " + online::Describe(games_.error()));
        // The screen goes first, then the failure is reported through the same callback as a
        // choice, which only logs it.
        CloseScreen();
        OnSavedGameSelected(SelectStatusOf(games_.error()));
        co_return;
    }
    engine::Transform* rows = status->gameObject()->transform().parent();
    engine::Destroy(status->gameObject());
    // Shared by the saved games and the new-game button. It does not pass on which one was tapped,
    // as the outcome is the same.
    auto pick = [self] {
        if (!self) return;
        self->CloseScreen();
        self->OnSavedGameSelected(SelectUIStatus::SavedGameSelected);
    };
    int i = 0;
    for (const auto& g : games_.value()) {
        if (i == kPickerMaxGames) break;
        std::string label = g.description.empty() ? g.name : g.description;
        // Spans x from -220 to 120; the delete button beside it spans 135 to 225, so the two do
        // not overlap.
        AddButton(rows, "Game" + std::to_string(i), label, {-50, RowY(i)}, {340, kRowHeight - 8}, pick);
        // A copy, because the listing ends with this coroutine while the button's action can run
        // much later.
        std::string name = g.name;
        AddButton(rows, "Delete" + std::to_string(i), "Delete", {180, RowY(i)}, {90, kRowHeight - 8}, [self, name] {
            if (self) self->DeleteFlow(name);
        });
        ++i;
    }
    // Creating a new saved game is a choice like any other.
    AddButton(rows, "New", "New saved game", {0, RowY(i) - 10}, {300, kRowHeight - 8}, pick);
}

// Owns its copy of the name, since the button that started it can be destroyed while the request
// is still running.
engine::Task<> PlayGamesManager::DeleteFlow(std::string name) {
    engine::Ref<PlayGamesManager> self(this);
    auto r = co_await games().DeleteSavedGame(name);
    if (!self) co_return;
    if (!r) engine::LogWarning("PlayGamesManager: saved game " + name + " not deleted: " + online::Describe(r.error()));
    // The player may have closed the picker or opened the leaderboard meanwhile; then nothing is
    // reopened. After a failed deletion the list is reloaded too.
    if (screen_ && screen_->name() == "SavedGamePicker") PickerFlow();  // show the list as it is now
}

// Handles every outcome of the picker: a choice, a close and a failed listing. Only a choice
// changes the record.
void PlayGamesManager::OnSavedGameSelected(SelectUIStatus status) {
    if (status != SelectUIStatus::SavedGameSelected) {
        engine::LogInfo("Plagameme : Save Game Fail to select " + ToString(status));
        return;
    }
    if (DATA* data = DATA::instance.get()) {
        // Adds to the record in memory and starts no save here. The gift repeats with each choice:
        // 30 fish become 130, then 230.
        data->savedata.fish += 100;
        data->savedata.coin += 100;
    }
    engine::LogInfo("Plagameme : Savegame Selected success");
}
