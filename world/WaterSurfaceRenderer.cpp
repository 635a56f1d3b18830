#include "world/WaterSurfaceRenderer.h"

#include <vector>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/vertex.h"
#include "world/WaterSurface.h"

void WaterSurfaceRenderer::Draw(render::Renderer& renderer, const render::Camera& camera) {
    auto* water = gameObject()->GetComponent<WaterSurface>();
    if (!water || water->columnCount() < 2) return;
    engine::Vector3 origin = transform().position();
    int n = water->columnCount();
    std::vector<render::Vertex> v;
    std::vector<int> idx;
    v.reserve(static_cast<size_t>(n) * 4);
    idx.reserve(static_cast<size_t>(n) * 12);
    auto screen = [&](float x, float y) {
        engine::Vector3 s = camera.WorldToScreenPoint({x, y, 0});
        return engine::Vector2{s.x, s.y};
    };
    float lowY = origin.y - bottomDepth;
    for (int i = 0; i < n; ++i) {
        float x = origin.x + water->ColumnX(i);
        float y = origin.y + water->ColumnHeight(i);
        v.push_back({screen(x, y), top, {0, 0}});
        v.push_back({screen(x, lowY), bottom, {0, 1}});
        v.push_back({screen(x, y + foamWidth), foam, {0, 0}});
        v.push_back({screen(x, y - foamWidth), foam, {0, 0}});
    }
    for (int i = 0; i + 1 < n; ++i) {
        int a = i * 4, b = (i + 1) * 4;
        idx.insert(idx.end(), {a, a + 1, b, b, a + 1, b + 1});
        idx.insert(idx.end(), {a + 2, a + 3, b + 2, b + 2, a + 3, b + 3});
    }
    renderer.DrawTriangles(nullptr, v, idx);
}
