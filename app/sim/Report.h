// app/sim/Report.h
// What a simulated run prints and writes: the milestone table, money by source, CSV and the chart.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/sim/Bot.h"

// The value at quantile q (0..1) of `values`, by nearest rank; 0 for none.
double Percentile(std::vector<double> values, double q);
// "1:05:09" for 3909 s.
std::string ClockText(double seconds);
void PrintReport(std::ostream& out, const BotOptions& options, const BotResult& result);
// Median, 10th and 90th percentile of each milestone over several players.
void PrintSpread(std::ostream& out, const std::vector<BotResult>& results);
bool WriteCsv(const BotResult& result, const std::string& path, std::string* error);
bool WriteRunPlot(const BotOptions& options, const BotResult& result, const std::string& path, std::string* error);
