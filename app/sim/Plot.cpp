// app/sim/Plot.cpp
#include "app/sim/Plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <array>
#include <map>

#include "app/sim/PngWriter.h"

namespace {
// A 5x7 pixel font for labels: each glyph is seven rows of five bits.
const std::map<char, std::array<std::uint8_t, 7>>& Font() {
    static const std::map<char, std::array<std::uint8_t, 7>> font = {
        {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {'#', {0x0a, 0x0a, 0x1f, 0x0a, 0x1f, 0x0a, 0x0a}},
        {'$', {0x04, 0x0f, 0x14, 0x0e, 0x05, 0x1e, 0x04}},
        {'%', {0x19, 0x1a, 0x02, 0x04, 0x08, 0x0b, 0x13}},
        {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
        {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
        {'+', {0x00, 0x04, 0x04, 0x1f, 0x04, 0x04, 0x00}},
        {',', {0x00, 0x00, 0x00, 0x00, 0x0c, 0x04, 0x08}},
        {'-', {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}},
        {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}},
        {'/', {0x01, 0x02, 0x02, 0x04, 0x08, 0x08, 0x10}},
        {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}},
        {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
        {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}},
        {'3', {0x1e, 0x01, 0x01, 0x0e, 0x01, 0x01, 0x1e}},
        {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}},
        {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
        {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}},
        {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}},
        {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
        {':', {0x00, 0x0c, 0x0c, 0x00, 0x0c, 0x0c, 0x00}},
        {'=', {0x00, 0x00, 0x1f, 0x00, 0x1f, 0x00, 0x00}},
        {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
        {'B', {0x1e, 0x11, 0x11, 0x1e, 0x11, 0x11, 0x1e}},
        {'C', {0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e}},
        {'D', {0x1c, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1c}},
        {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}},
        {'F', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x10}},
        {'G', {0x0e, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0f}},
        {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
        {'I', {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}},
        {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0c}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
        {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f}},
        {'M', {0x11, 0x1b, 0x15, 0x15, 0x11, 0x11, 0x11}},
        {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
        {'P', {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}},
        {'Q', {0x0e, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0d}},
        {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
        {'S', {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}},
        {'T', {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
        {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0a}},
        {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x11, 0x0a, 0x04, 0x04, 0x04}},
        {'Z', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}},    };
    return font;
}

void Text(RgbImage& img, int x, int y, const std::string& s, std::uint32_t colour, int scale = 2) {
    for (char raw : s) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        auto it = Font().find(c);
        if (it != Font().end())
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (it->second[row] & (1 << (4 - col)))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) img.Set(x + col * scale + dx, y + row * scale + dy, colour);
        x += 6 * scale;
    }
}

int TextWidth(const std::string& s, int scale = 2) { return static_cast<int>(s.size()) * 6 * scale; }

void Line(RgbImage& img, int x0, int y0, int x1, int y1, std::uint32_t colour, int thickness = 1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        for (int t = 0; t < thickness; ++t) {
            img.Set(x, y + t, colour);
            img.Set(x + t, y, colour);
        }
    }
}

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

double NiceMax(double v) {
    if (v <= 0) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (v <= m * p) return m * p;
    return 10 * p;
}
}  // namespace

bool WritePlot(const PlotSpec& chart, const std::string& path, std::string* error) {
    RgbImage img(chart.width, chart.height, 0xffffff);
    const int left = 90, right = chart.width - 90, top = 60, bottom = chart.height - 70;
    const double tMax = chart.times.empty() ? 1 : std::max(chart.times.back(), 1e-9);
    double maxLeft = 0, maxRight = 0;
    for (const PlotSeries& s : chart.series)
        for (double v : s.values) (s.rightAxis ? maxRight : maxLeft) = std::max(s.rightAxis ? maxRight : maxLeft, v);
    maxLeft = NiceMax(maxLeft);
    maxRight = NiceMax(maxRight);

    for (int i = 0; i <= 5; ++i) {  // grid and scales
        const int y = bottom - (bottom - top) * i / 5;
        Line(img, left, y, right, y, 0xe6e6e6);
        const std::string l = Short(maxLeft * i / 5), r = Short(maxRight * i / 5);
        Text(img, left - 8 - TextWidth(l), y - 7, l, 0x444444);
        Text(img, right + 8, y - 7, r, 0x444444);
        const int x = left + (right - left) * i / 5;
        Line(img, x, top, x, bottom, 0xe6e6e6);
        const std::string t = Short(tMax * i / 5);
        Text(img, x - TextWidth(t) / 2, bottom + 10, t, 0x444444);
    }
    Line(img, left, bottom, right, bottom, 0x222222, 2);
    Line(img, left, top, left, bottom, 0x222222, 2);
    Line(img, right, top, right, bottom, 0x222222, 2);
    Text(img, (left + right) / 2 - TextWidth("GAME TIME (" + chart.timeUnit + ")") / 2, bottom + 38, "GAME TIME (" + chart.timeUnit + ")", 0x222222);
    Text(img, left, 18, chart.title, 0x111111, 3);

    auto X = [&](double t) { return left + static_cast<int>((right - left) * (t / tMax)); };
    for (std::size_t m = 0; m < chart.markers.size(); ++m) {
        const int x = X(chart.markers[m].time);
        for (int y = top; y < bottom; y += 6) Line(img, x, y, x, y + 2, 0xbbbbbb);
        Text(img, x + 3, top + 4 + static_cast<int>(m % 8) * 16, chart.markers[m].label, 0x777777, 1);
    }
    int legendX = right - 10;
    for (auto it = chart.series.rbegin(); it != chart.series.rend(); ++it) {
        const PlotSeries& s = *it;
        legendX -= TextWidth(s.label) + 40;
        Line(img, legendX, 30, legendX + 24, 30, s.colour, 3);
        Text(img, legendX + 30, 24, s.label, s.colour);
        const double maxV = s.rightAxis ? maxRight : maxLeft;
        for (std::size_t i = 1; i < s.values.size() && i < chart.times.size(); ++i) {
            auto Y = [&](double v) { return bottom - static_cast<int>((bottom - top) * std::clamp(v / maxV, 0.0, 1.0)); };
            Line(img, X(chart.times[i - 1]), Y(s.values[i - 1]), X(chart.times[i]), Y(s.values[i]), s.colour, 2);
        }
    }
    return WritePng(img, path, error);
}
