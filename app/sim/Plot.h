// app/sim/Plot.h
// A line chart of a simulated run: money and income rate over game time, with milestones marked.
#pragma once

#include <string>
#include <vector>

struct PlotSeries {
    std::string label;
    std::uint32_t colour;
    std::vector<double> values;  // one per sample, sampled at the times of the plot
    bool rightAxis = false;      // drawn against the right-hand scale
};

struct PlotMarker {
    double time;
    std::string label;
};

struct PlotSpec {
    std::string title;
    std::string timeUnit = "MIN";
    std::vector<double> times;   // x of every sample
    std::vector<PlotSeries> series;
    std::vector<PlotMarker> markers;
    int width = 1200, height = 700;
};

bool WritePlot(const PlotSpec& chart, const std::string& path, std::string* error);
