/*
 * Builds sequences and plays them. Sequence() launches a tween whose driver is a SequenceDriver,
 * and the Tween methods place tweens, pauses and callbacks on that driver's timeline, copying its
 * length to the sequence's duration after each change. While playing, Apply turns eased progress
 * into a timeline position, and Sweep goes from the previous position to the new one, moving
 * tweens with Goto and firing the callbacks in between. Building closes the timeline to changes
 * once the sequence has advanced or been killed.
 */
#include "platform/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "platform/engine/log.h"
#include "platform/tween/core.h"

namespace tween {

namespace {

using detail::kTimeEpsilon;
using detail::TweenCore;

class SequenceDriver : public detail::Driver {
  public:
    // Holds either a tween or a callback. Sweep tests `callback` first and otherwise uses `tween`
    // unchecked, so one of them must be set.
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
        double length = 0;
        bool done = false;  // reached its end in this pass
    };

    std::vector<Item> items;
    double length = 0;        // end of the last thing on the timeline
    double lastAppendAt = 0;  // where Join puts things

    // Clearing the sorted indexes makes the next Order() rebuild them.
    void Add(Item item) {
        length = std::max(length, item.at + item.length);
        items.push_back(std::move(item));
        forward_.clear();
        backward_.clear();
    }

    // Moves every item by the same amount, so the sorted indexes need no rebuild.
    void Shift(double seconds) {
        for (auto& i : items) i.at += seconds;
        length += seconds;
        lastAppendAt += seconds;
    }

    void Begin(TweenCore&) override {}

    void Apply(TweenCore& core, float eased, int loop) override {
        Order();
        if (loop != cursorLoop_) {
            // A Yoyo loop carries on from the cursor, with every tween left where it is. Other
            // loop changes, and a jump to an earlier loop, start again from 0 with rewound tweens.
            bool continues = loop > cursorLoop_ && core.loopType == LoopType::Yoyo;
            if (!continues) RestartLoop(core);
            cursorLoop_ = loop;
        }
        // The clamp holds an overshooting ease at the timeline's ends: on a 4 s timeline, 0.5
        // means 2 s and 1.1 still means 4 s.
        double t = std::clamp(static_cast<double>(eased), 0.0, 1.0) * length;
        Sweep(core, cursor_, t);
        cursor_ = t;
        fresh_ = false;
    }

    void Rewind(TweenCore& core) override {
        // RestartLoop walks backward_, so the order must exist first.
        Order();
        RestartLoop(core);
        cursorLoop_ = 0;
    }

    bool TargetGone() const override {
        return std::any_of(items.begin(), items.end(),
                           [](const Item& i) { return i.tween && i.tween->TargetGone(); });
    }

    void End(bool withCallbacks) override {
        for (auto& i : items) {
            if (i.callback) i.callback = [] {};  // may hold the sequence's own handle
            if (!i.tween || i.tween->killed) continue;
            // Marked before any callback runs, so a nested call to End skips this tween. A
            // sequence inside this one passes the end on to its own items through its driver.
            i.tween->killed = true;
            if (i.tween->driver) i.tween->driver->End(withCallbacks);
            if (withCallbacks) i.tween->Call(i.tween->onKill, "OnKill");
            i.tween->ReleaseCallbacks();
        }
    }

  private:
    // Items by start time (forward pass) and by end time, last first (backward pass).
    void Order() {
        if (forward_.size() == items.size()) return;
        forward_.resize(items.size());
        std::iota(forward_.begin(), forward_.end(), size_t{0});
        backward_ = forward_;
        std::stable_sort(forward_.begin(), forward_.end(),
                         [this](size_t a, size_t b) { return items[a].at < items[b].at; });
        std::stable_sort(backward_.begin(), backward_.end(), [this](size_t a, size_t b) {
            double ea = items[a].at + items[a].length, eb = items[b].at + items[b].length;
            // Equal end times go in reverse insertion order, mirroring the stable forward sort. A
            // 2 s tween at 0 followed by a callback at 2 plays backwards as callback, then tween.
            return ea != eb ? ea > eb : a > b;
        });
    }

    void RestartLoop(TweenCore& seq) {
        // Last first, so the earliest tween of a value leaves its own start value in place.
        for (size_t idx : backward_) {
            Item& i = items[idx];
            i.done = false;
            if (i.tween) i.tween->Rewind();
            if (seq.killed) return;
        }
        cursor_ = 0;
        fresh_ = true;
    }

    // Passes the timeline from `from` to `to` (either way), moving the tweens it touches and
    // firing the callbacks it crosses; times within kTimeEpsilon count as reached.
    void Sweep(TweenCore& seq, double from, double to) {
        if (to >= from) {
            for (size_t idx : forward_) {
                Item& i = items[idx];
                if (i.callback) {
                    // The range excludes `from` and includes `to`, so a callback fires once per
                    // pass: one at 1.0 fires in the sweep 0.5 to 1.0, not in 1.0 to 1.5. The
                    // fresh_ case admits callbacks at 0, which would otherwise never lie after
                    // `from`.
                    bool due =
                        i.at <= to + kTimeEpsilon &&
                        (i.at > from + kTimeEpsilon || (fresh_ && i.at >= from - kTimeEpsilon));
                    if (due) seq.Call(i.callback, "sequence");
                } else if (!i.done && i.at <= to + kTimeEpsilon) {
                    // A tween at 1 s lasting 2 s gets local time 1.5 when the sweep reaches 2.5.
                    // If the sweep jumps past its end it still gets one Goto at full length, so
                    // its end value is set before later items run.
                    double local = std::clamp(to - i.at, 0.0, i.length);
                    if (local >= i.length - kTimeEpsilon) local = i.length;
                    i.tween->Goto(local);
                    if (local >= i.length - kTimeEpsilon) i.done = true;
                }
                // A callback can kill the sequence, so this is checked after each item.
                if (seq.killed) return;
            }
            return;
        }
        for (size_t idx : backward_) {
            Item& i = items[idx];
            if (i.callback) {
                // Excludes `from`, so a callback at the very end does not fire again when a Yoyo
                // loop turns round.
                if (i.at >= to - kTimeEpsilon && i.at < from - kTimeEpsilon)
                    seq.Call(i.callback, "sequence");
            } else if (i.tween->started && i.at + i.length >= to - kTimeEpsilon) {
                // Not clamped at 0: a sweep back to 0.5 gives a tween placed at 1 the local time
                // -0.5. Clearing `done` lets the next forward pass move it again.
                double local = std::min(to - i.at, i.length);
                i.tween->Goto(local);
                i.done = false;
            }
            if (seq.killed) return;
        }
    }

    std::vector<size_t> forward_, backward_;
    double cursor_ = 0;
    int cursorLoop_ = 0;
    bool fresh_ = true;  // at the start of a loop: callbacks at the very start are due
};

// The sequence behind a handle, when it can still be built; logs why not.
SequenceDriver* Building(const Tween& seq, const char* op) {
    TweenCore* c = seq.core().get();
    if (!c) return nullptr;
    if (!c->isSequence) {
        engine::LogError(engine::Format("tween: {0} needs a sequence; this is a plain tween", op));
        return nullptr;
    }
    if (c->killed || c->advanced) {
        engine::LogError(
            engine::Format("tween: {0} ignored, the sequence has already started or ended", op));
        return nullptr;
    }
    // The cast relies on Sequence() setting isSequence only on a core launched with a
    // SequenceDriver.
    return static_cast<SequenceDriver*>(c->driver.get());
}

bool Adoptable(const Tween& seq, const Tween& t, const char* op) {
    TweenCore* c = t.core().get();
    const char* why = nullptr;
    if (!c)
        why = "the tween is null";
    else if (c == seq.core().get())
        why = "a sequence cannot hold itself";
    else if (c->killed)
        why = "the tween has already ended";
    else if (c->nested)
        why = "the tween is already in a sequence";
    else if (c->advanced)
        why = "the tween has already started playing";
    if (why) {
        engine::LogError(engine::Format("tween: {0} ignored, {1}", op, why));
        return false;
    }
    // Comes last so that a refused tween is left unchanged, and before the callers read
    // TotalLength(), which the layout needs to be finite.
    if (c->Endless()) {
        engine::LogError(engine::Format(
            "tween: {0}: an endless tween cannot go in a sequence; it plays once", op));
        c->loops = 1;
    }
    return true;
}

bool ValidTime(float seconds, const char* op) {
    if (std::isfinite(seconds) && seconds >= 0) return true;
    engine::LogError(
        engine::Format("tween: {0} needs a finite time of at least 0 s, got {1}", op, seconds));
    return false;
}

void Place(const Tween& seq, SequenceDriver& d, double at, const Tween& t) {
    TweenCore& child = *t.core();
    child.nested = true;
    SequenceDriver::Item item;
    item.at = at;
    item.tween = t.core();
    // The length is read once, here; the item does not follow later changes to the tween.
    item.length = child.TotalLength();
    d.Add(std::move(item));
    TweenCore& s = *seq.core();
    s.duration = static_cast<float>(d.length);
    if (!s.target && child.target) seq.SetTarget(child.target);
}

void PlaceCallback(const Tween& seq, SequenceDriver& d, double at, std::function<void()> fn) {
    SequenceDriver::Item item;
    item.at = at;
    // An empty function becomes a no-op, because an item without a callback is treated as a tween.
    item.callback = fn ? std::move(fn) : [] {};
    d.Add(std::move(item));
    seq.core()->duration = static_cast<float>(d.length);
}

}  // namespace

Tween Sequence() {
    Tween seq = detail::Launch(std::make_unique<SequenceDriver>(), nullptr, 0);
    if (seq) {
        seq.core()->isSequence = true;
        // The general default, OutQuad, would make the timeline run fast at first and slow at the
        // end.
        seq.SetEase(Ease::Linear);
    }
    return seq;
}

Tween Tween::Append(const Tween& t) const {
    auto* d = Building(*this, "Append");
    if (!d || !Adoptable(*this, t, "Append")) return *this;
    // Saved before Place extends the length. After a 1 s tween, appending a 2 s one puts it at 1
    // and ends the timeline at 3; a Join then also starts at 1.
    d->lastAppendAt = d->length;
    Place(*this, *d, d->length, t);
    return *this;
}

Tween Tween::Join(const Tween& t) const {
    auto* d = Building(*this, "Join");
    if (!d || !Adoptable(*this, t, "Join")) return *this;
    // lastAppendAt stays put, so several joins start together. A longer joined tween moves the
    // end, and the next Append follows it.
    Place(*this, *d, d->lastAppendAt, t);
    return *this;
}

Tween Tween::Insert(float atSeconds, const Tween& t) const {
    auto* d = Building(*this, "Insert");
    if (!d || !ValidTime(atSeconds, "Insert") || !Adoptable(*this, t, "Insert")) return *this;
    Place(*this, *d, atSeconds, t);
    return *this;
}

Tween Tween::Prepend(const Tween& t) const {
    auto* d = Building(*this, "Prepend");
    if (!d || !Adoptable(*this, t, "Prepend")) return *this;
    // Room is made first: prepending 0.5 s to a 1 s tween moves that tween to 0.5 and the end to
    // 1.5.
    d->Shift(t.core()->TotalLength());
    d->lastAppendAt = 0;
    Place(*this, *d, 0, t);
    return *this;
}

Tween Tween::AppendInterval(float seconds) const {
    auto* d = Building(*this, "AppendInterval");
    if (!d || !ValidTime(seconds, "AppendInterval")) return *this;
    // The pause is only extra length, with no item. A Join after it starts together with the
    // pause.
    d->lastAppendAt = d->length;
    d->length += seconds;
    core_->duration = static_cast<float>(d->length);
    return *this;
}

Tween Tween::PrependInterval(float seconds) const {
    auto* d = Building(*this, "PrependInterval");
    if (!d || !ValidTime(seconds, "PrependInterval")) return *this;
    // Shift moves lastAppendAt too, so Join still lands beside the same tween.
    d->Shift(seconds);
    core_->duration = static_cast<float>(d->length);
    return *this;
}

Tween Tween::AppendCallback(std::function<void()> fn) const {
    auto* d = Building(*this, "AppendCallback");
    if (!d) return *this;
    d->lastAppendAt = d->length;
    PlaceCallback(*this, *d, d->length, std::move(fn));
    return *this;
}

Tween Tween::InsertCallback(float atSeconds, std::function<void()> fn) const {
    auto* d = Building(*this, "InsertCallback");
    if (!d || !ValidTime(atSeconds, "InsertCallback")) return *this;
    // A time past the current end lengthens the timeline up to the callback.
    PlaceCallback(*this, *d, atSeconds, std::move(fn));
    return *this;
}

}  // namespace tween
