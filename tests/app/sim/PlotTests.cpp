// The charts: real PNG and SVG files from cairo, with the series drawn where their values put them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/sim/Plot.h"

namespace {

// Builds a small chart with known numbers, writes it to the temporary directory as PNG or SVG
// according to the path's ending, and reads the file back. Parabola supplies the same series to
// each test: the squares of 0 to 10, with a low of half the value and a high equal to it. The
// pixel positions checked in the PNG test follow from those numbers, so changing the series means
// working them out again.
PlotSpec Parabola() {
    PlotSpec chart;
    chart.title = "test run";
    for (int i = 0; i <= 10; ++i) chart.times.push_back(i);
    PlotSeries money{"money", 0x1f77b4, {}, false, {}, {}};
    for (int i = 0; i <= 10; ++i) {
        money.values.push_back(i * i);
        money.low.push_back(i * i * 0.5);
        money.high.push_back(i * i * 1.0);
    }
    chart.series.push_back(money);
    chart.markers.push_back({5, "first merge"});
    return chart;
}

TEST(Plot, APngHasTheChartsSizeAndTheLineWhereItsValuesPutIt) {
    const std::string path = (std::filesystem::temp_directory_path() / "spiralmill-plot-test.png").string();
    std::string error;
    ASSERT_TRUE(WritePlot(Parabola(), path, &error)) << error;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a missing or broken PNG through the surface's status, not a null pointer, so
    // this comes before any use of the pixels.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 1200);
    EXPECT_EQ(cairo_image_surface_get_height(png), 700);
    // The plot spans x 90..1110 and y 70..630 for t 0..10 and values 0..100: t = 10 is the top right
    // corner, t = 5 (25) a quarter of the way up, mid-width.
    auto blueNear = [&](int x, int y) {
        const unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        for (int dy = -3; dy <= 3; ++dy) {
            // The stride counts bytes, so the row offset is added before the cast and x after it,
            // in whole 32-bit pixels.
            const auto* px = reinterpret_cast<const std::uint32_t*>(data + (y + dy) * stride) + x;
            const int r = (*px >> 16) & 0xff, g = (*px >> 8) & 0xff, b = *px & 0xff;
            if (std::abs(r - 0x1f) + std::abs(g - 0x77) + std::abs(b - 0xb4) < 60) return true;  // antialiased edges blend
        }
        return false;
    };
    // Value 25 of 100 on a plot 560 pixels high is 140 pixels above the bottom edge, so y is 490.
    EXPECT_TRUE(blueNear(600, 630 - 140));
    EXPECT_FALSE(blueNear(600, 630 - 400)) << "nothing drawn far from the line";
    cairo_surface_destroy(png);
    std::remove(path.c_str());
}

TEST(Plot, AnSvgPathGivesAnSvgAndAnUnwritablePathIsAClearError) {
    const std::string path = (std::filesystem::temp_directory_path() / "spiralmill-plot-test.svg").string();
    std::string error;
    ASSERT_TRUE(WritePlot(Parabola(), path, &error)) << error;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos);
    // The closing quote is left out so that a unit such as pt may follow the number.
    EXPECT_NE(text.find("width=\"1200"), std::string::npos);
    std::remove(path.c_str());
    // One path for each format, so both ways of writing must report failure. Each message has to
    // name its own path, so one left over from the first round fails the second.
    for (const char* bad : {"/nonexistent-dir/x.png", "/nonexistent-dir/x.svg"}) {
        EXPECT_FALSE(WritePlot(Parabola(), bad, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

}  // namespace
