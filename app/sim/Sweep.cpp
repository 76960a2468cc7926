/*
 * Plays the bot over a grid of tuning variants and seeds, and turns the outcomes into a CSV table,
 * a text report and a chart. RunSweep splits the grid into shards, draws a player for each job and
 * runs the jobs on several threads, giving one SweepRow per run. WriteSweepCsv and ReadSweepCsv
 * carry rows between processes, so slices made apart can be read into one list. The report and the
 * chart work from such rows alone, grouped by variant, and need no game to run.
 */
#include "app/sim/Sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "app/sim/Plot.h"
#include "app/sim/Report.h"

namespace {

// The milestones a row keeps: every add-coin level (the chart draws them), the first merge, races.
bool Kept(const std::string& name) {
    // Other milestones never reach a row, so neither the CSV nor the reports can show them. A race
    // counts when it is offered or finished, not for its other events.
    return name.rfind("add-coin level ", 0) == 0 || name == "merge 1" ||
        (name.rfind("race ", 0) == 0 && (name.find(" offered") != std::string::npos || name.find(" finished") != std::string::npos));
}

// Reads the first run of digits: "race 2 offered" gives 2, and a name without digits gives 0.
int NumberIn(const std::string& name) {
    const std::size_t at = name.find_first_of("0123456789");
    return at == std::string::npos ? 0 : std::atoi(name.c_str() + at);
}

// Milestones in the order a player meets them: add-coin levels by number, the first merge, races by number.
bool MilestoneBefore(const std::string& a, const std::string& b) {
    // Compares group, then number, then offered ahead of the rest, so level 9 comes before level
    // 10, where sorting as text would turn them round. Equal names give false both ways, as
    // std::sort requires.
    auto group = [](const std::string& n) { return n.rfind("add-coin", 0) == 0 ? 0 : n.rfind("merge", 0) == 0 ? 1 : 2; };
    if (group(a) != group(b)) return group(a) < group(b);
    if (NumberIn(a) != NumberIn(b)) return NumberIn(a) < NumberIn(b);
    return a.find("offered") != std::string::npos && b.find("offered") == std::string::npos;
}

// Takes the options after DrawPlayer has filled them in, since the habits stored here are those of
// the drawn player, not of the sweep's base.
SweepRow RowOf(int variantIndex, const TuningVariant& variant, const BotOptions& o, const BotResult& r) {
    SweepRow row;
    row.variantIndex = variantIndex;
    row.variant = variant.name;
    row.seed = o.seed;
    row.player = o.playerKind;
    row.strategy = StrategyName(o.strategy);
    row.hours = o.hours;
    row.tapsPerSecond = o.tapsPerSecond;
    // A session length of 0 means the game stays open, so the number of sessions says nothing and
    // is stored as 0.
    row.sessionsPerDay = o.sessionSeconds > 0 ? o.sessionsPerDay : 0;
    row.sessionMinutes = o.sessionSeconds / 60;
    row.adsWatched = r.adsWatched;
    // An empty error marks a good run. The prefix keeps a failed start from looking like one, even
    // if the bot gave no reason.
    row.error = r.started ? r.error : "cannot start: " + r.error;
    row.money = r.moneyBySource;
    // Spending is stored like one more source, so the CSV columns and the report's money table
    // pick it up without a case of their own.
    row.money["spent"] = r.purchases;
    for (const BotMilestone& m : r.milestones)
        if (Kept(m.name)) row.milestones.emplace(m.name, m.time);  // the first time only
    return row;
}

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes inside
// it: a"b,c is written as "a""b,c". Cells undoes this.
std::string Cell(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// 17 significant digits are enough for a double to come back from text as the same value, so a
// report made from a file matches one made from the rows in memory.
std::string Exact(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// One CSV record; false when a quote is left open.
bool Cells(const std::string& line, std::vector<std::string>& out) {
    // Starts with one empty cell, because a record has one more cell than it has separators. It
    // also clears what the caller's list held from the line before.
    out.assign(1, {});
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one; the ++i steps over the second, which
            // would otherwise close the cell. This test has to come before the one for a single
            // quote.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') out.back() += line[++i];
            else if (c == '"') quoted = false;
            else out.back() += c;
        } else if (c == '"') quoted = true;
        else if (c == ',') out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return !quoted;
}

// Fixes the order of the first ten columns. WriteSweepCsv writes its values in this order and
// ReadSweepCsv reads them by position, so a change here needs the same change in both.
const char* const kFixedColumns[] = {"variant_index",    "variant",         "seed",       "player", "strategy", "hours", "taps_per_second",
                                     "sessions_per_day", "session_minutes", "ads_watched"};

// Borrows its rows by pointer: the list given to ByVariant must outlive it and must not grow or
// move meanwhile.
struct VariantRows {
    std::string name;
    std::vector<const SweepRow*> rows;
};

// Groups by index, not by name, so two variants with the same name stay apart. The map puts them
// in index order, whatever order the rows came in.
std::vector<VariantRows> ByVariant(const std::vector<SweepRow>& rows) {
    std::map<int, VariantRows> by;
    for (const SweepRow& r : rows) {
        VariantRows& v = by[r.variantIndex];
        v.name = r.variant;
        v.rows.push_back(&r);
    }
    std::vector<VariantRows> out;
    for (auto& [index, v] : by) out.push_back(std::move(v));
    return out;
}

// Formats in a stream of its own, so the fixed notation doesn't leak into the caller's.
std::string Money(double v) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(0) << v;
    return s.str();
}

}  // namespace

bool ParseShard(const std::string& text, int& shard, int& shards) {
    int k = 0, n = 0;
    char slash = 0, extra = 0;
    // Exactly three conversions must succeed: the fourth catches anything left over, so "2/4"
    // passes and "2/4x" fails. Shards count from 1, which refuses "0/4" and "5/4". The outputs are
    // set only on success.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &k, &slash, &n, &extra) != 3 || slash != '/' || k < 1 || n < 1 || k > n) return false;
    shard = k;
    shards = n;
    return true;
}

// Prepares the variants' assets, runs this shard's jobs and returns their rows in job order,
// whichever thread finished first. One failed job makes the whole result nothing, but the other
// jobs still run to their end.
std::optional<std::vector<SweepRow>> RunSweep(const SweepOptions& o, std::string* error) {
    // Without variants the sweep has a single one with no changes, which plays the base assets.
    const std::vector<TuningVariant> variants = o.variants.empty() ? std::vector<TuningVariant>{{"shipped", {}}} : o.variants;
    const int total = static_cast<int>(variants.size()) * o.players;
    std::vector<int> mine;  // job j: variant j / players, seed j % players + 1
    // Deals the jobs out in turn, so each shard gets a share of the variants. Two variants of
    // three players in two shards give 0, 2, 4 and 1, 3, 5; job 4 is the second variant with seed
    // 2. The shard count must be at least 1, or j would never advance.
    for (int j = o.shard - 1; j < total; j += o.shards) mine.push_back(j);

    // Every variant is made, even those of other shards: a mistake fails every slice alike.
    const std::filesystem::path work = o.workDirectory.empty()
        ? std::filesystem::temp_directory_path() / ("spiralmill-sweep-" + std::to_string(::getpid()))
        : std::filesystem::path(o.workDirectory);
    std::vector<VariantAssets> assets(variants.size());
    // Unchanged variants keep the base folder; those with changes get their own path in the loop
    // below.
    std::vector<std::string> directories(variants.size(), o.base.assetsDirectory);
    for (std::size_t v = 0; v < variants.size(); ++v) {
        if (variants[v].changes.empty()) continue;  // the shipped tuning as it stands
        std::optional<VariantAssets> made =
            VariantAssets::Make(o.base.assetsDirectory, variants[v], (work / ("variant-" + std::to_string(v + 1))).string(), error);
        // Leaves before any thread starts, with the error that Make was given to fill in.
        if (!made) return std::nullopt;
        directories[v] = made->Directory();
        // Keeps the made assets alive until the function returns, after the last run has ended.
        assets[v] = std::move(*made);
    }

    // Sized in full before the threads start: each job writes only its own slot, so the rows need
    // no lock and the vector never moves under a worker.
    std::vector<SweepRow> rows(mine.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    std::mutex failing;
    std::string failure;
    // The body of every worker, this thread included. It captures the locals by reference, so the
    // threads must be joined before the function returns.
    auto work_on = [&] {
        // The atomic step hands each index to one worker, so a thread with short runs simply takes
        // more of them.
        for (std::size_t i; (i = next++) < mine.size();) {
            const int variant = mine[i] / o.players;
            // Seeds run from 1 to the number of players in each variant, so variants are compared
            // over the same drawn players, not over different luck.
            const auto seed = static_cast<std::uint32_t>(mine[i] % o.players + 1);
            // A copy for each job, since DrawPlayer writes the habits into it and the base is
            // shared by the threads.
            BotOptions b = o.base;
            // Runs go on side by side, and with the base's path they would all be given the same
            // store.
            b.storePath.reset();
            b.onProgress = nullptr;
            b.samplesMemory = false;  // a sweep's rows keep no memory columns
            b.assetsDirectory = directories[static_cast<std::size_t>(variant)];
            std::string drawError;
            if (!DrawPlayer(o.population, seed, o.kind, b, &drawError)) {
                const std::lock_guard lock(failing);
                // A draw error replaces an earlier failure, while a run's error below is noted
                // only if there is none yet.
                failure = drawError;
                continue;
            }
            // The row's variant number counts from 1, while the lists here are indexed from 0.
            rows[i] = RowOf(variant + 1, variants[static_cast<std::size_t>(variant)], b, RunBot(b));
            if (!rows[i].error.empty()) {
                const std::lock_guard lock(failing);
                if (failure.empty()) failure = "variant \"" + rows[i].variant + "\": " + rows[i].error;
            }
            // Called from the worker threads without a lock, so the callback must stand being
            // called from several at once. The counts are unique but may arrive out of order.
            if (o.onProgress) o.onProgress(++done, static_cast<int>(mine.size()));
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: four jobs mean three new threads, and one
    // job or fewer means none.
    for (int t = 1; t < std::max(1, o.jobs); ++t) threads.emplace_back(work_on);
    work_on();
    for (std::thread& t : threads) t.join();
    // Needs no lock, as the workers have been joined.
    if (!failure.empty()) {
        if (error) *error = failure;
        return std::nullopt;
    }
    return rows;
}

// Goes over the rows twice: first to find which sources and milestones occur at all, then to write
// them. Rows that lack some of them still get a cell for each column.
bool WriteSweepCsv(const std::vector<SweepRow>& rows, const std::string& path, std::string* error) {
    std::set<std::string> sources;
    std::vector<std::string> milestones;
    for (const SweepRow& r : rows) {
        for (const auto& [s, v] : r.money) sources.insert(s);
        for (const auto& [m, t] : r.milestones)
            if (std::find(milestones.begin(), milestones.end(), m) == milestones.end()) milestones.push_back(m);
    }
    // Puts the columns in the order of play; they were gathered in the order the rows brought them
    // up, which depends on the players.
    std::sort(milestones.begin(), milestones.end(), MilestoneBefore);
    std::ofstream f(path);
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    std::string header;
    for (const char* c : kFixedColumns) header += std::string(header.empty() ? "" : ",") + c;
    for (const std::string& s : sources) header += "," + Cell("money " + s);
    for (const std::string& m : milestones) header += "," + Cell("at " + m);
    f << header << '\n';
    for (const SweepRow& r : rows) {
        f << r.variantIndex << ',' << Cell(r.variant) << ',' << r.seed << ',' << Cell(r.player) << ',' << r.strategy << ','
          << Exact(r.hours) << ',' << Exact(r.tapsPerSecond) << ',' << r.sessionsPerDay << ',' << Exact(r.sessionMinutes) << ','
          << r.adsWatched;
        // A source that a run lacks earned 0, but a milestone it lacks has no time, so that cell
        // stays empty: a 0 would read as reached at the start.
        for (const std::string& s : sources) f << ',' << (r.money.count(s) ? Exact(r.money.at(s)) : "0");
        for (const std::string& m : milestones) f << ',' << (r.milestones.count(m) ? Exact(r.milestones.at(m)) : "");
        f << '\n';
    }
    return static_cast<bool>(f);
}

// Adds to the rows it is given, so several slices can be read into one list by calling it once for
// each file. On an error, the rows read before it stay in the list.
bool ReadSweepCsv(const std::string& path, std::vector<SweepRow>& rows, std::string* error) {
    std::ifstream f(path);
    auto fail = [&](int line, const std::string& what) {
        if (error) *error = path + (line ? ":" + std::to_string(line) : "") + ": " + what;
        return false;
    };
    if (!f) return fail(0, "cannot be read");
    std::string line;
    std::vector<std::string> header, cells;
    // The first ten names must match exactly, because the cells under them are read by position;
    // the columns after them are told apart by name.
    if (!std::getline(f, line) || !Cells(line, header) || header.size() < std::size(kFixedColumns) ||
        !std::equal(std::begin(kFixedColumns), std::end(kFixedColumns), header.begin()))
        return fail(1, "not a sweep table (its header should begin variant_index,variant,seed,...)");
    // The header is the first line of the file, so the data starts at 2. Blank lines are skipped
    // but still counted, which keeps the number in a message right.
    for (int number = 2; std::getline(f, line); ++number) {
        if (line.empty()) continue;
        if (!Cells(line, cells) || cells.size() != header.size())
            return fail(number, "expected " + std::to_string(header.size()) + " cells");
        SweepRow r;
        // stoi, stoul and stod throw when a cell does not start with a number or the number is out
        // of range; the catch turns both into a message with the line.
        try {
            r.variantIndex = std::stoi(cells[0]);
            r.variant = cells[1];
            r.seed = static_cast<std::uint32_t>(std::stoul(cells[2]));
            r.player = cells[3];
            r.strategy = cells[4];
            r.hours = std::stod(cells[5]);
            r.tapsPerSecond = std::stod(cells[6]);
            r.sessionsPerDay = std::stoi(cells[7]);
            r.sessionMinutes = std::stod(cells[8]);
            r.adsWatched = std::stoi(cells[9]);
            // The prefixes that WriteSweepCsv put before the names are cut off again, 6 letters
            // for "money " and 3 for "at ". Columns with another prefix are ignored, and an empty
            // time leaves the milestone out of the row.
            for (std::size_t c = std::size(kFixedColumns); c < header.size(); ++c) {
                if (header[c].rfind("money ", 0) == 0) r.money[header[c].substr(6)] = std::stod(cells[c]);
                else if (header[c].rfind("at ", 0) == 0 && !cells[c].empty()) r.milestones[header[c].substr(3)] = std::stod(cells[c]);
            }
        } catch (const std::exception&) {
            return fail(number, "a cell is not a number where one belongs");
        }
        // Looks through the rows of earlier files too, so the same run can't be counted twice when
        // slices are joined.
        for (const SweepRow& seen : rows)
            if (seen.variantIndex == r.variantIndex && seen.seed == r.seed)
                return fail(
                    number,
                    "variant " + std::to_string(r.variantIndex) + ", seed " + std::to_string(r.seed) + " is already in another slice");
        rows.push_back(std::move(r));
    }
    return true;
}

// Gathers the names and the longest run first, then prints three blocks: the variants with their
// numbers, the times to milestones, and the money.
void PrintSweepReport(std::ostream& out, const std::vector<SweepRow>& rows) {
    const std::vector<VariantRows> variants = ByVariant(rows);
    std::map<std::string, int> kinds;
    std::set<std::string> races;
    std::set<std::string> sources;
    double hours = 0;
    for (const SweepRow& r : rows) {
        // Counts runs, not different players: a seed played under two variants counts twice, so
        // the numbers add up to the runs printed before them.
        ++kinds[r.player];
        hours = std::max(hours, r.hours);
        for (const auto& [m, t] : r.milestones)
            if (m.rfind("race ", 0) == 0) races.insert(m);
        for (const auto& [s, v] : r.money) sources.insert(s);
    }
    out << "spiralmill sweep: " << variants.size() << " variant" << (variants.size() == 1 ? "" : "s") << ", " << rows.size() << " runs of "
        << ClockText(hours * 3600) << " (players:";
    for (const auto& [kind, n] : kinds) out << " " << kind << " " << n;
    out << ")\n\n";
    // The number is the place in this list, and the tables below use the same one. It differs from
    // the row's variant index when a variant has no rows: with only 1 and 3 present, 3 is shown as
    // 2.
    for (std::size_t v = 0; v < variants.size(); ++v)
        out << "  " << std::setw(2) << v + 1 << "  " << variants[v].name << "  (" << variants[v].rows.size() << " players)\n";

    // These rows are printed even if no run got there; races are added as they occur in the rows.
    std::vector<std::string> compared{"add-coin level 10", "add-coin level 20", "add-coin level 30", "merge 1"};
    std::vector<std::string> raceNames(races.begin(), races.end());
    std::sort(raceNames.begin(), raceNames.end(), MilestoneBefore);
    compared.insert(compared.end(), raceNames.begin(), raceNames.end());
    out << "\ntime to milestone     variant  reached         p10     median        p90\n";
    out << "--------------------  -------  ------------  ---------  ---------  ---------\n";
    for (const std::string& m : compared) {
        for (std::size_t v = 0; v < variants.size(); ++v) {
            std::vector<double> times;
            // Runs that never got there are left out of the times, so a variant can show an early
            // median simply because few reached it. The reached column tells: 45 of 50 prints as
            // 45/50 and 90%.
            for (const SweepRow* r : variants[v].rows)
                if (r->milestones.count(m)) times.push_back(r->milestones.at(m));
            const std::size_t n = variants[v].rows.size();
            char reached[32];
            std::snprintf(reached, sizeof reached, "%zu/%zu %3.0f%%", times.size(), n, n ? 100.0 * times.size() / n : 0);
            out << std::left << std::setw(20) << (v == 0 ? (m == "merge 1" ? std::string("first merge") : m) : std::string()) << "  "
                << std::right << std::setw(7) << v + 1 << "  " << std::left << std::setw(12) << reached << std::right;
            if (times.empty()) out << "          -          -          -\n";
            else
                out << "  " << std::setw(9) << ClockText(Percentile(times, 0.1)) << "  " << std::setw(9)
                    << ClockText(Percentile(times, 0.5)) << "  " << std::setw(9) << ClockText(Percentile(times, 0.9)) << "\n";
        }
    }
    out << "\nmoney by source       variant         mean         p10      median         p90\n";
    out << "--------------------  -------  -----------  ----------  ----------  ----------\n";
    // Prints one block of the table, a line per variant with the label on the first. The value
    // function picks the number from a row, which lets money and ads share the layout.
    auto spread = [&](const std::string& label, auto value) {
        for (std::size_t v = 0; v < variants.size(); ++v) {
            std::vector<double> values;
            double sum = 0;
            for (const SweepRow* r : variants[v].rows) {
                values.push_back(value(*r));
                sum += values.back();
            }
            out << std::left << std::setw(20) << (v == 0 ? label : std::string()) << "  " << std::right << std::setw(7) << v + 1 << "  "
                << std::setw(11) << Money(values.empty() ? 0 : sum / static_cast<double>(values.size())) << "  " << std::setw(10)
                << Money(Percentile(values, 0.1)) << "  " << std::setw(10) << Money(Percentile(values, 0.5)) << "  " << std::setw(10)
                << Money(Percentile(values, 0.9)) << "\n";
        }
    };
    // A run without the source counts as 0 and stays in the mean and the percentiles, unlike a
    // milestone that was not reached.
    for (const std::string& s : sources) spread(s, [&](const SweepRow& r) { return r.money.count(s) ? r.money.at(s) : 0.0; });
    spread("ads watched", [](const SweepRow& r) { return static_cast<double>(r.adsWatched); });
}

// Rebuilds each run's level over time from its milestone times, then draws the median and the band
// of each variant at evenly spaced moments.
bool WriteSweepPlot(const std::vector<SweepRow>& rows, const std::string& path, std::string* error) {
    static const std::uint32_t palette[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd, 0xff7f0e,
                                            0x8c564b, 0xe377c2, 0x17becf, 0x7f7f7f, 0xbcbd22};
    const std::vector<VariantRows> variants = ByVariant(rows);
    double hours = 0;
    for (const SweepRow& r : rows) hours = std::max(hours, r.hours);
    PlotSpec chart;
    chart.title = "add-coin level over game time: median, p10 to p90 band (" + std::to_string(rows.size()) + " runs)";
    chart.leftLabel = "add-coin level";
    const int steps = 240;
    // 241 points, both ends included, in minutes: a run of 24 hours gets one every 6 minutes.
    for (int i = 0; i <= steps; ++i) chart.times.push_back(hours * 60 * i / steps);
    for (std::size_t v = 0; v < variants.size(); ++v) {
        // The colours start again after the tenth variant; the number in the label still tells
        // them apart.
        PlotSeries s{std::to_string(v + 1) + "  " + variants[v].name, palette[v % std::size(palette)], {}, false, {}, {}};
        // A label over 48 characters becomes its first 45 and three dots, so it ends at 48 again.
        if (s.label.size() > 48) s.label = s.label.substr(0, 45) + "...";
        for (double minute : chart.times) {
            std::vector<double> levels;
            for (const SweepRow* r : variants[v].rows) {
                // The level at a moment is the highest one reached by then. Milestones are in
                // seconds and the chart in minutes, hence the 60: with level 5 at 100 s and level
                // 6 at 130 s, minute 2 shows 5. Runs without a level yet count as 0, so the band
                // covers every run of the variant.
                int level = 0;
                for (const auto& [m, t] : r->milestones)
                    if (m.rfind("add-coin level ", 0) == 0 && t <= minute * 60) level = std::max(level, NumberIn(m));
                levels.push_back(level);
            }
            s.values.push_back(Percentile(levels, 0.5));
            s.low.push_back(Percentile(levels, 0.1));
            s.high.push_back(Percentile(levels, 0.9));
        }
        chart.series.push_back(std::move(s));
    }
    return WritePlot(chart, path, error);
}
