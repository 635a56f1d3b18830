/*
 * Builds the menu's lobby interface on a given canvas: the solo look, the room screen, two player
 * cards and the dialogs over them. BuildLobbyScreens runs BuildInto inside one engine batch;
 * BuildInto creates the widgets first, then the controllers, and hands each controller references
 * to the widgets it drives. Later siblings are drawn over earlier ones, so the order of creation
 * is also the stacking order. Dialogs start either inactive or behind a transparent canvas group,
 * and the choice matters where a controller sits on the dialog itself.
 */
#include "scenes/menu_lobby.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/penguin_art.h"
#include "coop/PenguinStatus.h"
#include "coop/PenguinStatusManager.h"
#include "frontend/LoadSkin.h"
#include "lobby/CamScanManager.h"
#include "lobby/LobbyManager.h"
#include "lobby/LobbyMessageUI.h"
#include "lobby/LobbyUI.h"
#include "platform/net/network_object.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr Color kShade{0.02f, 0.06f, 0.14f, 0.72f};
// Opaque, unlike kShade: the room screen has to cover the solo look, which lies under it on the
// same canvas.
constexpr Color kRoomBackdrop{0.06f, 0.16f, 0.30f, 1};
constexpr Color kGood{0.25f, 0.78f, 0.38f, 1};
constexpr Color kDanger{0.86f, 0.27f, 0.25f, 1};
constexpr Color kMuted{0.72f, 0.80f, 0.90f, 1};
constexpr Color kMutedDark{0.30f, 0.40f, 0.55f, 1};
constexpr Color kWindow{1, 1, 1, 1};
// The colour of kShade at a higher alpha, so that little of the menu shows around the camera
// picture.
constexpr Color kScanBackdrop{0.02f, 0.06f, 0.14f, 0.94f};

std::shared_ptr<render::Sprite> PanelSprite() { return engine::Resources::Load<render::Sprite>("Sprites/Panel"); }

// A capsule button in the menu's style: the button face tinted `color`, a white bold label.
ui::Button* Btn(Transform* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                Color color, std::function<void()> onClick = {}, Anchor anchor = Anchor::Center()) {
    // With an empty action the button is only built; its clicks are connected afterwards through
    // onClick, as for the scan buttons below, or by the controller that receives it.
    return MakeButton(parent, name, label, pos, size, color, std::move(onClick), anchor,
                      engine::Resources::Load<render::Sprite>("Sprites/Button"));
}

// A canvas group that starts hidden and lets touches through.
ui::CanvasGroup* HiddenGroup(GameObject* go) {
    // The object stays active, so a component on it keeps running while nothing is visible. Alpha
    // alone would not be enough: a transparent full-screen shade would still catch the presses
    // meant for the widgets under it.
    auto* group = go->AddComponent<ui::CanvasGroup>();
    group->setAlpha(0);
    group->setInteractable(false);
    group->setBlocksRaycasts(false);
    return group;
}

// A full-screen shade holding a centred window; answers the window.
Transform* ModalWindow(Transform* parent, const std::string& name, Vector2 size, GameObject** shadeOut) {
    // Stretch anchors with a zero size make the shade fill its parent. The window is its child, so
    // hiding the shade hides both; that is why callers who need to show or hide the dialog ask for
    // the shade through shadeOut, which may be null.
    ui::Image* shade = MakeImage(parent, name, {0, 0}, {0, 0}, kShade, nullptr, Anchor::Stretch());
    if (shadeOut) *shadeOut = shade->gameObject();
    ui::Image* window = MakeImage(&shade->transform(), "Window", {0, 0}, size, kWindow, PanelSprite());
    return &window->transform();
}

// y counts from the window's centre. The text box is 440 wide, as wide as the narrowest window
// that uses it, so a longer title needs a smaller size.
ui::Text* Title(Transform* parent, const std::string& text, float y, int size = 36) {
    ui::Text* t = MakeText(parent, "Title", text, size, {0, y}, {440, 56}, palette::kDarkText);
    t->setBold(true);
    return t;
}

// Wi-fi icon: a dot under three arcs, the arcs lit in `lit`; a red slash when `slashed`.
std::shared_ptr<render::Sprite> WifiSprite(Color lit, bool slashed, const std::string& name) {
    constexpr int kSize = 48;
    auto img = render::Image::Create(kSize, kSize);
    auto put = [&](int x, int y, Color c) {
        // The slash as drawn covers x 2 to 45 and stays inside the 48 pixels; the check keeps a
        // thicker or longer one from writing outside the image.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        // Channels must lie in 0..1, since a larger product would not fit the byte. The fraction
        // is cut off: 0.25 becomes 63.
        img->SetPixel(x, y, {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                             static_cast<uint8_t>(c.b * 255), static_cast<uint8_t>(c.a * 255)});
    };
    // The dot and the arcs share the centre (24, 38), near the bottom edge. The widest arc reaches
    // radius 33, so its top is at row 5 and its ends stay just inside the left and right edges.
    const float cx = kSize / 2.f, cy = kSize - 10.f;  // image rows run top down
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured from the pixel's middle, with dy flipped so that up is positive. Pixel (24,
            // 16) gives dx 0.5 and dy 21.5, so r is about 21.5 and the angle about 89 degrees: it
            // belongs to the middle arc.
            float dx = x + 0.5f - cx, dy = cy - (y + 0.5f);
            float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx) * 180 / 3.14159265f;
            bool inWedge = angle > 45 && angle < 135;
            if (r < 4.5f) put(x, y, lit);
            // Each arc is 6 pixels thick (9 to 15, 18 to 24, 27 to 33), which leaves gaps of 3
            // between them. The dot ignores the wedge and is a full disc.
            for (float band : {12.f, 21.f, 30.f})
                if (inWedge && std::fabs(r - band) < 3.f) put(x, y, lit);
        }
    // Drawn after the arcs so that it overwrites them. x and y grow together and rows run
    // downwards, so it falls from top left to bottom right.
    if (slashed)
        for (int i = 4; i < kSize - 4; ++i)
            for (int w = -2; w <= 2; ++w) put(i + w, i, kDanger);
    img->MarkChanged();
    return render::Sprite::FromImage(img, {0.5f, 0.5f}, 100, name);
}

// Shows a LoadSkin body (its sprite renderers stay off) as UI images under the same object,
// so a dressed penguin can stand in the menu's canvas.
class SkinPreviewUi : public engine::Component {
public:
    engine::Ref<LoadSkin> skin;
    // Indexed by slot like LoadSkin::spriter, not by drawing order; LateUpdate pairs the two lists
    // by index.
    std::vector<engine::Ref<ui::Image>> images;  // one per body slot
    float unitsPerWorld = 200;                   // canvas units per world unit

    // Polls the renderers every frame, so LoadSkin needs no knowledge of the UI. Dead references
    // are skipped, and the loop stops at the shorter list, so a body that is only partly filled
    // does no harm.
    void LateUpdate() override {
        LoadSkin* s = skin.get();
        if (!s) return;
        for (size_t i = 0; i < images.size() && i < s->spriter.size(); ++i) {
            ui::Image* image = images[i].get();
            render::SpriteRenderer* sr = s->spriter[i].get();
            if (!image || !sr) continue;
            const std::shared_ptr<render::Sprite>& sprite = sr->sprite();
            // An unchanged slot ends here, so resizing and recolouring happen only on the frame a
            // sprite is swapped.
            if (image->sprite() == sprite) continue;
            image->setSprite(sprite);
            // An image without a sprite would draw as a plain white rectangle, so an empty slot is
            // made transparent instead.
            image->setColor(sprite ? Color::white() : Color{1, 1, 1, 0});
            if (!sprite) continue;
            auto* rt = image->rectTransform();
            // Parts differ in size and pivot, so both are taken from each new sprite; the image's
            // position then marks the pivot. At 200 units per world unit a sprite of 0.5 by 0.4
            // becomes 100 by 80.
            rt->setPivot(sprite->pivot);
            Vector2 size = sprite->worldSize();
            rt->setSizeDelta({size.x * unitsPerWorld, size.y * unitsPerWorld});
        }
    }
};

// A dressed penguin for the UI: `holder` gets the LoadSkin and six disabled sprite renderers,
// plus one UI image per slot in drawing order. Its feet stand at the holder's origin.
LoadSkin* MakeUiPenguin(GameObject* holder, float unitsPerWorld) {
    auto* skin = holder->AddComponent<LoadSkin>();
    auto* preview = holder->AddComponent<SkinPreviewUi>();
    preview->skin = skin;
    preview->unitsPerWorld = unitsPerWorld;
    // Slot numbers sorted by the parts' sorting order. The stable sort keeps the lower slot first
    // where two parts share an order, so the stacking is the same on every run.
    std::vector<int> order(assets::kPenguinSlots);
    for (int i = 0; i < assets::kPenguinSlots; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return assets::PenguinPartSortingOrder(a) < assets::PenguinPartSortingOrder(b);
    });
    preview->images.resize(assets::kPenguinSlots);
    GameObject* renderers = GameObject::Create("Renderers", &holder->transform());
    for (int slot = 0; slot < assets::kPenguinSlots; ++slot) {
        GameObject* go = GameObject::Create("Slot" + std::to_string(slot), &renderers->transform());
        auto* sr = go->AddComponent<render::SpriteRenderer>();
        // LoadSkin writes its sprites to these renderers and SkinPreviewUi reads them back;
        // enabled, they would draw a second penguin in the world.
        sr->setEnabled(false);
        skin->spriter.emplace_back(sr);
    }
    // Part offsets count from the body's centre. Raising every part by half the body height moves
    // the feet to the holder's origin: at 150 units per world unit that is 75 times
    // kPenguinHeight.
    const float feetToCentre = assets::kPenguinHeight / 2 * unitsPerWorld;
    // Images are created in drawing order, because siblings made later lie on top, but they are
    // stored and named by slot. The 1 by 1 size is a placeholder until SkinPreviewUi sees a
    // sprite.
    for (int slot : order) {
        Vector2 at = assets::PenguinPartOffset(slot);
        ui::Image* image = MakeImage(&holder->transform(), "Part" + std::to_string(slot),
                                     {at.x * unitsPerWorld, at.y * unitsPerWorld + feetToCentre}, {1, 1},
                                     Color{1, 1, 1, 0});
        image->setRaycastTarget(false);
        // Mirrored through a negative scale, so a left and a right part can share one picture.
        if (assets::PenguinPartFlipX(slot)) image->transform().setLocalScale({-1, 1, 1});
        preview->images[slot] = image;
    }
    skin->blueBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltBlue");
    skin->redBelt = engine::Resources::Load<render::Sprite>("Sprites/BeltRed");
    return skin;
}

// One lobby player slot: a card with name, connection icon, penguin, ready mark and button.
PenguinStatus* MakeSlot(Transform* parent, const std::string& name, int index, float x,
                        const std::shared_ptr<render::Sprite>& wifiOn, const std::shared_ptr<render::Sprite>& wifiOff) {
    ui::Image* card = MakeImage(parent, name, {x, 40}, {240, 330}, kWindow, PanelSprite());
    GameObject* go = card->gameObject();
    // Each slot carries its own replicated state, so it is its own network object.
    go->AddComponent<net::NetworkObject>();
    Transform* t = &go->transform();
    // Index 0 is the host's card and index 1 the guest's. The same test picks the button's caption
    // below, and PenguinStatus receives the index as playerIndex.
    ui::Text* label = MakeText(t, "Role", index == 0 ? "HOST" : "GUEST", 20, {0, 138}, {200, 30}, kMutedDark);
    label->setBold(true);
    ui::Text* txtName = MakeText(t, "TxtName", "", 28, {0, 106}, {220, 40}, palette::kDarkText);
    txtName->setBold(true);
    ui::Image* icon = MakeImage(t, "StatusNetwork", {92, 138}, {36, 36}, Color::white(), wifiOn);
    icon->setRaycastTarget(false);
    // The penguin's feet stand at this point. The button below reaches up to y -106, which leaves
    // 14 units between the two.
    GameObject* wrapper = MakeRect(t, "NewWrapper", {0, -92}, {10, 10})->gameObject();
    LoadSkin* skin = MakeUiPenguin(wrapper, 150);
    (void)skin;
    ui::Image* ready = MakeImage(t, "ReadyText", {0, -30}, {150, 46}, kGood);
    ready->setRaycastTarget(false);
    ui::Text* readyLabel = MakeText(&ready->transform(), "Text", "READY", 26, {0, 0}, {150, 46}, palette::kText);
    readyLabel->setBold(true);
    ready->gameObject()->SetActive(false);
    ui::Button* button = Btn(t, "ButtonKick", index == 0 ? "Close" : "Kick", {0, -132}, {180, 52}, kDanger);

    // Sits on the card itself, next to the network object. The fields can be filled after
    // AddComponent because BuildLobbyScreens delays waking until the whole tree is wired.
    auto* slot = go->AddComponent<PenguinStatus>();
    slot->playerIndex = index;
    slot->readyText = ready->gameObject();
    slot->txtName = txtName;
    slot->kickButton = button;
    slot->statusNetwork = icon;
    slot->wifiConnected = wifiOn;
    slot->wifiDisconnect = wifiOff;
    return slot;
}

void BuildInto(GameObject& canvas, LobbyScreens& out);

}  // namespace

// The lambda fills `out` by reference, so it has to run before this function returns. It answers
// the canvas as the root of what was built.
LobbyScreens BuildLobbyScreens(GameObject& canvas) {
    LobbyScreens out;
    // Everything wakes together once wired, also when built outside a scene load.
    engine::Engine::Current().BuildBatch([&] {
        BuildInto(canvas, out);
        return &canvas;
    });
    return out;
}

namespace {

void BuildInto(GameObject& canvas, LobbyScreens& out) {
    Transform* root = &canvas.transform();
    // Drawn once and shared by both cards: green arcs for a live connection, grey ones with the
    // slash for a lost one.
    auto wifiOn = WifiSprite(kGood, false, "WifiConnected");
    auto wifiOff = WifiSprite(kMuted, true, "WifiDisconnect");

    // ---- solo look: the player's penguin, the open-lobby button and the remaining time ----
    GameObject* soloPenguin = MakeRect(root, "SinglePlayerPenguin", {0, -20}, {10, 10})->gameObject();
    // Larger than the penguins on the cards (240 units per world unit against 150), since it
    // stands alone on the screen.
    MakeUiPenguin(soloPenguin, 240);
    ui::Button* openLobby = Btn(root, "ButtonOnline", "Play Online", {0, 250}, {300, 80}, palette::kButton, {},
                                       Anchor::Bottom());
    ui::Text* soloTime = MakeText(root, "TextTimeRemaining", "", 24, {0, 195}, {400, 34}, palette::kDarkText,
                                  render::TextAnchor::MiddleCenter, Anchor::Bottom());

    // ---- in-lobby look: the room screen ----
    ui::Image* room = MakeImage(root, "OnLobbyActivated", {0, 0}, {0, 0}, kRoomBackdrop, nullptr, Anchor::Stretch());
    Transform* r = &room->transform();
    GameObject* group = MakeRect(r, "GroupCodeAndShareButton", {0, -150}, {520, 280}, Anchor::Top())->gameObject();
    Transform* g = &group->transform();
    ui::Text* roomTitle = MakeText(g, "Text", "Multiplayer", 34, {0, 110}, {500, 50}, palette::kButtonWarm);
    roomTitle->setBold(true);
    MakeText(g, "CodeLabel", "Room code", 22, {-110, 62}, {240, 30}, kMuted);
    ui::Text* code = MakeText(g, "TxtCodeRoom", "------", 40, {-110, 22}, {260, 54}, palette::kText);
    code->setBold(true);
    ui::Image* qr = MakeImage(g, "QrCode", {130, -20}, {170, 170}, Color::white());
    qr->setRaycastTarget(false);
    ui::Button* share = Btn(g, "ButtonShare", "Share", {-110, -50}, {200, 60}, palette::kButtonWarm);
    MakeText(g, "Hint", "Waiting for a friend...", 20, {-110, -105}, {260, 30}, kMuted);

    // Takes the same place at the top as the room code group, so only one of them should be
    // active. The code group is shown first; LobbyManager receives both and can swap them.
    GameObject* heading = MakeRect(r, "RoomFullHeading", {0, -150}, {520, 200}, Anchor::Top())->gameObject();
    MakeText(&heading->transform(), "Title", "Get ready!", 44, {0, 30}, {500, 60}, palette::kButtonWarm)->setBold(true);
    MakeText(&heading->transform(), "Hint", "Both players tap Ready, then the host picks a mode.", 24, {0, -30},
             {460, 70}, palette::kText);
    heading->SetActive(false);

    ui::Text* lobbyTime = MakeText(r, "TextTimeRemainingOnLobby", "", 24, {0, 330}, {500, 60}, palette::kText,
                                   render::TextAnchor::MiddleCenter, Anchor::Bottom());
    ui::Button* watchAds = Btn(r, "ButtonWatchAds", "Watch ad for time", {0, 270}, {300, 56}, palette::kButtonWarm,
                                      {}, Anchor::Bottom());
    watchAds->gameObject()->SetActive(false);
    // Ready and Not ready share one position and size. Ready starts active and the other inactive,
    // so exactly one can be pressed at the start.
    ui::Button* readyButton = Btn(r, "ButtonReady", "Ready", {0, 185}, {280, 84}, kGood, {}, Anchor::Bottom());
    ui::Button* unreadyButton =
        Btn(r, "ButtonUnready", "Not ready", {0, 185}, {280, 84}, palette::kButtonWarm, {}, Anchor::Bottom());
    unreadyButton->gameObject()->SetActive(false);
    ui::Button* leaveRoom = Btn(r, "ButtonLeaveRoom", "Leave room", {0, 90}, {240, 60}, palette::kButton, {},
                                       Anchor::Bottom());

    // ---- the two lobby player slots ----
    GameObject* multi = MakeRect(root, "MultiPlayerPenguin", {0, 0}, {540, 400})->gameObject();
    // The cards span x -250 to -10 and 10 to 250, a gap of 20 in the middle. Their parent is a
    // sibling of the room screen, created after it: it lies over the opaque backdrop but is not
    // switched off along with it, so LobbyUI is given both objects.
    PenguinStatus* slot1 = MakeSlot(&multi->transform(), "Penguin1", 0, -130, wifiOn, wifiOff);
    PenguinStatus* slot2 = MakeSlot(&multi->transform(), "Penguin2", 1, 130, wifiOn, wifiOff);

    // ---- the host's mode panel ----
    GameObject* modeShade = nullptr;
    Transform* modeWindow = ModalWindow(root, "ChooseModePanel", {440, 420}, &modeShade);
    ui::CanvasGroup* modeGroup = HiddenGroup(modeShade);
    Title(modeWindow, "Choose a mode", 160);
    ui::Button* endless = Btn(modeWindow, "ButtonEndless", "Endless", {0, 70}, {300, 72}, palette::kButtonWarm);
    ui::Button* adventure = Btn(modeWindow, "ButtonAdventure", "Adventure", {0, -20}, {300, 72}, palette::kButton);
    ui::Button* versus = Btn(modeWindow, "ButtonVersus", "Versus", {0, -110}, {300, 72}, palette::kButton);
    // The manager has an object of its own with its own network object, apart from the panel it
    // controls and from the two cards.
    GameObject* statusObject = GameObject::Create("PenguinStatusManager", root);
    statusObject->AddComponent<net::NetworkObject>();
    auto* statusManager = statusObject->AddComponent<PenguinStatusManager>();
    statusManager->ChooseModePanel = modeGroup;
    statusManager->endlessMode = endless;
    statusManager->adventureMode = adventure;
    statusManager->versusMode = versus;

    // ---- the lobby panel: create a room or join one by code ----
    GameObject* lobbyShade = nullptr;
    Transform* w = ModalWindow(root, "LobbyPanel", {480, 610}, &lobbyShade);
    ui::CanvasGroup* lobbyGroup = HiddenGroup(lobbyShade);
    Title(w, "Play Online", 230);
    MakeText(w, "Info", "Play together with a friend: one of you creates a room, the other joins with its code.", 22,
             {0, 165}, {400, 80}, palette::kDarkText);
    ui::Button* create = Btn(w, "ButtonCreate", "Create Room", {0, 80}, {320, 76}, palette::kButtonWarm);
    MakeText(w, "Or", "or join with a room code", 22, {0, 15}, {400, 34}, kMutedDark);
    // Three units larger than the field on each side, so what remains visible is a border. It
    // takes no presses, which leaves them to the field.
    MakeImage(w, "InputFrame", {0, -45}, {326, 70}, palette::kButton)->setRaycastTarget(false);
    ui::Image* field = MakeImage(w, "InputCode", {0, -45}, {320, 64}, palette::kIce);
    auto* input = field->gameObject()->AddComponent<ui::InputField>();
    // The typed text and the placeholder fill the same rectangle; the input field shows the
    // placeholder only while nothing has been typed.
    ui::Text* typed = MakeText(&field->transform(), "Text", "", 30, {0, 0}, {300, 56}, palette::kDarkText);
    ui::Text* placeholder = MakeText(&field->transform(), "Placeholder", "Room code", 28, {0, 0}, {300, 56},
                                     Color{0.45f, 0.52f, 0.62f, 1});
    input->setTextComponent(typed);
    input->setPlaceholder(placeholder);
    input->setCharacterLimit(12);
    ui::Button* join = Btn(w, "ButtonJoin", "Join", {-82, -130}, {156, 72}, palette::kButton);
    ui::Button* scan = Btn(w, "ButtonScan", "Scan QR", {82, -130}, {156, 72}, palette::kButton);
    ui::Button* back = Btn(w, "ButtonBack", "Back", {0, -225}, {200, 56}, kDanger);

    // ---- the advert panel offered when no online time is left ----
    GameObject* adsShade = nullptr;
    Transform* a = ModalWindow(root, "PanelAdsLobby", {460, 420}, &adsShade);
    Title(a, "Out of online time", 160);
    MakeText(a, "Info", "Watch an advert to get 10 minutes of online play.", 26, {0, 70}, {400, 100}, palette::kDarkText);
    ui::Button* watch = Btn(a, "ButtonWatch", "Watch advert", {0, -40}, {300, 76}, palette::kButtonWarm);
    // The handler keeps an engine reference instead of the raw pointer, so a click that comes
    // after the panel is destroyed does nothing.
    engine::Ref<GameObject> adsRef(adsShade);
    Btn(a, "ButtonClose", "Close", {0, -140}, {200, 60}, palette::kButton, [adsRef] {
        if (adsRef) adsRef->SetActive(false);
    });
    // Deactivated outright, which is possible because no controller sits on this panel: LobbyUI
    // lives on another object and can switch it on again.
    adsShade->SetActive(false);

    // ---- the camera scanner "ScannerPanel" (viewer "CamViewer", back "ButtonBackFromCam"): shown only
    // while the camera runs; a room code read from a QR code is joined at once ----
    ui::Image* scanShade = MakeImage(root, "ScannerPanel", {0, 0}, {0, 0}, kScanBackdrop, nullptr, Anchor::Stretch());
    Transform* sc = &scanShade->transform();
    // The picture fills the screen as far as its shape allows; the texts and the button lie over it.
    ui::Image* viewer = MakeImage(sc, "CamViewer", {0, 0}, {540, 304}, Color::white());
    viewer->setRaycastTarget(false);
    auto* viewerFit = viewer->gameObject()->AddComponent<ui::AspectRatioFitter>();
    viewerFit->setAspectMode(ui::AspectMode::FitInParent);
    // Created after the viewer, like the back button, so both stay readable over a picture that
    // fills the screen.
    ui::Image* scanHeader = MakeImage(sc, "Header", {0, -110}, {540, 150}, kShade, nullptr, Anchor::Top());
    scanHeader->setRaycastTarget(false);
    MakeText(&scanHeader->transform(), "Title", "Scan a room code", 36, {0, 25}, {500, 56}, palette::kText)
        ->setBold(true);
    MakeText(&scanHeader->transform(), "Hint", "Point the camera at the QR code on your friend's screen.", 22,
             {0, -30}, {460, 60}, kMuted);
    ui::Button* scanBack = Btn(sc, "ButtonBackFromCam", "Back", {0, 130}, {200, 60}, kDanger, {}, Anchor::Bottom());
    // Placed under the canvas and not under the scanner panel: the panel starts inactive, and a
    // manager inside it would be inactive too.
    GameObject* camObject = GameObject::Create("CamScanManager", root);
    auto* camScan = camObject->AddComponent<CamScanManager>();
    camScan->camViewer = viewer;
    camScan->aspectRatio = viewerFit;
    engine::Ref<CamScanManager> camRef(camScan);
    scan->onClick.AddListener([camRef] { if (camRef) camRef->SetUpCamera(); });
    scanBack->onClick.AddListener([camRef] { if (camRef) camRef->backFromCam(); });
    // The viewer has its own switch besides the panel's, so activating the panel alone does not
    // show an empty picture.
    viewer->gameObject()->SetActive(false);
    scanShade->gameObject()->SetActive(false);

    // ---- connection message panels ----
    GameObject* messageShade = nullptr;
    Transform* m = ModalWindow(root, "LobbyMessagePanel", {440, 280}, &messageShade);
    // The group is not handed on, because LobbyMessageUI is added to the same object. It must stay
    // hidden by the group: deactivating the shade would deactivate the component that shows the
    // message.
    HiddenGroup(messageShade);
    ui::Text* messageText = MakeText(m, "MessageTxt", "", 30, {0, 45}, {400, 110}, palette::kDarkText);
    ui::Button* messageClose = Btn(m, "ButtonClose", "Close", {0, -80}, {200, 60}, palette::kButton);
    auto* lobbyMessage = messageShade->AddComponent<LobbyMessageUI>();
    lobbyMessage->messageTxt = messageText;
    lobbyMessage->closeBtn = messageClose;

    ui::Image* connectingShade = MakeImage(root, "ConnectingPanel", {0, 0}, {0, 0}, kShade, nullptr, Anchor::Stretch());
    // There is no window or button here, only a text over the shade, so the panel takes no presses
    // of its own.
    connectingShade->setRaycastTarget(false);
    HiddenGroup(connectingShade->gameObject());
    MakeText(&connectingShade->transform(), "Text", "Connecting...", 40, {0, 0}, {440, 60}, palette::kText)->setBold(true);
    auto* connecting = connectingShade->gameObject()->AddComponent<ConnectingUI>();

    GameObject* failShade = nullptr;
    Transform* f = ModalWindow(root, "ConnectionMessagePanel", {440, 300}, &failShade);
    // Hidden by its group for the same reason as the message panel: ConnectionMessageUI sits on
    // the shade.
    HiddenGroup(failShade);
    Title(f, "Connection", 100);
    ui::Text* failText = MakeText(f, "MessageTxt", "", 28, {0, 20}, {400, 90}, palette::kDarkText);
    ui::Button* failClose = Btn(f, "ButtonClose", "Close", {0, -95}, {200, 60}, palette::kButton);
    auto* connectionMessage = failShade->AddComponent<ConnectionMessageUI>();
    connectionMessage->messageTxt = failText;
    connectionMessage->closeBtn = failClose;

    // The last dialog created, so a lost connection is reported on top of whatever other panel is
    // open.
    GameObject* hostShade = nullptr;
    Transform* h = ModalWindow(root, "HostDisconnectPanel", {440, 300}, &hostShade);
    HiddenGroup(hostShade);
    Title(h, "Connection Lost", 100);
    ui::Text* hostText = MakeText(h, "MessageTxt", "", 28, {0, 20}, {400, 90}, palette::kDarkText);
    ui::Button* playAgain = Btn(h, "ButtonPlayAgain", "Back to menu", {0, -95}, {260, 60}, palette::kButtonWarm);
    auto* hostDisconnect = hostShade->AddComponent<HostDisconnectUI>();
    hostDisconnect->messageTxt = hostText;
    hostDisconnect->playAgainBtn = playAgain;

    // ---- the room panel's controller and the lobby screen ----
    GameObject* managerObject = GameObject::Create("LobbyManager", root);
    // The controllers come after all widgets, as their fields point to objects built in the
    // sections above. This one gets the parts of the room screen: the code, its QR picture, the
    // heading and the ready, share and leave buttons.
    auto* lobbyManager = managerObject->AddComponent<LobbyManager>();
    lobbyManager->readyButtonn = readyButton;
    lobbyManager->unreadyButtonn = unreadyButton;
    lobbyManager->closeLobby = leaveRoom;
    lobbyManager->groupCodeAndShareButton = group;
    lobbyManager->txtCodeRoom = code;
    lobbyManager->shareButton = share;
    lobbyManager->qrImage = qr;
    lobbyManager->roomFullHeading = heading;

    GameObject* uiObject = GameObject::Create("LobbyUI", root);
    // Holds the objects for switching between the solo and the in-lobby look. It takes the cards
    // as plain objects, while `out` passes on their PenguinStatus components.
    auto* lobbyUI = uiObject->AddComponent<LobbyUI>();
    lobbyUI->lobbyPanel = lobbyGroup;
    lobbyUI->openLobbyButton = openLobby;
    lobbyUI->panelAdsLobby = adsShade;
    lobbyUI->textTimeRemaining = soloTime;
    lobbyUI->textTimeRemainingOnLobbyActivated = lobbyTime;
    lobbyUI->backButton = back;
    lobbyUI->createLobby = create;
    lobbyUI->joinCodeInputField = input;
    lobbyUI->joinLobby = join;
    lobbyUI->penguin1 = slot1->gameObject();
    lobbyUI->penguin2 = slot2->gameObject();
    lobbyUI->watchAdsLobby = watchAds;
    lobbyUI->singlePlayerPenguin = soloPenguin;
    lobbyUI->multiPlayerPenguin = multi;
    lobbyUI->onlobbyActivated = room->gameObject();
    // The advert panel's watch button grants time and then opens the lobby panel.
    engine::Ref<LobbyUI> uiRef(lobbyUI);
    watch->onClick.AddListener([uiRef] { if (uiRef) uiRef->RemoveAds(true); });

    // These pointers own nothing. Everything behind them hangs under the canvas, so they are valid
    // only as long as the canvas exists.
    out.lobbyUI = lobbyUI;
    out.lobbyManager = lobbyManager;
    out.statusManager = statusManager;
    out.slot1 = slot1;
    out.slot2 = slot2;
    out.openLobbyButton = openLobby;
    out.singlePlayerPenguin = soloPenguin;
    out.lobbyPanel = lobbyGroup;
    out.chooseModePanel = modeGroup;
    out.lobbyMessage = lobbyMessage;
    out.connecting = connecting;
    out.connectionMessage = connectionMessage;
    out.hostDisconnect = hostDisconnect;
}

}  // namespace

}  // namespace scenes
