/*
 * Computes where UI elements lie on the screen from anchors, pivot, sizeDelta and the Transform.
 * PlacementOf walks up to the root canvas and then applies ChildPlacement from the top down,
 * handing each parent's map and rect to its child. The screen queries build on that result, and
 * moves convert a screen distance back into the parent's units. No placement is cached here, so
 * each query walks the chain again and sees the latest values.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"

namespace ui {

using engine::Vector2;
using engine::Vector3;

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Setters drop a non-finite value and keep the old one, as a single NaN would spread to the
// placement of every descendant.
bool Check(Vector2 v, const char* what) {
    if (Finite(v)) return true;
    engine::LogError(std::string("RectTransform: ") + what + " is not finite");
    return false;
}
Vector2 LerpUnclamped(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Local rotation and scale as a 2D map: the images of the x and y axes, seen from the front.
Affine2D LocalLinear(const engine::Transform& t) {
    engine::Quaternion q = t.localRotation();
    Vector3 s = t.localScale();
    // Only x and y of the turned axes are kept, so a turn out of the screen plane foreshortens: 60
    // degrees about y halves the width.
    Vector3 x = q * Vector3(s.x, 0, 0);
    Vector3 y = q * Vector3(0, s.y, 0);
    return Affine2D::Linear({x.x, x.y}, {y.x, y.y});
}

// Serves as the parent rect for a transform that has no parent.
const render::RectF kScreenRect{0, 0, static_cast<float>(render::kScreenWidth), static_cast<float>(render::kScreenHeight)};

}  // namespace

RectTransform* RectTransform::Of(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::setAnchorMin(Vector2 v) { if (Check(v, "anchorMin")) anchorMin_ = v; }
void RectTransform::setAnchorMax(Vector2 v) { if (Check(v, "anchorMax")) anchorMax_ = v; }
void RectTransform::setPivot(Vector2 v) { if (Check(v, "pivot")) pivot_ = v; }
void RectTransform::setSizeDelta(Vector2 v) { if (Check(v, "sizeDelta")) sizeDelta_ = v; }

Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}
void RectTransform::setAnchoredPosition(Vector2 p) {
    if (!Check(p, "anchoredPosition")) return;
    Vector3 l = transform().localPosition();
    // The z is kept because anchoredPosition covers only x and y of the local position.
    transform().setLocalPosition({p.x, p.y, l.z});
}

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    // With sizeDelta 100, pivot 0.5 and position 10, offsetMin is -40 and offsetMax is 60.
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::setOffsetMin(Vector2 v) {
    if (!Check(v, "offsetMin")) return;
    // The opposite corner must be read before sizeDelta_ changes, since it is derived from it.
    // Moving offsetMin from -40 to -20 with offsetMax at 60 gives sizeDelta 80 and, with pivot
    // 0.5, position 20; offsetMax stays 60.
    Vector2 max = offsetMax();
    sizeDelta_ = max - v;
    setAnchoredPosition({v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y});
}
void RectTransform::setOffsetMax(Vector2 v) {
    if (!Check(v, "offsetMax")) return;
    Vector2 min = offsetMin();
    sizeDelta_ = v - min;
    setAnchoredPosition({min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y});
}

void RectTransform::Stretch() {
    // The pivot is left as it is; with no offsets the rect fills the parent whatever the pivot.
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    setAnchoredPosition({0, 0});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) {
        engine::LogError("RectTransform: size is not finite");
        return;
    }
    render::RectF parent = kScreenRect;
    if (engine::Transform* p = transform().parent()) parent = PlacementOf(*p).rect;
    Vector2 parentSize{parent.width, parent.height};
    // Only the part the anchors do not supply goes into sizeDelta: under a 540 wide parent with
    // anchors 0 to 1, a width of 500 gives -40.
    if (axis == Axis::Horizontal) sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

Vector2 RectTransform::size() const { return {rect().width, rect().height}; }

render::RectF RectTransform::rect() const {
    // A root canvas takes its rect from the Canvas; its own anchors and sizeDelta play no part.
    if (IsRootCanvas(transform())) return gameObject()->GetComponent<Canvas>()->ScreenPlacement().rect;
    render::RectF parent = kScreenRect;
    if (engine::Transform* p = transform().parent()) parent = PlacementOf(*p).rect;
    Vector2 sz{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    // Placing the lower-left corner at -pivot * size puts the pivot at 0,0, the point that
    // rotation and scale turn about.
    return {-pivot_.x * sz.x, -pivot_.y * sz.y, sz.x, sz.y};
}

Affine2D RectTransform::ChildToScreen(const Affine2D& parentToScreen, const render::RectF& parentRect) const {
    // The anchor reference depends on the pivot too: anchors 0 to 1 with pivot 0.5 give the middle
    // of the parent, with pivot 0 its lower-left corner.
    Vector2 ref = LerpUnclamped(anchorMin_, anchorMax_, pivot_);
    Vector2 at{parentRect.x + parentRect.width * ref.x, parentRect.y + parentRect.height * ref.y};
    at += anchoredPosition();
    // The rightmost map acts first: scale and turn about the pivot, then the shift to the parent's
    // point, then the parent's own map. Another order would scale or turn the offset as well.
    return parentToScreen * Affine2D::Translate(at) * LocalLinear(transform());
}

Placement ChildPlacement(const engine::Transform& child, const Placement& parent) {
    // Tested before the RectTransform, as a root canvas object may have both and its placement
    // must come from the Canvas.
    if (auto* canvas = child.gameObject()->GetComponent<Canvas>(); canvas && IsRootCanvas(child))
        return canvas->ScreenPlacement();
    if (auto* rt = child.gameObject()->GetComponent<RectTransform>()) {
        Affine2D m = rt->ChildToScreen(parent.toScreen, parent.rect);
        Vector2 ref = engine::Vector2{rt->anchorMax().x - rt->anchorMin().x, rt->anchorMax().y - rt->anchorMin().y};
        Vector2 sz{parent.rect.width * ref.x + rt->sizeDelta().x, parent.rect.height * ref.y + rt->sizeDelta().y};
        return {m, render::RectF{-rt->pivot().x * sz.x, -rt->pivot().y * sz.y, sz.x, sz.y}};
    }
    // Without a RectTransform the parent's rect is ignored and the result is a zero-size rect, so
    // anchors of children below it have no effect.
    Vector3 lp = child.localPosition();
    return {parent.toScreen * Affine2D::Translate({lp.x, lp.y}) * LocalLinear(child), render::RectF{}};
}

Placement PlacementOf(const engine::Transform& t) {
    std::vector<const engine::Transform*> chain;
    for (const engine::Transform* p = &t; p; p = p->parent()) {
        chain.push_back(p);
        // A root canvas defines its placement by itself, so ancestors above it are not needed.
        if (IsRootCanvas(*p)) break;
    }
    Placement place{Affine2D{}, kScreenRect};
    // Runs from the topmost ancestor down, because each step needs the finished placement of its
    // parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) place = ChildPlacement(**it, place);
    return place;
}

Affine2D RectTransform::LocalToScreen() const { return PlacementOf(transform()).toScreen; }

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Placement p = PlacementOf(transform());
    const render::RectF& r = p.rect;
    Vector2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    for (int i = 0; i < 4; ++i) {
        Vector2 s = p.toScreen.Apply(c[i]);
        out[i] = {s.x, s.y, 0};
    }
}

render::RectF RectTransform::screenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Taking the extremes keeps the box right for turned elements: a 100 x 100 square turned 45
    // degrees gives a box about 141 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::screenPosition() const { return LocalToScreen().Apply({0, 0}); }

void RectTransform::SetScreenPosition(Vector2 screen) {
    if (!Check(screen, "screen position")) return;
    Vector2 now = screenPosition();
    // Move in the parent's space: the element's own map without its local part.
    engine::Transform* p = transform().parent();
    Affine2D parentMap = p ? PlacementOf(*p).toScreen : Affine2D{};
    // A distance is converted, not a point, so the parent's translation must stay out: under a
    // parent scaled by 2, 10 pixels become 5 units.
    Vector2 delta = parentMap.Inverse().ApplyVector(screen - now);
    setAnchoredPosition(anchoredPosition() + delta);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const { return LocalToScreen().Inverse().Apply(screen); }

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Placement p = PlacementOf(transform());
    // An element scaled to zero has no inverse map, and no point counts as inside it.
    if (!p.toScreen.invertible()) return false;
    Vector2 l = p.toScreen.Inverse().Apply(screen);
    return p.rect.Contains(l);
}

Vector2 RectTransform::PositionIn(const RectTransform& space) const {
    // Going through the screen lets the two elements sit under different parents.
    return space.ScreenToLocal(screenPosition());
}

float RectTransform::screenRotation() const {
    Affine2D m = LocalToScreen();
    // The angle lies within -180 to 180 degrees, so a turn of 270 reads as -90.
    return std::atan2(m.b, m.a) * engine::kRad2Deg;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // The walk does not stop at the first Canvas: the topmost one overwrites those nested below
    // it.
    for (const engine::Transform* p = &transform(); p; p = p->parent())
        if (auto* c = p->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace ui
