/*
 * Assembles groups of objects that several scenes reuse, from the clip player to the notice box
 * and the mute switch. A builder creates its objects, adds the component that drives them and
 * fills that component's fields with the buttons, texts and assets it works on. Sprites and clips
 * are fetched by path, so renaming an asset means changing its path here too.
 */
#include "scenes/common.h"

#include <cstdio>

#include "core/AudioManager.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::GameObject;

Sfx* MakeSfx() {
    GameObject* go = GameObject::Create("Sfx");
    go->AddComponent<audio::AudioSource>();
    auto* sfx = go->AddComponent<Sfx>();
    for (int i = 0; i < 14; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "Audio/sfx/%02d", i);
        // A clip's index in the list equals the number in its path: i = 7 loads "Audio/sfx/07".
        // Dropping or inserting a number would shift the sounds of the later indices.
        sfx->clips.push_back(engine::Resources::Load<audio::AudioClip>(path));
    }
    return sfx;
}

Notice* MakeNotice() {
    GameObject* canvas = MakeCanvas("NoticeCanvas", 500);
    ui::Image* shade = MakeDimLayer(&canvas->transform(), "Notice");
    auto* group = shade->gameObject()->AddComponent<ui::CanvasGroup>();
    // The box is hidden through its group, not deactivated, so the Notice on the same object stays
    // active. With blocking left on, the invisible layer would still catch presses.
    group->setAlpha(0);
    group->setBlocksRaycasts(false);
    group->setInteractable(false);
    auto* notice = shade->gameObject()->AddComponent<Notice>();
    ui::Image* box = MakePanelBox(&shade->transform(), "Box", "", {460, 340});
    engine::Transform* b = &box->transform();
    notice->txtTitle = MakeText(b, "Title", "Notice!", 36, {0, 120}, {420, 56}, palette::kButtonWarm);
    notice->txtTitle->setBold(true);
    notice->txtDesc = MakeText(b, "Desc", "", 26, {0, 20}, {400, 150}, palette::kDarkText);
    // OK covers x -90 to 90 and so overlaps both No (-185 to -15) and Yes (15 to 185): a notice
    // can show OK alone or the pair, not all three.
    notice->btnCloseIndependent = MakeButton(b, "BtnOk", "OK", {0, -115}, {180, 64}, palette::kButton);
    notice->btnClose = MakeButton(b, "BtnNo", "No", {-100, -115}, {170, 64}, palette::kButton);
    notice->btnConfirm = MakeButton(b, "BtnYes", "Yes", {100, -115}, {170, 64}, palette::kButtonWarm);
    return notice;
}

void MakeMuteSwitch(engine::Transform* canvas, engine::Vector2 pos) {
    ui::Button* button = MakeButton(canvas, "AudioButton", "", pos, {150, 64}, palette::kButton, {},
                                    Anchor::TopRight());
    // Icon (x -67 to -23) and label (-23 to 67) meet edge to edge inside the 150 wide button, so
    // widening one means moving the other.
    ui::Image* icon = MakeImage(&button->transform(), "Icon", {-45, 0}, {44, 44}, engine::Color::white());
    icon->setRaycastTarget(false);
    ui::Text* label = MakeText(&button->transform(), "Label", "Active", 22, {22, 0}, {90, 40}, palette::kText);
    GameObject* managerObject = GameObject::Create("AudioManager");
    auto* manager = managerObject->AddComponent<AudioManager>();
    manager->audioButton = button;
    manager->statusImage = icon;
    manager->texts = label;
    manager->soundOn = engine::Resources::Load<render::Sprite>("Sprites/IconSoundOn");
    manager->SoundOff = engine::Resources::Load<render::Sprite>("Sprites/IconSoundOff");
}

std::shared_ptr<render::Sprite> Art(const std::string& name) {
    return engine::Resources::Load<render::Sprite>("Sprites/" + name);
}

engine::GameObject* Picture(const std::string& name, const std::string& sprite, engine::Vector3 at,
                            engine::Vector3 scale, const std::string& layer, int order, engine::Color tint) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().setPosition(at);
    go->transform().setLocalScale(scale);
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->setSprite(Art(sprite));
    r->setSortingLayerName(layer);
    r->setSortingOrder(order);
    r->setColor(tint);
    return go;
}

}  // namespace scenes
