// "_FirstScene": the boot scene with the process-wide services, the logo and the fader.
#include "coop/session_objects.h"
#include "core/DATA.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "core/MainThreadRunned.h"
#include "core/Notice.h"
#include "services/FirebaseManager.h"
#include "core/SceneSetting.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/register.h"
#include "scenes/ui_kit.h"
#include "services/Ads.h"
#include "services/IAPGoogle.h"
#include "services/PlayGamesManager.h"

namespace scenes {

using engine::GameObject;

namespace {

constexpr const char* kThanksText = "Thank you! Your purchase is complete.";

// Purchasing is set up once the save record is loaded, so that a restored purchase lands in it.
engine::Routine SetUpPurchasing(engine::Ref<IAPGoogle> iap) {
    while (!DATA::instance) co_await engine::NextFrame();
    if (iap) iap->InitializePurchasing();
}

void BuildFirstScene() {
    MakeCamera(palette::kNight);
    MakeEventSystem();

    // Process-wide services (each keeps itself across scene loads).
    GameObject* settingObject = GameObject::Create("SceneSetting");
    auto* setting = settingObject->AddComponent<SceneSetting>();
    GameObject::Create("PlayGamesManager")->AddComponent<PlayGamesManager>();
    GameObject::Create("DATA")->AddComponent<DATA>();
    GameObject::Create("MainThreadRunned")->AddComponent<MainThreadRunned>();
    GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    GameObject::Create("Ads")->AddComponent<Ads>();
    // The online session: the roster (an in-scene network object every peer builds alike) and the
    // lobby service that signs in and meets a partner.
    BuildSessionRoster();
    AddLobbySession(*GameObject::Create("PenguinMultiplayerLobby"));

    // The fader sits under SceneSetting so it survives the loads it covers.
    GameObject* faderCanvas = MakeCanvas("FaderCanvas", 1000, &settingObject->transform());
    ui::Image* fader = MakeImage(&faderCanvas->transform(), "Fader", {0, 0}, {0, 0}, engine::Color::black(), nullptr,
                                 Anchor::Stretch());
    fader->setRaycastTarget(false);
    auto* faderGroup = fader->gameObject()->AddComponent<ui::CanvasGroup>();
    faderGroup->setAlpha(0);
    faderGroup->setBlocksRaycasts(false);
    setting->fader = faderGroup;

    // VIP offer panel, hidden until shown.
    GameObject* vipCanvas = MakeCanvas("VIPCanvas", 900, &settingObject->transform());
    // The dim layer carries the group, so what is below is dimmed and out of reach while it shows.
    ui::Image* vipShade = MakeDimLayer(&vipCanvas->transform(), "VIPOffer");
    auto* vipGroup = vipShade->gameObject()->AddComponent<ui::CanvasGroup>();
    vipGroup->setAlpha(0);
    vipGroup->setBlocksRaycasts(false);
    ui::Image* vip = MakePanelBox(&vipShade->transform(), "Box", "VIP", {440, 400}, {0, 0}, 44);
    MakeText(&vip->transform(), "Body", "Support Snowvault! with a one-time purchase.", 24, {0, 50}, {380, 100},
             palette::kDarkText);
    engine::Ref<SceneSetting> settingRef(setting);
    MakeButton(&vip->transform(), "Close", "Close", {0, -130}, {200, 64}, palette::kButton, [settingRef] {
        if (settingRef) settingRef->CloseVIPOffer();
    });
    setting->vipOffer = vipGroup;
    // The panel's two store offers; the purchase object lives with the panel, across scene loads.
    auto* iap = GameObject::Create("IAPGoogle", &settingObject->transform())->AddComponent<IAPGoogle>();
    engine::Ref<IAPGoogle> iapRef(iap);
    MakeButton(&vip->transform(), "VIPBuyButton", "VIP", {-105, -40}, {190, 64}, palette::kButtonWarm, [iapRef] {
        if (iapRef) iapRef->Buy();
    });
    MakeButton(&vip->transform(), "VIPBuyTermurahButton", "Starter", {105, -40}, {190, 64}, palette::kButtonWarm,
               [iapRef] {
                   if (iapRef) iapRef->BuyTermurah();
               });
    // A purchase closes the offer, says thank you and takes the menu's VIP button away.
    iap->onPurchased = [settingRef] {
        if (settingRef) settingRef->CloseVIPOffer();
        if (GameObject* button = GameObject::Find("VIPButton")) button->SetActive(false);
        if (Notice* n = Notice::Instance.get()) n->Show("Notice!", kThanksText, false, std::string());
    };
    // A boot scene loaded again is torn down by its SceneSetting; only the first one sets up.
    if (engine::FindObjectsOfType<IAPGoogle>().size() == 1) iap->StartCoroutine(SetUpPurchasing(iapRef));

    // The logo sequence.
    GameObject* canvas = MakeCanvas("Canvas", 0);
    ui::Image* logo = MakeImage(&canvas->transform(), "Logo", {0, 40}, {360, 360}, engine::Color::white(),
                                engine::Resources::Load<render::Sprite>("Sprites/Logo"));
    logo->setType(ui::ImageType::Filled);
    logo->setFillMethod(ui::FillMethod::Radial360);
    logo->setFillAmount(0);
    ui::Text* title = MakeText(&canvas->transform(), "Text", "Snowvault!", 64, {0, -210}, {520, 90}, palette::kIce);
    title->setBold(true);
    title->gameObject()->SetActive(false);
    GameObject* sound = GameObject::Create("Sound", &canvas->transform());
    auto* source = sound->AddComponent<audio::AudioSource>();
    source->setClip(engine::Resources::Load<audio::AudioClip>("Audio/logo"));
    setting->logo = logo->gameObject();
    setting->text = title->gameObject();
    setting->sound = sound;
}

}  // namespace

void RegisterFirstScene(engine::Engine& engine) { engine.RegisterScene("_FirstScene", BuildFirstScene); }

}  // namespace scenes
