// The house advert's pictures, painted into pixel buffers: the platform layer cannot reach the
// game's art, and a few soft-edged shapes are enough for an advert that looks like one.
#include <algorithm>
#include <cmath>

#include "platform/render/image.h"
#include "platform/sdk/ad_overlay.h"

namespace sdk {

namespace {

struct Rgb {
    float r, g, b;
};

// Linear from `a` at t = 0 to `b` at t = 1; t is not clamped, so callers keep it in that range.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Blends a colour over one pixel with coverage `a` (0..1).
void Blend(render::Image& img, int x, int y, Rgb c, float a) {
    if (a <= 0) return;
    render::Color32 d = img.GetPixel(x, y);
    // Ellipse passes coverage far above 1 inside a shape (46.5 at the centre of a circle of radius
    // 46); uncapped, the mix would overshoot the source colour.
    float k = std::min(a, 1.f);
    auto mix = [k](uint8_t dst, float src) { return Byte(dst / 255.f + (src - dst / 255.f) * k); };
    // Alpha can only rise, so a soft edge never makes an opaque pixel see-through.
    img.SetPixel(x, y, {mix(d.r, c.r), mix(d.g, c.g), mix(d.b, c.b), std::max(d.a, Byte(k))});
}

// A filled ellipse with a one-pixel soft edge.
void Ellipse(render::Image& img, float cx, float cy, float rx, float ry, Rgb c) {
    // Two spare pixels on each side leave room for the soft rim and for the truncating casts.
    int x0 = static_cast<int>(cx - rx - 2), x1 = static_cast<int>(cx + rx + 2);
    int y0 = static_cast<int>(cy - ry - 2), y1 = static_cast<int>(cy + ry + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            // Distance past the rim in pixels, roughly.
            float past = (d - 1) * std::min(rx, ry);
            // Coverage is 0.5 on the rim, 1 from half a pixel inside and 0 from half a pixel
            // outside.
            Blend(img, x, y, c, 0.5f - past);
        }
}

// A filled triangle (no soft edge: the beak and the feet are small).
void Triangle(render::Image& img, float ax, float ay, float bx, float by, float qx, float qy, Rgb c) {
    int x0 = static_cast<int>(std::min({ax, bx, qx})), x1 = static_cast<int>(std::max({ax, bx, qx})) + 1;
    int y0 = static_cast<int>(std::min({ay, by, qy})), y1 = static_cast<int>(std::max({ay, by, qy})) + 1;
    // Twice the signed area of the triangle u, v, p: the sign tells which side of the line u-v the
    // point is on, and 0 means on the line.
    auto edge = [](float px, float py, float ux, float uy, float vx, float vy) {
        return (vx - ux) * (py - uy) - (vy - uy) * (px - ux);
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float e0 = edge(px, py, ax, ay, bx, by), e1 = edge(px, py, bx, by, qx, qy), e2 = edge(px, py, qx, qy, ax, ay);
            // Both signs are accepted because the callers' corners wind both ways: inside a foot
            // the values are negative, inside the beak positive.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Blend(img, x, y, c, 1);
        }
}

// A penguin standing with its feet at (cx, feetY), `h` pixels tall (rows grow downwards).
void Penguin(render::Image& img, float cx, float feetY, float h) {
    // Sizes are fractions of `h`, so one figure serves at 150 and at 40 pixels. Later shapes cover
    // earlier ones, so the order matters: feet before body, body before belly, eye whites before
    // pupils.
    const Rgb black{0.08f, 0.1f, 0.16f}, white{0.97f, 0.98f, 1.f}, orange{0.98f, 0.6f, 0.15f};
    float top = feetY - h;
    Triangle(img, cx - h * 0.2f, feetY, cx - h * 0.02f, feetY, cx - h * 0.12f, feetY - h * 0.08f, orange);
    Triangle(img, cx + h * 0.02f, feetY, cx + h * 0.2f, feetY, cx + h * 0.12f, feetY - h * 0.08f, orange);
    Ellipse(img, cx, top + h * 0.6f, h * 0.3f, h * 0.38f, black);
    Ellipse(img, cx, top + h * 0.64f, h * 0.21f, h * 0.3f, white);
    Ellipse(img, cx, top + h * 0.22f, h * 0.22f, h * 0.2f, black);
    Ellipse(img, cx - h * 0.08f, top + h * 0.2f, h * 0.045f, h * 0.05f, white);
    Ellipse(img, cx + h * 0.08f, top + h * 0.2f, h * 0.045f, h * 0.05f, white);
    Ellipse(img, cx - h * 0.075f, top + h * 0.21f, h * 0.02f, h * 0.025f, black);
    Ellipse(img, cx + h * 0.085f, top + h * 0.21f, h * 0.02f, h * 0.025f, black);
    Triangle(img, cx - h * 0.05f, top + h * 0.28f, cx + h * 0.05f, top + h * 0.28f, cx, top + h * 0.36f, orange);
    // A small golden crown: the VIP mark.
    const Rgb gold{1.f, 0.8f, 0.2f};
    float cy = top + h * 0.02f;
    // The crown's tip rises 0.11 h above `top`, so the whole figure is taller than `h`.
    Triangle(img, cx - h * 0.14f, cy, cx - h * 0.06f, cy, cx - h * 0.14f, cy - h * 0.1f, gold);
    Triangle(img, cx - h * 0.06f, cy, cx + h * 0.06f, cy, cx, cy - h * 0.13f, gold);
    Triangle(img, cx + h * 0.06f, cy, cx + h * 0.14f, cy, cx + h * 0.14f, cy - h * 0.1f, gold);
}

}  // namespace

std::shared_ptr<render::Sprite> DrawHouseAdvert() {
    const int w = 460, h = 345;
    auto img = render::Image::Create(w, h, {255, 255, 255, 255});
    const Rgb skyTop{0.24f, 0.22f, 0.52f}, skyMid{0.93f, 0.45f, 0.45f}, skyLow{1.f, 0.78f, 0.45f};
    const Rgb seaTop{0.12f, 0.38f, 0.62f}, seaLow{0.04f, 0.16f, 0.34f};
    // 345 * 0.64 = 220.8, cut to row 220.
    const int horizon = static_cast<int>(h * 0.64f);
    for (int y = 0; y < h; ++y) {
        Rgb c;
        if (y < horizon) {
            float t = static_cast<float>(y) / horizon;
            // Two gradients meet at 60% of the sky's height; row 176 has t = 0.8, halfway through
            // the second one.
            c = t < 0.6f ? Mix(skyTop, skyMid, t / 0.6f) : Mix(skyMid, skyLow, (t - 0.6f) / 0.4f);
        } else {
            c = Mix(seaTop, seaLow, static_cast<float>(y - horizon) / (h - horizon));
        }
        for (int x = 0; x < w; ++x) Blend(*img, x, y, c, 1);
    }
    Ellipse(*img, w * 0.72f, horizon - 8.f, 46, 46, {1.f, 0.93f, 0.6f});
    // The sea hides the sun's lower half.
    for (int y = horizon; y < h; ++y)
        for (int x = 0; x < w; ++x) Blend(*img, x, y, Mix(seaTop, seaLow, static_cast<float>(y - horizon) / (h - horizon)), 1);
    // Six glints under the sun, from row 230 to row 300, their half-width shrinking from 40 to 15.
    // They come after the sea is repainted, which would erase them.
    for (int i = 0; i < 6; ++i) {
        float y = horizon + 10.f + i * 14.f;
        Ellipse(*img, w * 0.72f, y, 40.f - i * 5.f, 1.6f, {1.f, 0.85f, 0.55f});
    }
    // The floe and its penguin.
    Ellipse(*img, w * 0.36f, horizon + 38.f, 130, 22, {0.86f, 0.95f, 1.f});
    // Smaller and 8 pixels higher than the base, so the base shows below it as the floe's
    // thickness.
    Ellipse(*img, w * 0.36f, horizon + 30.f, 124, 16, {0.96f, 0.99f, 1.f});
    Penguin(*img, w * 0.36f, horizon + 30.f, 150);
    img->MarkChanged();
    return render::Sprite::FromImage(img, {0.5f, 0.5f}, 100, "HouseAdvert");
}

std::shared_ptr<render::Sprite> DrawHouseBanner() {
    const int w = 320, h = 50;
    auto img = render::Image::Create(w, h, {255, 255, 255, 255});
    const Rgb left{0.1f, 0.3f, 0.62f}, right{0.2f, 0.62f, 0.88f};
    for (int x = 0; x < w; ++x) {
        Rgb c = Mix(left, right, static_cast<float>(x) / w);
        for (int y = 0; y < h; ++y) Blend(*img, x, y, c, 1);
    }
    // Crown included, the figure spans rows 1.6 to 46 of the 50: `top` is 6 and the tip lies 0.11
    // * 40 = 4.4 above it.
    Penguin(*img, 26, 46, 40);
    img->MarkChanged();
    return render::Sprite::FromImage(img, {0.5f, 0.5f}, 100, "HouseBanner");
}

}  // namespace sdk
