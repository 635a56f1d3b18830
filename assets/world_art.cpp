/*
 * Gathers the world and interface sprites into one vector by calling their drawing functions in
 * turn; the drawing itself happens in those functions, and nothing is registered here.
 */
#include "assets/world_art.h"

#include "assets/penguin_art.h"
#include "assets/world_parts.h"

namespace assets {

std::vector<std::shared_ptr<render::Sprite>> DrawWorldSprites() {
    using namespace world;
    std::vector<std::shared_ptr<render::Sprite>> out;
    for (int i = 0; i < 4; ++i) out.push_back(IceFloe(i));
    // "IceFloe" is the first look under the plain name; same pixels, own sprite record.
    auto plain = std::make_shared<render::Sprite>(*out[0]);
    // Renaming out[0] directly would take its numbered name away. The copy relies on the loop
    // above having filled out[0] first.
    plain->name = "IceFloe";
    out.push_back(plain);
    out.push_back(IceFloeSmall());
    out.push_back(FragileFloe());
    out.push_back(Water());
    out.push_back(WaterDeep());
    out.push_back(Lava());
    out.push_back(Fish("Fish", 64, 40, 128));
    out.push_back(Gem("Gem", 48, 128));
    out.push_back(AimMarker());
    out.push_back(TrajectoryDot());
    out.push_back(Smoke());
    out.push_back(Bird());
    out.push_back(Crocodile());
    out.push_back(Spider());
    out.push_back(SpiderWeb());
    out.push_back(Spike());
    out.push_back(TrapBall());
    for (int i = 0; i < 3; ++i) out.push_back(Mountain(i));
    out.push_back(Sky());
    out.push_back(LavaSky());
    out.push_back(Snowflake());
    out.push_back(Cloud());
    out.push_back(Button());
    out.push_back(Panel());
    out.push_back(Dim());
    // Same drawings as the pickups at another scale: 64 px at 100 per unit is 0.64 units, against
    // 0.5 for the 64 px wide fish at 128.
    out.push_back(Fish("IconFish", 64, 64, 100));
    out.push_back(Gem("IconGem", 64, 100));
    // Each name needs a branch in DrawGlyph, or its sprite comes out blank.
    for (const char* icon : {"IconPause", "IconSoundOn", "IconSoundOff", "IconShare", "IconHome", "IconReplay"})
        out.push_back(Icon(icon));
    out.push_back(Arrow());
    out.push_back(DrawBelt(kBeltBlue, "BeltBlue"));
    out.push_back(DrawBelt(kBeltRed, "BeltRed"));
    return out;
}

}  // namespace assets
