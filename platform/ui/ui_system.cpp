/*
 * Flattens the canvas trees into a list of graphics in draw order and uses that list both for
 * drawing and for hit testing. Collect sorts the root canvases and Visit walks each one, carrying
 * placement, group state and clip downwards. Draw goes through the list forwards and RaycastAll
 * backwards, so what is painted last is hit first. ProcessPointers keeps one Press per pointer id
 * from press to release, so drags and releases go to the components found at press time.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/overlays.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_mask.h"

namespace ui {

using engine::Vector2;

namespace {

// Values that stay the same for a whole canvas walk. Nested canvases are listed with the root's
// sorting order.
struct Walk {
    std::vector<UiSystem::Item>* out;
    int sortingOrder;
};

// Rects that don't overlap give zero size, never a negative one: x ranges 0..10 and 20..30 give x
// 20, width 0.
render::RectF Intersect(const render::RectF& a, const render::RectF& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Axis-aligned box around the four transformed corners. For a rotated rect it is larger than the
// rect: a 10 by 10 square turned 45 degrees gives a box about 14.1 wide.
render::RectF ScreenBox(const Placement& p) {
    const render::RectF& r = p.rect;
    Vector2 c[4] = {p.toScreen.Apply({r.x, r.y}), p.toScreen.Apply({r.xMax(), r.y}), p.toScreen.Apply({r.xMax(), r.yMax()}),
                    p.toScreen.Apply({r.x, r.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Adds an object's graphics before visiting its children, so children draw over their parent.
// Group and clip are passed by value, so changes made for one subtree don't reach its siblings.
void Visit(engine::GameObject* go, const Placement& place, GroupState group, bool clipped, render::RectF clip,
           const Walk& w) {
    // Returning here drops the whole subtree, which is why testing the object's own active flag is
    // enough on the way down.
    if (!go->activeSelf() || go->destroyRequested()) return;
    if (auto* c = go->GetComponent<Canvas>(); c && !c->enabled()) return;
    group = ApplyGroups(*go, group);
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) w.out->push_back({g, place, clipped, clip, group, w.sortingOrder});
    // Comes after this object's graphics were added, so a mask clips its descendants but not
    // graphics on its own object. Nested masks narrow the clip further.
    if (auto* m = go->GetComponent<RectMask2D>(); m && m->enabled()) {
        render::RectF box = ScreenBox(place);
        clip = clipped ? Intersect(clip, box) : box;
        clipped = true;
    }
    for (engine::Transform* ch : go->transform().children())
        Visit(ch->gameObject(), ChildPlacement(*ch, place), group, clipped, clip, w);
}

// Walks from the object up through its parents and returns the nearest enabled component that
// implements Handler, so pressing a label inside a button finds the button. Within one object the
// first match in component order wins. A null object gives null.
template <class Handler>
engine::Component* FindHandler(engine::GameObject* go) {
    for (engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (!c->destroyRequested() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return c.get();
    return nullptr;
}

// Checks the target again at send time, since an earlier handler may have destroyed or disabled
// it. A component that lacks this interface is skipped: the target found for pointer down also
// receives pointer up only if it implements that too. Standard exceptions are logged here, so one
// failing handler doesn't stop the remaining events.
template <class Handler, class F>
void Send(const engine::Ref<engine::Component>& target, F&& call) {
    engine::Component* c = target.get();
    if (!c || !c->isActiveAndEnabled()) return;
    auto* h = dynamic_cast<Handler*>(c);
    if (!h) return;
    try {
        call(*h);
    } catch (const std::exception& e) {
        engine::LogError("ui: event handler on '" + c->gameObject()->path() + "' failed: " + e.what());
    }
}

}  // namespace

// Both callbacks capture this, so the object must stay in place for as long as the engine can call
// them.
UiSystem::UiSystem(engine::Engine& engine) : engine_(engine) {
    engine.Service<render::Overlays>().Add([this](render::Renderer& r) { Draw(r); }, kOverlayOrder);
    engine.AddHook(engine::HookPhase::BeginFrame, [this] { ProcessPointers(); }, kPointerHookOrder);
}

std::vector<UiSystem::Item> UiSystem::Collect() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : engine_.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // Lower sorting orders come first and are drawn underneath. Ties go by instance id, so the
    // result doesn't depend on the order in which the canvases were found.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->instanceId() < b->instanceId();
    });
    std::vector<Item> items;
    for (Canvas* c : roots) {
        Walk w{&items, c->sortingOrder()};
        // Groups above the canvas still apply (a canvas may sit under a faded object).
        engine::Transform* parent = c->transform().parent();
        GroupState inherited = parent ? GroupStateOf(*parent->gameObject()) : GroupState{};
        Visit(c->gameObject(), c->ScreenPlacement(), inherited, false, {}, w);
    }
    return items;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screen) const {
    auto items = Collect();
    std::vector<RaycastResult> hits;
    // Runs from last drawn to first, which puts the topmost graphic at the front of the result; i
    // doubles as the depth.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const Item& it = items[static_cast<size_t>(i)];
        if (!it.graphic->raycastTarget() || !it.group.blocksRaycasts || it.group.alpha <= 0) continue;
        // The clip is in screen space, so it is tested with the raw point.
        if (it.clipped && !it.clip.Contains(screen)) continue;
        if (!it.place.toScreen.invertible()) continue;
        // Testing in the rect's own space keeps hits exact for rotated or scaled graphics. It
        // needs the inverse, hence the check above.
        if (!it.place.rect.Contains(it.place.toScreen.Inverse().Apply(screen))) continue;
        hits.push_back({it.graphic->gameObject(), it.graphic, it.sortingOrder, i});
    }
    return hits;
}

void UiSystem::Draw(render::Renderer& renderer) {
    for (const Item& it : Collect()) {
        renderer.SetClipRect(it.clipped ? &it.clip : nullptr);
        try {
            it.graphic->DrawUi(renderer, it.place, it.group.alpha);
        } catch (const std::exception& e) {
            engine::LogError("ui: drawing '" + it.graphic->gameObject()->path() + "' failed: " + e.what());
        }
    }
    // Leaves no clip behind for whatever is drawn after the UI.
    renderer.SetClipRect(nullptr);
}

void UiSystem::SetFocusedField(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // The new focus is stored before the old field is told, so if OnFocusLost clears the focus
    // again, the call finds nothing to change and returns.
    focused_ = field;
    engine_.Service<input::Input>().CaptureKeyboard(field != nullptr);
    if (old) old->OnFocusLost();
}

void UiSystem::ProcessPointers() {
    EventSystem* es = EventSystem::current();
    if (!es) {
        presses_.clear();
        return;
    }
    input::Input& in = engine_.Service<input::Input>();
    auto pointers = in.pointers();  // handlers may queue input; work on this frame's copy
    for (const input::PointerState& p : pointers) {
        PointerEventData ev;
        ev.pointerId = p.id;
        ev.position = p.position;
        ev.delta = p.delta;
        if (p.pressedThisFrame) {
            auto hits = RaycastAll(p.position);
            engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
            Press rec;
            // The three handlers are looked up separately and may sit on different objects: a
            // button can take the press while a scroll view above it in the hierarchy takes the
            // drag.
            rec.down = FindHandler<IPointerDownHandler>(top);
            rec.click = FindHandler<IPointerClickHandler>(top);
            rec.drag = FindHandler<IDragHandler>(top);
            rec.pressPosition = p.position;
            ev.pressPosition = p.position;
            ev.hit = top;
            // A press anywhere but on the focused field takes its focus away.
            if (InputField* f = focused_.get(); f && rec.click.get() != f) SetFocusedField(nullptr);
            es->SetSelectedGameObject(rec.click ? rec.click->gameObject() : top);
            // Stored before the down event is sent, so the record exists whatever the handler
            // does.
            presses_[p.id] = rec;
            Send<IPointerDownHandler>(rec.down, [&](IPointerDownHandler& h) { h.OnPointerDown(ev); });
            continue;
        }
        auto it = presses_.find(p.id);
        if (it == presses_.end()) continue;
        Press& rec = it->second;
        ev.pressPosition = rec.pressPosition;
        if (p.held) {
            // A drag starts once the pointer is at least the threshold away from the press point,
            // not from its last position. With a threshold of 10, a press at (100, 100) now at
            // (106, 108) is exactly 10 away and starts it.
            if (!rec.dragging && rec.drag && (p.position - rec.pressPosition).magnitude() >= es->pixelDragThreshold()) {
                rec.dragging = true;
                ev.dragging = true;
                // Dragging something else (a scroll view under a button) cancels the press.
                if (rec.down.get() != rec.drag.get()) {
                    Send<IPointerUpHandler>(rec.down, [&](IPointerUpHandler& h) { h.OnPointerUp(ev); });
                    rec.down = nullptr;
                }
                // A component that handles both click and drag stays eligible, so it can still be
                // clicked after being dragged.
                if (rec.click.get() != rec.drag.get()) rec.eligibleForClick = false;
                Send<IDragHandler>(rec.drag, [&](IDragHandler& h) { h.OnBeginDrag(ev); });
            }
            // Also runs in the frame the drag began, so OnBeginDrag can be followed at once by
            // OnDrag.
            if (rec.dragging && (p.delta.x != 0 || p.delta.y != 0)) {
                ev.dragging = true;
                Send<IDragHandler>(rec.drag, [&](IDragHandler& h) { h.OnDrag(ev); });
            }
            continue;
        }
        if (p.releasedThisFrame) {
            auto hits = RaycastAll(p.position);
            engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
            ev.hit = top;
            ev.dragging = rec.dragging;
            // The record is copied and erased first, so the handlers below work from the copy and
            // not from a map entry.
            Press done = rec;
            presses_.erase(it);
            Send<IPointerUpHandler>(done.down, [&](IPointerUpHandler& h) { h.OnPointerUp(ev); });
            engine::Component* clickNow = FindHandler<IPointerClickHandler>(top);
            // A click needs the release to resolve to the same component as the press; releasing
            // over another child of the same button still counts. The test of done.click stops two
            // nulls from matching. The order is up, click, end of drag.
            if (done.eligibleForClick && done.click && clickNow == done.click.get())
                Send<IPointerClickHandler>(done.click, [&](IPointerClickHandler& h) { h.OnPointerClick(ev); });
            if (done.dragging) Send<IDragHandler>(done.drag, [&](IDragHandler& h) { h.OnEndDrag(ev); });
        }
    }
    // Presses whose pointer vanished without a release are dropped.
    for (auto it = presses_.begin(); it != presses_.end();) {
        bool alive = false;
        for (const auto& p : pointers) alive = alive || (p.id == it->first && p.held);
        it = alive ? std::next(it) : presses_.erase(it);
    }
}

}  // namespace ui
