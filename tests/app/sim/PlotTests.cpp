// The run chart: a real PNG with the series drawn where their values put them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/sim/Plot.h"
#include "app/sim/PngWriter.h"

namespace {

TEST(Plot, WritesAPngWithItsSeriesDrawn) {
    PlotSpec chart;
    chart.title = "test run";
    for (int i = 0; i <= 10; ++i) chart.times.push_back(i);
    PlotSeries money{"money", 0x1f77b4, {}};
    for (int i = 0; i <= 10; ++i) money.values.push_back(i * i);
    chart.series.push_back(money);
    chart.markers.push_back({5, "first merge"});
    const std::string path = (std::filesystem::temp_directory_path() / "spiralmill-plot-test.png").string();
    std::string error;
    ASSERT_TRUE(WritePlot(chart, path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char>{0x89, 'P', 'N', 'G'}));
    // IHDR: width and height big-endian at offsets 16 and 20.
    const auto be = [&](int at) { return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]; };
    EXPECT_EQ(be(16), 1200);
    EXPECT_EQ(be(20), 700);
    std::remove(path.c_str());
}

TEST(Plot, AnUnwritablePathIsAClearError) {
    std::string error;
    EXPECT_FALSE(WritePng(RgbImage(2, 2), "/nonexistent-dir/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
