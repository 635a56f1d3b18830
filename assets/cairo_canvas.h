// Drawing sprites at start-up: a cairo surface that turns into a render::Image.
#pragma once
#include <cairo.h>

#include <memory>

#include "platform/render/image.h"

namespace assets {

class CairoCanvas {
public:
    CairoCanvas(int width, int height);
    ~CairoCanvas();
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The drawing as straight-alpha RGBA pixels.
    std::shared_ptr<render::Image> ToImage(const std::string& name) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Small drawing helpers shared by the art modules (colours are 0..1 RGB).
void SetRgb(cairo_t* cr, double r, double g, double b, double a = 1);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);

}  // namespace assets
