// app/sim/Plot.h
// A line chart over game time, drawn with cairo: series against a left or a right scale, optional
// bands (p10 to p90 of many players), milestones marked. PNG, or SVG for a path ending ".svg".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlotSeries {
    std::string label;
    std::uint32_t colour;
    std::vector<double> values;     // one per sample, sampled at the times of the plot
    bool rightAxis = false;         // drawn against the right-hand scale
    std::vector<double> low, high;  // a band around the line (empty: none)
};

struct PlotMarker {
    double time;
    std::string label;
};

struct PlotSpec {
    std::string title;
    std::string timeUnit = "min";
    std::string leftLabel, rightLabel;  // what the scales count
    std::vector<double> times;          // x of every sample
    std::vector<PlotSeries> series;
    std::vector<PlotMarker> markers;
    int width = 1200, height = 700;
};

// False (with `error`) when the file cannot be written.
bool WritePlot(const PlotSpec& chart, const std::string& path, std::string* error);
