/*
 * Start sets point 0 once to the web's position, and Update moves point 1 to the target; if the
 * target is gone, the line keeps its last end point.
 */
#include "world/SpiderWeb.h"

#include "platform/render/line_renderer.h"

void SpiderWeb::Start() {
    lineRenderer = gameObject()->GetComponent<render::LineRenderer>();
    render::LineRenderer* line = lineRenderer.get();
    if (!line) {
        engine::LogWarning("SpiderWeb: no line on " + gameObject()->path());
        return;
    }
    if (line->positionCount() < 2) line->setPositionCount(2);
    line->SetPosition(0, transform().position());
}

void SpiderWeb::Update() {
    render::LineRenderer* line = lineRenderer.get();
    engine::GameObject* target = targetLine.get();
    if (line && target && line->positionCount() >= 2) line->SetPosition(1, target->transform().position());
}
