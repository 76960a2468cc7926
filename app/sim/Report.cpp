// app/sim/Report.cpp
#include "app/sim/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>

#include "app/sim/Plot.h"

// Sorts its own copy, so the caller's order stays as it was. An empty list must leave first:
// size() is unsigned, and size() - 1 would wrap to a huge index.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Adding 0.5 before the cut to an integer picks the nearest rank, with no interpolation. Ten
    // values at q 0.9 give 8.1 + 0.5 = 8.6, so index 8, the ninth smallest; at q 0.5 they give
    // index 5, the upper of the two middle values.
    return v[static_cast<std::size_t>(std::clamp(q * (v.size() - 1), 0.0, static_cast<double>(v.size() - 1)) + 0.5)];
}

std::string ClockText(double seconds) {
    // Rounding comes before the split into hours, minutes and seconds, so a part can't show 60:
    // 3599.6 becomes 3600 and prints 1:00:00. Negative times print as 0:00:00, and hours run on
    // past a day, 90000 s being 25:00:00.
    const long s = static_cast<long>(std::lround(std::max(0.0, seconds)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

// The table keeps the first ten of a series (coins, merges) and then every tenth, so a long run stays readable.
static bool Notable(const std::string& name) {
    for (const char* series : {"add-coin level ", "merge "}) {
        const std::string prefix = series;
        if (name.rfind(prefix, 0) == 0) {
            // The number is read right after the prefix, whose trailing space counts in its
            // length. "merge 7" and "merge 20" stay, "merge 12" goes; a name with no number there
            // reads as 0 and stays.
            const int n = std::atoi(name.c_str() + prefix.size());
            return n <= 10 || n % 10 == 0;
        }
    }
    return true;
}

// Prints in one pass to the caller's stream. A run that never started gets its header and the
// error, no tables. Fixed notation and precision stick to the stream from one output to the next,
// while setw holds for a single field and has to be repeated.
void PrintReport(std::ostream& out, const BotOptions& o, const BotResult& r) {
    out << "spiralmill bot: " << ClockText(r.gameSeconds) << " of game time, strategy " << StrategyName(o.strategy) << ", seed " << o.seed
        << (o.playerKind.empty() ? "" : ", player " + o.playerKind) << "\n";
    if (!r.started) {
        out << "could not start: " << r.error << "\n";
        return;
    }
    out << "\nmilestone                       game time   detail\n";
    out << "------------------------------  ----------  ------\n";
    for (const BotMilestone& m : r.milestones)
        if (Notable(m.name))
            out << std::left << std::setw(30) << m.name << "  " << std::right << std::setw(10) << ClockText(m.time) << "  " << m.detail
                << "\n";
    out << "\nmoney by source\n";
    // The names' column widens for a longer name ("earnings while away") and keeps its width otherwise.
    int nameWidth = 16;
    for (const auto& [source, amount] : r.moneyBySource) nameWidth = std::max(nameWidth, static_cast<int>(source.size()) + 1);
    // Name and amount share 32 columns until the name needs more than 20; from there the amount
    // keeps 12 and the line grows. "earnings while away" has 19 letters, so its column is 20 wide
    // and the amount's 12.
    const int amountWidth = 32 - nameWidth > 12 ? 32 - nameWidth : 12;
    for (const auto& [source, amount] : r.moneyBySource)
        out << "  " << std::left << std::setw(nameWidth) << source << std::right << std::setw(amountWidth) << std::fixed
            << std::setprecision(1) << amount << "\n";
    out << "  " << std::left << std::setw(nameWidth) << "spent" << std::right << std::setw(amountWidth) << r.purchases << "\n";
    out << "  " << std::left << std::setw(nameWidth) << "wallet" << std::right << std::setw(amountWidth) << r.finalMoney << "\n";
    // The total is worked out again from start, earned and spent, so a reader can hold it against
    // the wallet printed beside it.
    out << "\nledger: start " << r.startMoney << " + earned " << r.gains << " - spent " << r.purchases << " = "
        << (r.startMoney + r.gains - r.purchases) << " (wallet " << r.finalMoney << ", largest gap at a sample " << std::setprecision(3)
        << r.maxLedgerError << ")\n";
    out << "ads watched " << r.adsWatched << ", days (restarts) " << r.restarts << ", " << std::setprecision(1) << r.wallSeconds
        << " s of wall time, " << std::setprecision(0) << (r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0) << "x real time\n";
    out.unsetf(std::ios::fixed);
}

// Gathers the times of each milestone name over the runs, then prints one row per name, without
// the thinning that PrintReport does. Runs that never reached a milestone add no time, so the
// percentiles describe those that did; read them together with the reached column.
void PrintSpread(std::ostream& out, const std::vector<BotResult>& results) {
    std::map<std::string, std::vector<double>> times;
    std::vector<std::string> order;
    for (const BotResult& r : results)
        for (const BotMilestone& m : r.milestones) {
            // The map sorts by name, so the order of first appearance is kept apart; the stable
            // sort below falls back on it when two medians are equal.
            if (!times.count(m.name)) order.push_back(m.name);
            times[m.name].push_back(m.time);
        }
    // Sorts by median time. A name enters the list together with its first time, so v is never
    // empty here. Index size / 2 is the one Percentile takes at 0.5: with four times both pick
    // index 2.
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        auto med = [&](const std::string& k) {
            auto v = times[k];
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        return med(a) < med(b);
    });
    const auto at = Percentile;
    out << "\nmilestone over " << results.size() << " players   reached   p10        median     p90\n";
    out << "------------------------------  -------  ---------  ---------  ---------\n";
    for (const std::string& name : order) {
        const auto& v = times[name];
        out << std::left << std::setw(30) << name << "  " << std::right << std::setw(3) << v.size() << "/" << std::left << std::setw(3)
            << results.size() << "  " << std::right << std::setw(9) << ClockText(at(v, 0.1)) << "  " << std::setw(9)
            << ClockText(at(v, 0.5)) << "  " << std::setw(9) << ClockText(at(v, 0.9)) << "\n";
    }
}

bool WriteCsv(const BotResult& r, const std::string& path, std::string* error) {
    std::ofstream f(path);
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    // New columns go at the end: readers of the older table keep working.
    f << "minute,money,income_per_sec,add_coin_level,income_level,speed_level,merge_level,coins,income_boost,speed_boost,"
         "ledger_gap,resident_kb,heap_kb,scene_objects,tweens,routines,texts,idle_texts,notches\n";
    // The values must follow the header's order exactly. The gap is signed, wallet minus books,
    // and is taken from the full doubles before the stream shortens the printed money to its
    // default six digits.
    for (const BotSample& s : r.samples)
        f << s.time / 60 << ',' << s.money << ',' << s.incomeRate << ',' << s.addCoinLevel << ',' << s.incomeLevel << ',' << s.speedLevel
          << ',' << s.mergeLevel << ',' << s.coins << ',' << s.incomeBoost << ',' << s.speedBoost << ','
          << s.money - (r.startMoney + s.credits - s.debits) << ',' << s.residentKb << ',' << s.heapKb << ',' << s.sceneObjects << ','
          << s.tweens << ',' << s.routines << ',' << s.texts << ',' << s.idleTexts << ',' << s.notches << '\n';
    return static_cast<bool>(f);
}

bool WriteRunPlot(const BotOptions& o, const BotResult& r, const std::string& path, std::string* error) {
    PlotSpec chart;
    chart.title = "spiralmill  " + std::string(StrategyName(o.strategy)) + "  seed " + std::to_string(o.seed);
    chart.leftLabel = "money";
    chart.rightLabel = "income $/s";
    PlotSeries money{"money", 0x1f77b4, {}, false, {}, {}}, rate{"income $/s (right)", 0xd62728, {}, true, {}, {}};
    // One time and one value per series go in together, so the three lists stay equally long.
    for (const BotSample& s : r.samples) {
        chart.times.push_back(s.time / 60);
        money.values.push_back(s.money);
        rate.values.push_back(s.incomeRate);
    }
    // This copies both series, so it has to come after the loop that fills them.
    chart.series = {money, rate};
    for (const BotMilestone& m : r.milestones) {
        const bool addCoin = m.name.rfind("add-coin level ", 0) == 0;
        // 15 is the length of "add-coin level ". Level 20 becomes the marker "coin 20"; levels 1
        // to 9 are dropped here, though the printed table shows them.
        if (addCoin && std::atoi(m.name.c_str() + 15) % 10 != 0) continue;  // every tenth coin, or it gets crowded
        if (m.name.rfind("merge ", 0) == 0 && m.name != "merge 1") continue;
        if (m.name.find("started") != std::string::npos) continue;
        chart.markers.push_back({m.time / 60, addCoin ? "coin " + m.name.substr(15) : m.name == "merge 1" ? "first merge" : m.name});
    }
    return WritePlot(chart, path, error);
}
