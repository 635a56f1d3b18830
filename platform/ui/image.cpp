#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace ui {

using engine::Vector2;

void Image::setFillAmount(float f) {
    if (!std::isfinite(f)) {
        engine::LogError("ui::Image: fill amount is not finite");
        return;
    }
    fillAmount_ = std::clamp(f, 0.f, 1.f);
}

void Image::setFillOrigin(int origin) {
    int max = fillMethod_ == FillMethod::Radial360 ? 3 : 1;
    if (origin < 0 || origin > max) {
        engine::LogError("ui::Image: fill origin " + std::to_string(origin) + " out of range");
        return;
    }
    fillOrigin_ = origin;
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    if (auto* rt = rectTransform())
        rt->setSizeDelta({static_cast<float>(sprite_->rect.width), static_cast<float>(sprite_->rect.height)});
}

namespace {

// Point on the unit square's border (0..1 each way) in direction `deg` from its centre.
Vector2 SquareBorder(float deg) {
    float r = deg * engine::kDeg2Rad;
    float cx = std::cos(r), cy = std::sin(r);
    float m = std::max(std::fabs(cx), std::fabs(cy));
    return {0.5f + 0.5f * cx / m, 0.5f + 0.5f * cy / m};
}

}  // namespace

void Image::DrawUi(render::Renderer& renderer, const Placement& place, float groupAlpha) {
    engine::Color col = DrawColor(groupAlpha);
    if (col.a <= 0) return;
    render::RectF r = place.rect;
    if (r.width == 0 || r.height == 0) return;
    if (preserveAspect_ && sprite_ && sprite_->rect.width > 0 && sprite_->rect.height > 0) {
        float aspect = static_cast<float>(sprite_->rect.width) / static_cast<float>(sprite_->rect.height);
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    const render::Image* img = sprite_ && sprite_->image ? sprite_->image.get() : nullptr;
    render::UvRect uv = sprite_ ? sprite_->uv() : render::UvRect{};
    // (s, t) in 0..1 over the rect, t = 0 at the bottom -> a vertex.
    auto vertex = [&](Vector2 st) {
        Vector2 local{r.x + st.x * r.width, r.y + st.y * r.height};
        Vector2 uvp{uv.u0 + (uv.u1 - uv.u0) * st.x, uv.v1 + (uv.v0 - uv.v1) * st.y};
        return render::Vertex{place.toScreen.Apply(local), col, uvp};
    };

    float fill = type_ == ImageType::Filled ? fillAmount_ : 1.f;
    if (fill <= 0) return;
    Vector2 lo{0, 0}, hi{1, 1};
    if (type_ == ImageType::Filled && fillMethod_ == FillMethod::Horizontal) {
        if (fillOrigin_ == 1) lo.x = 1 - fill;
        else hi.x = fill;
    } else if (type_ == ImageType::Filled && fillMethod_ == FillMethod::Vertical) {
        if (fillOrigin_ == 1) lo.y = 1 - fill;
        else hi.y = fill;
    } else if (type_ == ImageType::Filled && fill < 1) {
        // Clock sweep: a fan from the centre through the square's border, with a vertex at
        // every corner the sweep passes so each stretch of edge is straight.
        static const float kStart[4] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
        float start = kStart[std::clamp(fillOrigin_, 0, 3)];
        float sweep = fill * 360;
        float dir = fillClockwise_ ? -1.f : 1.f;
        std::vector<float> angles{0};
        for (float corner : {45.f, 135.f, 225.f, 315.f}) {
            // Distance along the sweep to this corner.
            float d = std::fmod(dir * (corner - start) + 720.f, 360.f);
            if (d > 0 && d < sweep) angles.push_back(d);
        }
        angles.push_back(sweep);
        std::sort(angles.begin(), angles.end());
        std::vector<render::Vertex> v{vertex({0.5f, 0.5f})};
        for (float a : angles) v.push_back(vertex(SquareBorder(start + dir * a)));
        std::vector<int> idx;
        for (size_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
        renderer.DrawTriangles(img, v, idx);
        return;
    }
    render::Vertex a = vertex(lo), b = vertex({hi.x, lo.y}), c = vertex(hi), d = vertex({lo.x, hi.y});
    engine::Vector2 corners[4] = {a.position, b.position, c.position, d.position};
    renderer.DrawQuad(img, corners, render::UvRect{d.uv.x, d.uv.y, b.uv.x, b.uv.y}, col);
}

}  // namespace ui
