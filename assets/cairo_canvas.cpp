/*
 * Wraps a cairo image surface and its context for drawing, and copies the result into an engine
 * image. ToImage() flushes pending drawing, then turns cairo's premultiplied pixels into straight
 * RGBA bytes; the canvas itself is left as it was. The path helpers only add closed shapes to the
 * current path, and the caller fills or strokes them.
 */
#include "assets/cairo_canvas.h"

#include <cmath>

namespace assets {

// cr_ is created from surface_, so surface_ must be declared before it in the class.
CairoCanvas::CairoCanvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

CairoCanvas::~CairoCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::shared_ptr<render::Image> CairoCanvas::ToImage(const std::string& name) const {
    cairo_surface_flush(surface_);
    auto img = render::Image::Create(width_, height_);
    img->name = name;
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    uint8_t* dst = img->data();
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + y * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];  // premultiplied ARGB in native endianness
            uint8_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            uint8_t* d = dst + (static_cast<size_t>(y) * width_ + x) * 4;
            // Clear pixels are handled apart because the division below would be by zero.
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
            } else {
                // Undoes the premultiplication: a stored 100 at alpha 128 gives 100 * 255 / 128 =
                // 199. The clamp keeps a channel larger than its alpha from wrapping around in a
                // byte.
                d[0] = static_cast<uint8_t>(std::min(255, r * 255 / a));
                d[1] = static_cast<uint8_t>(std::min(255, g * 255 / a));
                d[2] = static_cast<uint8_t>(std::min(255, b * 255 / a));
                d[3] = a;
            }
        }
    }
    img->MarkChanged();
    return img;
}

void SetRgb(cairo_t* cr, double r, double g, double b, double a) { cairo_set_source_rgba(cr, r, g, b, a); }

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring drops the scale but keeps the path, so a later stroke has an even width. Both
    // radii must be nonzero, as cairo rejects a zero scale.
    cairo_restore(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the corners to half the shorter side: a 10 px high bar asked for radius 24 gets 5.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace assets
