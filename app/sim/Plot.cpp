/*
 * Turns a PlotSpec into a chart picture, as SVG or PNG depending on how the path ends. WritePlot
 * opens the surface, passes a cairo context to Draw, then checks the status, because cairo records
 * errors in its objects instead of returning them from drawing calls. Draw first finds the top of
 * each scale, since grid labels and curves must use the same maxima, and then paints from back to
 * front: background, grid, markers, series, legend. Colour, font, dash and path are state of the
 * one shared context, so the order of calls matters.
 */
#include "app/sim/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <cairo-svg.h>
#include <cairo.h>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, which cairo asks for DejaVu, keeps its pattern cache for the life of the process and
// never frees it; the leak checker of a sanitizer build is told so here, beside the only code that
// draws text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

// The size test uses the magnitude and the unit is chosen before rounding: 12345 becomes "12K",
// 1500000 "1.5M", 9999 stays "9999" and 0.25 keeps two decimals. Zero is let into the whole-number
// case so that the axis origin reads "0", not "0.00".
std::string Short(double v) {
    char buf[32];
    const double a = std::fabs(v);
    if (a >= 1e9) std::snprintf(buf, sizeof buf, "%.1fB", v / 1e9);
    else if (a >= 1e6) std::snprintf(buf, sizeof buf, "%.1fM", v / 1e6);
    else if (a >= 1e4) std::snprintf(buf, sizeof buf, "%.0fK", v / 1e3);
    else if (a >= 10 || a == 0) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Rounds a maximum up to 1, 2, 2.5, 5 or 10 times a power of ten, so that fifths of it make
// readable labels. For 230 the power is 100, and 250 is the first step that is large enough. Zero
// or less gives 1, which keeps log10 within its domain and the scale from being a zero divisor.
double NiceMax(double v) {
    if (v <= 0) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (v <= m * p) return m * p;
    // Reached only if rounding in log10 or pow leaves the power a hair too small.
    return 10 * p;
}

void Colour(cairo_t* cr, std::uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

enum class Align { Left, Centre, Right };
// x is the left end, middle or right end of the text according to align, and y is its baseline.
// The shift uses the advance, not the inked width. Face, weight and size stay set in the context
// afterwards.
void Text(cairo_t* cr, double x, double y, const std::string& s, double size, std::uint32_t rgb, Align align = Align::Left,
          bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    const double dx = align == Align::Left ? 0 : align == Align::Centre ? -e.x_advance / 2 : -e.x_advance;
    Colour(cr, rgb);
    cairo_move_to(cr, x + dx, y);
    cairo_show_text(cr, s.c_str());
}

// Sets only the size; the face and weight are whatever the last Text call selected.
double TextWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// Strokes with the dash pattern currently set in the context, which is how the marker lines come
// out dashed.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, std::uint32_t rgb, double width) {
    Colour(cr, rgb);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void Draw(cairo_t* cr, const PlotSpec& chart) {
    // With the default 1200 by 700 the plot area runs from 90 to 1110 across and from 70 to 630
    // down. y grows downwards, so larger values are subtracted from bottom.
    const double left = 90, right = chart.width - 90, top = 70, bottom = chart.height - 70;
    // The last time is taken as the largest, so times must ascend. The lower limit keeps X from
    // dividing by zero when the only sample is at time 0.
    const double tMax = chart.times.empty() ? 1 : std::max(chart.times.back(), 1e-9);
    double maxLeft = 0, maxRight = 0;
    for (const PlotSeries& s : chart.series) {
        double& m = s.rightAxis ? maxRight : maxLeft;
        // The upper band edge counts too, or a wide band would be flattened at the top of the
        // scale.
        for (const std::vector<double>* v : {&s.values, &s.high})
            for (double x : *v) m = std::max(m, x);
    }
    maxLeft = NiceMax(maxLeft);
    maxRight = NiceMax(maxRight);
    const bool hasRight = std::any_of(chart.series.begin(), chart.series.end(), [](const PlotSeries& s) { return s.rightAxis; });

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i <= 5; ++i) {  // grid and scales
        const double y = bottom - (bottom - top) * i / 5, x = left + (right - left) * i / 5;
        Line(cr, left, y, right, y, 0xe6e6e6, 1);
        Line(cr, x, top, x, bottom, 0xe6e6e6, 1);
        Text(cr, left - 8, y + 4, Short(maxLeft * i / 5), 12, 0x444444, Align::Right);
        if (hasRight) Text(cr, right + 8, y + 4, Short(maxRight * i / 5), 12, 0x444444);
        Text(cr, x, bottom + 20, Short(tMax * i / 5), 12, 0x444444, Align::Centre);
    }
    Line(cr, left, bottom, right, bottom, 0x222222, 1.5);
    Line(cr, left, top, left, bottom, 0x222222, 1.5);
    if (hasRight) Line(cr, right, top, right, bottom, 0x222222, 1.5);
    Text(cr, (left + right) / 2, bottom + 48, "game time (" + chart.timeUnit + ")", 14, 0x222222, Align::Centre);
    if (!chart.leftLabel.empty()) Text(cr, left - 60, top - 12, chart.leftLabel, 12, 0x444444);
    if (!chart.rightLabel.empty()) Text(cr, right + 60, top - 12, chart.rightLabel, 12, 0x444444, Align::Right);
    Text(cr, left, 30, chart.title, 20, 0x111111, Align::Left, true);

    // Maps 0 to the left edge and tMax to the right one; at the default width half of tMax lands
    // on 600.
    auto X = [&](double t) { return left + (right - left) * (t / tMax); };
    const double dashes[] = {3, 4};
    for (std::size_t m = 0; m < chart.markers.size(); ++m) {
        const double x = X(chart.markers[m].time);
        cairo_set_dash(cr, dashes, 2, 0);
        Line(cr, x, top, x, bottom, 0xbbbbbb, 1);
        // The dash pattern persists in the context, so without this reset the curves and legend
        // strokes would be dashed as well.
        cairo_set_dash(cr, nullptr, 0, 0);
        // Labels climb in eight steps of 15 pixels so that close markers stay readable: marker 7
        // sits 105 above marker 0, and marker 8 starts at the bottom again.
        Text(cr, x + 3, bottom - 8 - static_cast<double>(m % 8) * 15, chart.markers[m].label, 11, 0x777777);
    }
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_save(cr);
    // Clipping also consumes the path, including the current point left by the last label, so the
    // first series starts afresh. A clip can only shrink, hence the save before it and the restore
    // after the series.
    cairo_clip(cr);
    for (const PlotSeries& s : chart.series) {
        const double maxV = s.rightAxis ? maxRight : maxLeft;
        // Values outside the scale are held at its edge, so a negative one is drawn on the base
        // line.
        auto Y = [&](double v) { return bottom - (bottom - top) * std::clamp(v / maxV, 0.0, 1.0); };
        const std::size_t n = std::min(s.values.size(), chart.times.size());
        if (s.low.size() >= n && s.high.size() >= n && n > 1) {  // the band: along the top, back along the bottom
            // With no current point, cairo_line_to acts as a move, so the first sample needs no
            // special case. The fill and the stroke below empty the path again for the next shape.
            for (std::size_t i = 0; i < n; ++i) cairo_line_to(cr, X(chart.times[i]), Y(s.high[i]));
            for (std::size_t i = n; i-- > 0;) cairo_line_to(cr, X(chart.times[i]), Y(s.low[i]));
            cairo_close_path(cr);
            Colour(cr, s.colour, 0.18);
            cairo_fill(cr);
        }
        for (std::size_t i = 0; i < n; ++i) cairo_line_to(cr, X(chart.times[i]), Y(s.values[i]));
        Colour(cr, s.colour);
        cairo_set_line_width(cr, 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The legend, one line a series, in the upper left corner of the plot.
    double legendWidth = 0;
    for (const PlotSeries& s : chart.series) legendWidth = std::max(legendWidth, TextWidth(cr, s.label, 13));
    // The text starts 40 pixels inside the box, so 52 leaves 12 to its right.
    cairo_rectangle(cr, left + 10, top + 10, legendWidth + 52, 20.0 * static_cast<double>(chart.series.size()) + 8);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const double y = top + 26 + 20.0 * static_cast<double>(i);
        Line(cr, left + 18, y - 4, left + 42, y - 4, chart.series[i].colour, 3);
        Text(cr, left + 50, y, chart.series[i].label, 13, chart.series[i].colour);
    }
}

struct SurfaceCloser {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

}  // namespace

bool WritePlot(const PlotSpec& chart, const std::string& path, std::string* error) {
    // The length test comes first because size() - 4 would wrap around for a shorter path. The
    // match is case-sensitive.
    const bool svg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    if (!svg) {  // cairo's PNG writer says little about why a file failed; find out first
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
        else {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(
        svg ? cairo_svg_surface_create(path.c_str(), chart.width, chart.height)
            : cairo_image_surface_create(CAIRO_FORMAT_RGB24, chart.width, chart.height));
    // On failure cairo returns a surface in an error state rather than null, so the status is what
    // tells.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + path + ": " + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    cairo_t* cr = cairo_create(surface.get());
    Draw(cr, chart);
    // The first error sticks to the context, so one check covers all of Draw; it must be read
    // before the context is destroyed.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_status_t written = drawn;
    if (drawn == CAIRO_STATUS_SUCCESS) {
        if (svg) {
            // Finishing writes out the rest of the SVG, so a write error may show only after this
            // call.
            cairo_surface_finish(surface.get());
            written = cairo_surface_status(surface.get());
        } else {
            written = cairo_surface_write_to_png(surface.get(), path.c_str());
        }
    }
    if (written != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + path + ": " + cairo_status_to_string(written);
        return false;
    }
    return true;
}
