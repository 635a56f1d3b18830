// Renderer: the per-engine drawing service. With a window (engine not headless) it opens an
// SDL window "Snowvault!" (portrait 540x960, resizable, letterboxed) and forwards the
// window's events to input::Input; headless it draws into an offscreen software surface of
// exactly 540x960, so frames can be captured without a display.
//
// Each frame a render hook draws: clear with the main camera's background colour, then for
// every enabled camera (by depth) the world drawables by sorting layer, order in layer and
// creation, then the overlay passes (UI canvases). Present() shows the frame in the window.
// All positions given to the drawing calls are logical screen pixels, origin bottom-left.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/image.h"
#include "platform/render/rect.h"
#include "platform/render/text_style.h"
#include "platform/render/vertex.h"

namespace engine {
class Engine;
}

namespace render {

class Renderer {
public:
    static constexpr int kPumpHookOrder = -2000;  // begin-frame: window events -> input queue
    static constexpr int kDrawHookOrder = 0;      // render phase: DrawFrame

    explicit Renderer(engine::Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // True when a real window is open (a failed window falls back to offscreen, logged).
    bool HasWindow() const;
    // True when a drawing target exists (false only if SDL could not make one).
    bool ok() const;
    int width() const;   // logical pixels (540)
    int height() const;  // logical pixels (960)

    // Draws one frame now into the frame buffer; the render hook calls it every frame.
    void DrawFrame();
    // Shows the last drawn frame in the window, letterboxed; nothing headless.
    void Present();
    // When false the render hook skips drawing (saves time in long headless runs);
    // CaptureFrame then draws the frame itself.
    void setDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
    bool drawEveryFrame() const { return drawEveryFrame_; }
    // Copy of the last drawn frame (540x960 RGBA, top row first), or null when none exists.
    std::shared_ptr<Image> CaptureFrame();
    int64_t framesDrawn() const { return framesDrawn_; }

    // Polls the window's events: pointer and keys go to input::Input (logical pixels, origin
    // bottom-left), closing the window requests quit, minimising pauses the application.
    // Runs from a begin-frame hook with a window; nothing headless.
    void PumpWindowEvents();
    // Window size in window points (the logical size when there is no window).
    engine::Vector2 windowSize() const;
    // Window point (origin top-left) -> logical screen pixel (origin bottom-left).
    engine::Vector2 WindowToLogical(float windowX, float windowY) const;

    // --- sorting layers ---
    // Replaces the ordered layer list (default: Background, Default, Platform, Player, Foreground, UI).
    void SetSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& sortingLayers() const { return layers_; }
    // Index of a layer; unknown names answer the index of "Default" (warned once per name).
    int SortingLayerIndex(const std::string& name) const;

    // --- drawing, for drawables and overlays (valid during DrawFrame) ---
    // Triangles with optional image (null = plain colours); indices count in threes.
    void DrawTriangles(const Image* image, const std::vector<Vertex>& vertices, const std::vector<int>& indices);
    // A textured quad; corners bottom-left, bottom-right, top-right, top-left.
    void DrawQuad(const Image* image, const engine::Vector2 corners[4], UvRect uv, engine::Color color);
    // True when DrawQuad would copy these corners as an upright rectangle (not as triangles).
    static bool Upright(const engine::Vector2 corners[4]);
    // A solid axis-aligned rectangle (alpha-blended).
    void FillRect(RectF rect, engine::Color color);
    // Limits drawing to a screen rectangle (null = the whole screen).
    void SetClipRect(const RectF* rect);

    // --- text ---
    // The text drawn white on transparent with the DejaVu font (cached); null for an empty
    // text or when the font is missing (logged once). Multiply by a colour when drawing.
    std::shared_ptr<Image> TextImage(const std::string& text, const TextStyle& style);

    struct Impl;

private:
    void DrawWorld();
    engine::Engine& engine_;
    std::unique_ptr<Impl> impl_;
    std::vector<std::string> layers_;
    mutable std::vector<std::string> warnedLayers_;
    bool drawEveryFrame_ = true;
    int64_t framesDrawn_ = 0;
};

}  // namespace render
