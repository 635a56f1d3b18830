/*
 * Draws the scene into a frame of fixed size and shows, captures or maps that frame. The
 * constructor opens a window, or an offscreen surface when headless or when the window fails.
 * DrawFrame binds the frame, draws the world camera by camera, then the overlays, and lets the
 * caches age; Present scales the finished frame into the window. Drawing calls take coordinates
 * with y upwards and flip them for SDL. They share one SDL renderer, so clip, blend mode and
 * texture tints are state that must be put back after use.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/detail/renderer_impl.h"
#include "platform/render/drawable.h"
#include "platform/render/overlays.h"
#include "platform/render/screen.h"

namespace render {

namespace {

// Infinities and NaN become 0 before the clamp, as NaN would pass through it and has no integer
// value. 0.5 becomes 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255)); }
SDL_Color ToSdl(engine::Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
// Flips between y up and y down. A rectangle must pass its upper edge, y + height, since SDL wants
// the top left corner.
float SdlY(float y) { return static_cast<float>(kScreenHeight) - y; }

}  // namespace

// ---------------------------------------------------------------- SDL targets

bool Renderer::Impl::OpenWindow() {
    // Each failure below returns with whatever was opened so far still in place; the constructor
    // then calls Close to release it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::LogError(std::string("render: no video: ") + SDL_GetError());
        return false;
    }
    videoStarted = true;
    // Start as large as fits the desktop, keeping the portrait shape.
    int w = kScreenWidth, h = kScreenHeight;
    SDL_Rect usable;
    // With a usable height of 1000 and a kScreenHeight above 920, h becomes 920 and w follows in
    // proportion. The height never drops below 320 here.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 80) {
        h = std::max(320, usable.h - 80);
        w = h * kScreenWidth / kScreenHeight;
    }
    window = SDL_CreateWindow("Snowvault!", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        engine::LogError(std::string("render: cannot open the window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, kScreenWidth / 3, kScreenHeight / 3);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    // Second try in software when no accelerated renderer can be made; both need render targets
    // because of the frame texture below.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        engine::LogError(std::string("render: cannot make a window renderer: ") + SDL_GetError());
        return false;
    }
    // The frame is drawn here at a fixed size whatever the window's size; Present does the
    // scaling, with linear filtering.
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
    if (!target) {
        engine::LogError(std::string("render: cannot make the frame texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    return true;
}

bool Renderer::Impl::OpenOffscreen() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::LogError(std::string("render: cannot make the offscreen frame: ") + SDL_GetError());
        return false;
    }
    // This renderer draws straight into the surface, so the surface must outlive it. No target
    // texture is made, and BindFrame and UnbindFrame then do nothing.
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        engine::LogError(std::string("render: cannot make the software renderer: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Goes from dependants to owners: cached textures and the target belong to the renderer, which in
// turn uses the window or surface. The pointers are cleared so that a second call is harmless, as
// happens when the constructor falls back to offscreen and the destructor closes again.
void Renderer::Impl::Close() {
    textures.reset();
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    target = nullptr;
    renderer = nullptr;
    window = nullptr;
    surface = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted = false;
}

void Renderer::Impl::BindFrame() {
    if (target) SDL_SetRenderTarget(renderer, target);
}
void Renderer::Impl::UnbindFrame() {
    if (target) SDL_SetRenderTarget(renderer, nullptr);
}

// ---------------------------------------------------------------- service

Renderer::Renderer(engine::Engine& engine)
    : engine_(engine),
      impl_(std::make_unique<Impl>()),
      layers_{"Background", "Default", "Platform", "Player", "Foreground", "UI"} {
    bool windowed = false;
    if (!engine.config().headless) {
        windowed = impl_->OpenWindow();
        if (!windowed) {
            engine::LogWarning("render: drawing offscreen instead of in a window");
            impl_->Close();
        }
    }
    // If this fails too, renderer stays null, ok() answers false and the drawing calls return
    // early.
    if (!windowed) impl_->OpenOffscreen();
    if (impl_->renderer) {
        SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
        impl_->textures = std::make_unique<detail::TextureCache>(impl_->renderer);
        SDL_RendererInfo info;
        // Asks SDL instead of assuming, since a window may also have ended up with a software
        // renderer. DrawQuad keeps prepared copies only when this is set.
        impl_->software = SDL_GetRendererInfo(impl_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    // Made even without an SDL renderer, because TextImage does not check ok().
    impl_->text = std::make_unique<detail::TextCache>();
    engine.AddHook(engine::HookPhase::BeginFrame, [this] { if (HasWindow()) PumpWindowEvents(); }, kPumpHookOrder);
    engine.AddHook(engine::HookPhase::Render, [this] { if (drawEveryFrame_) DrawFrame(); }, kDrawHookOrder);
}

Renderer::~Renderer() {
    impl_->text.reset();
    impl_->Close();
}

bool Renderer::HasWindow() const { return impl_->window != nullptr; }
bool Renderer::ok() const { return impl_->renderer != nullptr; }
int Renderer::width() const { return kScreenWidth; }
int Renderer::height() const { return kScreenHeight; }

void Renderer::SetSortingLayers(std::vector<std::string> names) {
    if (names.empty()) {
        engine::LogError("render: the sorting layer list cannot be empty");
        return;
    }
    layers_ = std::move(names);
}

int Renderer::SortingLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    // Warns once per name, as this runs for each active drawable in each frame.
    if (std::find(warnedLayers_.begin(), warnedLayers_.end(), name) == warnedLayers_.end()) {
        warnedLayers_.push_back(name);
        engine::LogWarning("render: unknown sorting layer '" + name + "', drawn as Default");
    }
    // Ends the recursion when the list itself has no "Default". With the initial list an unknown
    // name gets index 1, above "Background".
    if (name == "Default") return 0;
    return SortingLayerIndex("Default");
}

// ---------------------------------------------------------------- frame

void Renderer::DrawFrame() {
    if (!ok()) return;
    engine::Engine::Scope scope(engine_);
    impl_->BindFrame();
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    DrawWorld();
    // The last camera's clip is still set and would cut the overlays to its view.
    SetClipRect(nullptr);
    if (auto* overlays = engine_.FindService<Overlays>()) {
        // An overlay that throws ends the overlay passes for this frame, but the frame is still
        // unbound, counted and aged.
        try {
            overlays->DrawAll(*this);
        } catch (const std::exception& e) {
            engine::LogError(std::string("render: overlay failed: ") + e.what());
        }
    }
    SetClipRect(nullptr);
    impl_->UnbindFrame();
    ++framesDrawn_;
    impl_->hasFrame = true;
    // Comes after the last draw, since textures of unshared images are freed here and must last
    // through the frame.
    if (impl_->textures) impl_->textures->EndFrame();
    impl_->text->EndFrame(framesDrawn_);
}

// Works in three steps: gather and sort the cameras and drawables, find for each camera the lowest
// drawable that still shows, then clear and draw from there upwards.
void Renderer::DrawWorld() {
    std::vector<Camera*> cameras;
    engine::Engine::Scope scope(engine_);
    for (Camera* c : Camera::all())
        if (!c->destroyRequested() && c->isActiveAndEnabled()) cameras.push_back(c);
    // Stable, so cameras of equal depth keep the order of Camera::all().
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });

    struct Item { int layer; int order; uint64_t id; Drawable* d; };
    std::vector<Item> items;
    for (Drawable* d : engine_.FindObjectsOfType<Drawable>())
        if (d->isActiveAndEnabled()) items.push_back({SortingLayerIndex(d->sortingLayerName()), d->sortingOrder(), d->instanceId(), d});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // The instance id settles ties, giving the same order in each frame although std::sort is
        // not stable.
        return a.id < b.id;
    });

    // What a camera draws starts at the last drawable that covers its whole view: nothing
    // below it shows, not even the camera's clear. A camera covering the screen so hides the
    // frame's clear too.
    std::vector<size_t> firstDrawn(cameras.size(), 0);
    std::vector<bool> covered(cameras.size(), false);
    bool screenCovered = false;
    for (size_t c = 0; c < cameras.size(); ++c) {
        RectF view = cameras[c]->pixelRect();
        if (view.width <= 0 || view.height <= 0) continue;
        // Searches from the topmost drawable down and stops at the first that covers the view. If
        // items 1 and 3 of five both cover it, only 3 and 4 are drawn. The decrement sits in the
        // condition because the index is unsigned.
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].d->CoversView(*cameras[c])) {
                firstDrawn[c] = i;
                covered[c] = true;
                break;
            }
        bool fullScreen = view.x <= 0 && view.y <= 0 && view.xMax() >= static_cast<float>(kScreenWidth) &&
                          view.y + view.height >= static_cast<float>(kScreenHeight);
        screenCovered = screenCovered || (covered[c] && fullScreen);
    }
    // Clears the whole frame with the main camera's colour, or black without one, so that areas
    // outside the camera views do not keep the previous frame.
    if (!screenCovered) {
        Camera* main = Camera::main();
        SDL_Color bg = ToSdl(main ? main->backgroundColor() : engine::Color::black());
        SDL_SetRenderDrawColor(impl_->renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(impl_->renderer);
    }

    for (size_t c = 0; c < cameras.size(); ++c) {
        Camera* cam = cameras[c];
        RectF view = cam->pixelRect();
        if (view.width <= 0 || view.height <= 0) continue;
        SetClipRect(&view);
        if (cam->clearFlags() == CameraClearFlags::SolidColor && !covered[c]) {
            engine::Color bg = cam->backgroundColor();
            bg.a = 1;
            // The background replaces what earlier cameras left in this view. FillRect uses the
            // renderer's current blend mode, so BLEND has to be restored for the translucent fills
            // that follow.
            SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
            FillRect(view, bg);
            SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
        }
        for (size_t i = firstDrawn[c]; i < items.size(); ++i) {
            // Caught per drawable, so one that throws is logged and the others still appear.
            try {
                items[i].d->Draw(*this, *cam);
            } catch (const std::exception& e) {
                engine::LogError("render: drawing '" + items[i].d->gameObject()->path() + "' failed: " + e.what());
            }
        }
    }
}

void Renderer::Present() {
    if (!HasWindow() || !impl_->renderer) return;
    impl_->UnbindFrame();
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
    int ow = 0, oh = 0;
    // Measured in output pixels, which on a high-DPI display can exceed the window size that
    // WindowToLogical works with.
    SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
    // The smaller ratio fits the whole frame and leaves black bars. An output twice as wide as the
    // frame but equally high gives scale 1 and a bar of kScreenWidth / 2 on each side.
    float scale = std::min(ow / static_cast<float>(kScreenWidth), oh / static_cast<float>(kScreenHeight));
    SDL_FRect dst{(ow - kScreenWidth * scale) / 2, (oh - kScreenHeight * scale) / 2, kScreenWidth * scale,
                  kScreenHeight * scale};
    SDL_RenderCopyF(impl_->renderer, impl_->target, nullptr, &dst);
    SDL_RenderPresent(impl_->renderer);
}

engine::Vector2 Renderer::windowSize() const {
    int ww = kScreenWidth, wh = kScreenHeight;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
    return {static_cast<float>(ww), static_cast<float>(wh)};
}

engine::Vector2 Renderer::WindowToLogical(float wx, float wy) const {
    int ww = kScreenWidth, wh = kScreenHeight;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
    float scale = std::min(ww / static_cast<float>(kScreenWidth), wh / static_cast<float>(kScreenHeight));
    // A window of zero width or height would otherwise divide by zero below.
    if (scale <= 0) scale = 1;
    float ox = (ww - kScreenWidth * scale) / 2, oy = (wh - kScreenHeight * scale) / 2;
    float lx = (wx - ox) / scale, ly = (wy - oy) / scale;
    // Undoes the scaling and centring of Present and turns y upwards. At scale 2 without bars,
    // window x = kScreenWidth maps to kScreenWidth / 2. Points on the bars come out outside the
    // frame's range and are not clamped.
    return {lx, static_cast<float>(kScreenHeight) - ly};
}

std::shared_ptr<Image> Renderer::CaptureFrame() {
    if (!ok()) return nullptr;
    // Reuses the last frame when frames are drawn continuously; otherwise draws one now so that
    // the picture is current.
    if (!drawEveryFrame_ || !impl_->hasFrame) DrawFrame();
    auto img = std::make_shared<Image>(kScreenWidth, kScreenHeight);
    if (impl_->surface) {
        // SDL may hold draw commands back in a batch; they must reach the surface before its
        // pixels are read.
        SDL_RenderFlush(impl_->renderer);
        SDL_LockSurface(impl_->surface);
        // Copied row by row because the surface's pitch may be larger than the width times 4.
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(img->data() + static_cast<size_t>(y) * kScreenWidth * 4,
                        static_cast<const uint8_t*>(impl_->surface->pixels) + static_cast<size_t>(y) * impl_->surface->pitch,
                        static_cast<size_t>(kScreenWidth) * 4);
        SDL_UnlockSurface(impl_->surface);
    } else {
        // Reading takes the current target, so the frame texture is bound to avoid reading the
        // window.
        impl_->BindFrame();
        int rc = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img->data(), kScreenWidth * 4);
        impl_->UnbindFrame();
        if (rc != 0) {
            engine::LogError(std::string("render: cannot read the frame: ") + SDL_GetError());
            return nullptr;
        }
    }
    // The frame is opaque; blending may leave partial alpha where translucent things overlapped.
    for (size_t i = 3; i < img->byteSize(); i += 4) img->data()[i] = 255;
    img->MarkChanged();
    return img;
}

// ---------------------------------------------------------------- drawing

void Renderer::DrawTriangles(const Image* image, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    if (!ok() || vertices.empty()) return;
    SDL_Texture* tex = image && impl_->textures ? impl_->textures->Get(*image) : nullptr;
    // An image without a texture draws nothing; going on would paint the triangles in plain vertex
    // colours.
    if (image && !tex) return;
    std::vector<SDL_Vertex> sv(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        sv[i].position = {v.position.x, SdlY(v.position.y)};
        sv[i].color = ToSdl(v.color);
        sv[i].tex_coord = {v.uv.x, v.uv.y};
    }
    // Drops an incomplete last triangle: 7 indices count as 6. With none left, null is passed and
    // SDL takes the vertices in sequence.
    int n = static_cast<int>(indices.size()) / 3 * 3;
    for (int i = 0; i < n; ++i)
        if (indices[static_cast<size_t>(i)] < 0 || indices[static_cast<size_t>(i)] >= static_cast<int>(sv.size())) {
            engine::LogError("render: triangle index out of range");
            return;
        }
    SDL_RenderGeometry(impl_->renderer, tex, sv.data(), static_cast<int>(sv.size()), n ? indices.data() : nullptr,
                       n);
}

// Tests that both pairs of edges run along the axes, within a thousandth of a pixel. Mirrored
// quads pass as well, which is why DrawQuad sorts the corners and works out the flips.
bool Renderer::Upright(const engine::Vector2 c[4]) {
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    return same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[3].x) && same(c[1].x, c[2].x);
}

void Renderer::DrawQuad(const Image* image, const engine::Vector2 c[4], UvRect uv, engine::Color color) {
    if (!ok()) return;
    // Upright quads (the common case) go through SDL's rectangle copy, far faster than
    // triangles in the software renderer; turned or sheared quads are drawn as triangles.
    if (Upright(c)) {
        float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
        float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        int flip = SDL_FLIP_NONE;
        // Mirrored corners and mirrored texture coordinates cancel out, so a flip is set only when
        // exactly one of the two is reversed.
        if ((c[1].x < c[0].x) != (uv.u1 < uv.u0)) flip |= SDL_FLIP_HORIZONTAL;
        if ((c[3].y < c[0].y) != (uv.v1 < uv.v0)) flip |= SDL_FLIP_VERTICAL;
        SDL_FRect dst{x0, SdlY(y1), x1 - x0, y1 - y0};
        SDL_Color col = ToSdl(color);
        if (!image) {
            SDL_SetRenderDrawColor(impl_->renderer, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(impl_->renderer, &dst);
            return;
        }
        SDL_Texture* tex = impl_->textures ? impl_->textures->Get(*image) : nullptr;
        if (!tex) return;
        float w = static_cast<float>(image->width()), h = static_cast<float>(image->height());
        float su0 = std::min(uv.u0, uv.u1), su1 = std::max(uv.u0, uv.u1);
        float sv0 = std::min(uv.v0, uv.v1), sv1 = std::max(uv.v0, uv.v1);
        // A 64 pixel wide image with u from 0.25 to 0.5 gives x 16 and width 16. A region that
        // rounds to nothing is not drawn.
        SDL_Rect src{static_cast<int>(std::lround(su0 * w)), static_cast<int>(std::lround(sv0 * h)),
                     static_cast<int>(std::lround((su1 - su0) * w)), static_cast<int>(std::lround((sv1 - sv0) * h))};
        if (src.w <= 0 || src.h <= 0) return;
        // The software renderer stretches into a scratch surface on every copy, and tints or
        // mirrors per pixel on a slow path; a copy drawn again the same way is kept prepared and
        // then drawn plainly. The size is rounded so a moving copy keeps its size.
        SDL_Rect whole{static_cast<int>(std::floor(dst.x)), static_cast<int>(std::floor(dst.y)),
                       static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
        constexpr int kMinPreparedPixels = 32 * 32;
        // An opaque image at full alpha replaces what lies below: copying skips the blend.
        bool replace = col.a == 255 && image->opaque();
        // A copy with the same size, no mirroring and a white opaque tint gains nothing from being
        // prepared.
        bool plain = whole.w == src.w && whole.h == src.h && flip == SDL_FLIP_NONE && col.r == 255 && col.g == 255 &&
                     col.b == 255 && col.a == 255;
        if (impl_->software && !plain && whole.w * whole.h >= kMinPreparedPixels) {
            if (SDL_Texture* kept = impl_->textures->GetPrepared(*image, src, whole.w, whole.h, flip, col)) {
                // The kept texture already contains the stretch, mirroring and tint, so all three
                // are reset to avoid applying them twice.
                tex = kept;
                src = {0, 0, whole.w, whole.h};
                flip = SDL_FLIP_NONE;
                col = {255, 255, 255, 255};
            }
        }
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        if (replace) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        // Equal sizes need no scaling and go to whole pixels; anything else keeps its fractional
        // position and size.
        if (flip == SDL_FLIP_NONE && src.w == whole.w && src.h == whole.h) SDL_RenderCopy(impl_->renderer, tex, &src, &whole);
        else SDL_RenderCopyExF(impl_->renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        if (replace) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        // Tint and blend mode stay with the cached texture, and DrawTriangles uses it without
        // setting them, so they return to neutral.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return;
    }
    // The lower corners take v1 because v runs down the image while y runs up the screen.
    std::vector<Vertex> v{
        {c[0], color, {uv.u0, uv.v1}},
        {c[1], color, {uv.u1, uv.v1}},
        {c[2], color, {uv.u1, uv.v0}},
        {c[3], color, {uv.u0, uv.v0}},
    };
    static const std::vector<int> kQuad{0, 1, 2, 0, 2, 3};
    DrawTriangles(image, v, kQuad);
}

void Renderer::FillRect(RectF r, engine::Color color) {
    if (!ok()) return;
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
    SDL_FRect fr{r.x, SdlY(r.y + r.height), r.width, r.height};
    SDL_RenderFillRectF(impl_->renderer, &fr);
}

void Renderer::SetClipRect(const RectF* r) {
    if (!ok()) return;
    if (!r) {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    // Rounds outwards so that partly covered edge pixels stay visible: x 10.2 with width 5.5 clips
    // from 10 to 16.
    int x0 = static_cast<int>(std::floor(r->x)), x1 = static_cast<int>(std::ceil(r->x + r->width));
    int y0 = static_cast<int>(std::floor(SdlY(r->y + r->height))), y1 = static_cast<int>(std::ceil(SdlY(r->y)));
    SDL_Rect cr{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (cr.w == 0 || cr.h == 0) cr = {-10, -10, 1, 1};  // an empty clip must hide everything
    SDL_RenderSetClipRect(impl_->renderer, &cr);
}

std::shared_ptr<Image> Renderer::TextImage(const std::string& text, const TextStyle& style) {
    return impl_->text->Get(text, style, framesDrawn_);
}

}  // namespace render
