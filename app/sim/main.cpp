// app/sim/main.cpp
// The headless front end: the real game without a window, run for a number of frames, or driven
// step by step over JSON lines.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/sim/Bot.h"
#include "app/sim/Driver.h"
#include "app/sim/Population.h"
#include "app/sim/Report.h"
#include "app/sim/Soak.h"
#include "app/sim/Sweep.h"
#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/text/Locale.h"
#include "engine/text/NumberFormat.h"

namespace {
// Hands the game the same dt on each tick, however long the frame really took: 600 frames of 1/60
// s are 10 s, run as fast as the machine allows. With 0 frames the game is started and reported on
// without a tick.
int RunFrames(GameOptions options, int frames, double dt) {
    Game game(options);
    std::string error;
    if (!game.Start(&error)) {
        std::fprintf(stderr, "spiralmill-sim: cannot start: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < frames; ++i) game.Tick(dt);
    Context& ctx = game.context();
    std::printf("ran %d frames, %.2f s of game time, %zu scene objects, store: %s\n", frames, ctx.time.gameTime, ctx.scene().ObjectCount(),
                ctx.prefs().Describe().c_str());
    return 0;
}

// done and total are game seconds, wallSeconds real ones. At 1800 of 7200 after 2 s, 7.5 of the 30
// cells are cut to 7, the speed is 900x and the remaining 5400 s give an ETA of 6 s. total must be
// above zero, which the check on --hours ensures.
void ProgressBar(double done, double total, double wallSeconds) {
    const int width = 30;
    // Capped at 1 because a run may report slightly more than its total; a filled count above
    // width would make the length of the dotted part negative.
    const int filled = static_cast<int>(width * std::min(1.0, done / total));
    const double speed = wallSeconds > 0 ? done / wallSeconds : 0;
    const double eta = speed > 0 ? (total - done) / speed : 0;
    std::fprintf(stderr, "\r[%s%s] %s / %s  %6.0fx  ETA %4.0f s ", std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), ClockText(done).c_str(), ClockText(total).c_str(), speed, eta);
}

// Who plays: the fixed bot of the flags, or players drawn from a population, each seed its own,
// with the habits the flags name explicitly laid over what was drawn.
struct PlayerChoice {
    // Not owned: the population has to outlive the runs that draw from it. main keeps it in the
    // same block that calls RunPlay.
    const Population* population = nullptr;  // none: the flags' bot
    std::string kind;
    std::function<void(BotOptions&)> overrides;

    // The order matters: the seed is set even for the fixed bot, the draw then writes the player's
    // habits, and the overrides come last so that explicit flags win over the draw. False means
    // the draw failed, with the reason in error.
    bool Apply(BotOptions& o, std::uint32_t seed, std::string* error) const {
        o.seed = seed;
        if (!population) return true;
        if (!DrawPlayer(*population, seed, kind, o, error)) return false;
        if (overrides) overrides(o);
        return true;
    }
};

// Plays one game with a live progress bar and a full report, or many games on threads with a
// report of their spread. Returns 2 when the player cannot be drawn, 1 when a single game does not
// start or fails its soak verdict, and 0 otherwise.
int RunPlay(BotOptions bot, const PlayerChoice& players, int runs, int jobs, const std::string& csv, const std::string& plot, bool soak) {
    std::string drawError;
    // Serves both paths: a single run plays the player drawn here, while for many runs this checks
    // the kind once, before threads that have nowhere to report a failed draw.
    if (!players.Apply(bot, bot.seed, &drawError)) {
        std::fprintf(stderr, "spiralmill-sim: %s\n", drawError.c_str());
        return 2;
    }
    if (runs <= 1) {
        const auto start = std::chrono::steady_clock::now();
        // The callback holds references to bot and start, both locals that live until RunBot has
        // returned.
        bot.onProgress = [&](double t) {
            ProgressBar(t, bot.hours * 3600, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        };
        BotResult r = RunBot(bot);
        std::fprintf(stderr, "\n");
        PrintReport(std::cout, bot, r);
        std::string error;
        if (!csv.empty() && !WriteCsv(r, csv, &error)) std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
        if (!plot.empty() && !WriteRunPlot(bot, r, plot, &error)) std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
        if (soak) {
            const SoakVerdict verdict = JudgeSoak(r);
            PrintSoakSummary(std::cout, r, verdict);
            return verdict.Passed() ? 0 : 1;
        }
        return r.started ? 0 : 1;
    }
    // Independent players, seeds 1..N, each a whole game of its own on one of `jobs` threads.
    std::vector<BotResult> results(static_cast<std::size_t>(runs));
    // next hands out the runs and finished counts completed ones; the workers share no other
    // changing state, so no lock is needed.
    std::atomic<int> next{0}, finished{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j)
        threads.emplace_back([&] {
            // The atomic increment gives each index to one thread. With 3 runs on 2 threads the
            // indexes 0, 1 and 2 are played, and drawing 3 and 4 ends the two threads. A thread
            // that gets a short game simply takes the next one.
            for (int i; (i = next++) < runs;) {
                BotOptions o = bot;
                // The seed follows from the index, not from the thread, so the results are in seed
                // order and player 5 is the same whatever --jobs says.
                players.Apply(o, static_cast<std::uint32_t>(i + 1), nullptr);  // the kind was checked above
                // Without this the players would share the one store file given by --store, and
                // parallel games would mix their saved progress.
                o.storePath.reset();
                o.samplesMemory = false;  // the spread of many players reports no memory
                // The vector was sized before the threads started, so writing to separate elements
                // neither moves it nor races.
                results[static_cast<std::size_t>(i)] = RunBot(o);
                // Counted after the result is stored, since the waiting loop below takes the count
                // as the sign that the games are over.
                ++finished;
            }
        });
    while (finished < runs) {
        // Polls five times a second, so the main thread costs little while the workers play; the
        // printing stays on this one thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\r%d / %d players done, %.0f s", finished.load(), runs, wall);
    }
    // Joined before the results are read and before the locals the workers refer to go out of
    // scope.
    for (auto& t : threads) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\n");
    // The rate adds up the game time of all players: 100 players of 2 hours in 60 s of wall time
    // are 720000 / 60 = 12000 game seconds per second.
    std::cout << "spiralmill bot: " << runs << " players of " << ClockText(bot.hours * 3600) << ", "
              << (players.population ? "drawn from " + players.population->file : "strategy " + std::string(StrategyName(bot.strategy)))
              << ", " << jobs << " threads, " << static_cast<long>(runs * bot.hours * 3600 / wall) << " game seconds per wall second\n";
    PrintSpread(std::cout, results);
    return 0;
}

// Takes the options by value because it installs its own progress callback. Returns 2 when the
// sweep gives no rows, 1 when the table or chart cannot be written, and 0 otherwise; the report is
// printed before the files are written, so a bad path does not lose it.
int RunSweepCommand(SweepOptions sweep, const std::string& csv, const std::string& plot) {
    const auto start = std::chrono::steady_clock::now();
    std::mutex progress;
    sweep.onProgress = [&](int done, int total) {
        // Keeps the progress lines whole should runs on several threads finish at the same moment.
        const std::lock_guard lock(progress);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\r%d / %d runs done, %.0f s", done, total, wall);
    };
    std::string error;
    const std::optional<std::vector<SweepRow>> rows = RunSweep(sweep, &error);
    std::fprintf(stderr, "\n");
    if (!rows) {
        std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
        return 2;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintSweepReport(std::cout, *rows);
    std::cout << "\n" << rows->size() << " runs";
    if (sweep.shards > 1) std::cout << " (slice " << sweep.shard << "/" << sweep.shards << ")";
    std::cout << " on " << sweep.jobs << " threads in " << std::fixed << std::setprecision(1) << wall << " s of wall time\n";
    int status = 0;
    // The comma expression prints the error and yields 1 as the status, so a failed table does not
    // stop the chart from being tried.
    if (!csv.empty() && !WriteSweepCsv(*rows, csv, &error)) status = (std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str()), 1);
    if (!plot.empty() && !WriteSweepPlot(*rows, plot, &error)) status = (std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str()), 1);
    return status;
}

// Gathers the rows of all slices before reporting, because medians and bands cannot be joined from
// finished reports. One unreadable slice ends the merge with 2 and no report, rather than giving a
// comparison with players left out.
int RunSweepMerge(const std::vector<std::string>& slices, const std::string& csv, const std::string& plot) {
    std::vector<SweepRow> rows;
    std::string error;
    for (const std::string& slice : slices)
        if (!ReadSweepCsv(slice, rows, &error)) {
            std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
            return 2;
        }
    // Brings back the order of an undivided sweep whatever order the files were named in: variant
    // and seed pairs 0/2, 1/1 from one slice and 0/1, 1/2 from another become 0/1, 0/2, 1/1, 1/2.
    std::stable_sort(rows.begin(), rows.end(), [](const SweepRow& a, const SweepRow& b) {
        return a.variantIndex != b.variantIndex ? a.variantIndex < b.variantIndex : a.seed < b.seed;
    });
    PrintSweepReport(std::cout, rows);
    int status = 0;
    if (!csv.empty() && !WriteSweepCsv(rows, csv, &error)) status = (std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str()), 1);
    if (!plot.empty() && !WriteSweepPlot(rows, plot, &error)) status = (std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str()), 1);
    return status;
}

// Answers each non-blank line with one reply line, until the driver says it is done or stdin ends.
// Blank lines, also those holding just a carriage return, get no reply, so a caller must not wait
// for one.
int RunDriver(DriverOptions options) {
    Driver driver(std::move(options));
    std::string line;
    while (!driver.Done() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Flushed at once: stdout to a pipe is buffered, and a caller waiting for this reply
        // before sending its next command would otherwise hang.
        std::cout << driver.HandleLine(line) << '\n' << std::flush;
    }
    return 0;
}
}  // namespace

// Declares all options bound to local variables, parses once, then runs the chosen sub-command;
// with none it runs plain frames. The variables hold their defaults until the parse, so whatever
// depends on them has to come after it. Values refused here return 2.
int main(int argc, char** argv) {
    CLI::App app{"spiralmill-sim: the real game without a window"};
    app.require_subcommand(0, 1);
    app.fallthrough();  // the shared options may come after the sub-command too
    GameOptions options;
    int frames = 600;
    double dt = 1.0 / 60.0;
    std::string store;
    bool memory = false;
    std::string assets;
    app.add_option("--frames", frames, "frames to run (without a sub-command)")->check(CLI::NonNegativeNumber);
    app.add_option("--dt", dt, "seconds per frame")->check(CLI::PositiveNumber);
    app.add_option("--store", store, "preference store file (SQLite)");
    app.add_flag("--memory", memory, "keep preferences in memory only");
    app.add_option("--seed", options.seed, "random seed");
    app.add_option("--assets", assets, "assets folder");

    CLI::App* drive = app.add_subcommand("drive", "one JSON command per line on stdin, one JSON reply per line on stdout");
    std::string adsMode = "manual";
    std::string locale;
    drive->add_option("--ads", adsMode, "auto or manual (the network acts only when told)")->check(CLI::IsMember({"auto", "manual"}));
    drive->add_option("--locale", locale, "locale name for number texts, e.g. de_DE");
    CLI::App* play = app.add_subcommand("play", "a bot plays the real game for hours of game time and reports");
    BotOptions bot;
    std::string strategy = "cheapest";
    std::vector<std::string> ads{"always"};
    int runs = 1, jobs = 1;
    std::string csv, plot;
    play->add_option("--hours", bot.hours, "game hours to play")->check(CLI::PositiveNumber);
    play->add_option("--strategy", strategy, "cheapest, coins-first or income-first")
        ->check(CLI::IsMember({"cheapest", "coins-first", "income-first"}));
    // One or two values, so that both "--ads never" and "--ads rate 0.3" parse. The words are
    // checked after parsing, since the second value is a number and a fixed list of words would
    // refuse it.
    play->add_option("--ads", ads, "always, never, or rate P (take an offer with chance P)")->expected(1, 2);
    play->add_option("--taps", bot.tapsPerSecond, "taps per second")->check(CLI::NonNegativeNumber);
    play->add_option("--runs", runs, "independent players (seeds 1..N)")->check(CLI::PositiveNumber);
    play->add_option("--jobs", jobs, "threads for --runs")->check(CLI::PositiveNumber);
    play->add_option("--csv", csv, "one row per simulated minute");
    play->add_option("--plot", plot, "PNG chart of money and income over time");
    std::string offline = "on";
    play->add_option("--offline", offline, "on or off: the player's setting of earnings while away (on by default)")
        ->check(CLI::IsMember({"on", "off"}));
    bool stayOpen = false;
    play->add_flag("--stay-open", stayOpen, "one session: the game stays open across midnight instead of closing and reopening each day");
    std::string playerKind, populationFile;
    play->add_option("--player", playerKind, "draw every player of this kind from the population (\"bot\": the fixed bot of the flags)");
    play->add_option("--population", populationFile, "population file (default: Players.json in the assets)");
    bool soak = false;
    // Excluding --runs leaves runs at its default of 1, so a soak takes the single-game path of
    // RunPlay, the one that judges it.
    play->add_flag("--soak", soak,
                   "judge the run: books balanced at every sample, memory and objects flat after warm-up (plays everything shown)")
        ->excludes("--runs");
    play->add_flag("--presented", bot.presented,
                   "also play what only a viewer would notice (floating texts, pulses, flying icons, particles): same results, slower");

    CLI::App* sweepCommand = app.add_subcommand("sweep", "tuning variants x players of a population, side by side");
    // None or one, because sweep works by itself and "sweep merge" replaces the run.
    sweepCommand->require_subcommand(0, 1);
    SweepOptions sweep;
    sweep.base.hours = 2;
    std::vector<std::string> sets, variantFiles;
    std::string sweepCsv, sweepPlot, shard = "1/1", sweepKind, sweepPopulation;
    sweepCommand->add_option("--set", sets, "KEY=V1,V2,...: a tuning field's values (several keys make a grid; *F scales)");
    sweepCommand->add_option("--variant", variantFiles, "a variant file: JSON of the tuning fields it changes")->check(CLI::ExistingFile);
    sweepCommand->add_option("--hours", sweep.base.hours, "game hours each player plays")->check(CLI::PositiveNumber);
    sweepCommand->add_option("--players", sweep.players, "players per variant (seeds 1..N)")->check(CLI::PositiveNumber);
    sweepCommand->add_option("--player", sweepKind, "only this kind of player from the population");
    sweepCommand->add_option("--population", sweepPopulation, "population file (default: Players.json in the assets)");
    sweepCommand->add_option("--jobs", sweep.jobs, "threads")->check(CLI::PositiveNumber);
    sweepCommand->add_option("--shard", shard, "K/N: run the K-th of N slices (merge their CSVs with `sweep merge`)");
    sweepCommand->add_option("--csv", sweepCsv, "one row per variant and player");
    sweepCommand->add_option("--plot", sweepPlot, "chart of add-coin level over time per variant (PNG, or SVG for .svg)");
    sweepCommand->add_flag(
        "--presented", sweep.base.presented,
        "also play what only a viewer would notice (floating texts, pulses, flying icons, particles): same results, slower");
    CLI::App* merge = sweepCommand->add_subcommand("merge", "join the CSVs of a sweep's slices into one report");
    std::vector<std::string> slices;
    std::string mergeCsv, mergePlot;
    merge->add_option("slices", slices, "the slices' CSV files")->required()->check(CLI::ExistingFile);
    merge->add_option("--csv", mergeCsv, "the joined table");
    merge->add_option("--plot", mergePlot, "the chart of the joined table");
    // Returns from main by itself for --help and for arguments that do not parse.
    CLI11_PARSE(app, argc, argv);

    // Prints its own error, so callers just return 2. It reads assets by reference, which by now
    // holds the parsed --assets, to find the default file.
    auto loadPopulation = [&](const std::string& file, std::optional<Population>& out) {
        std::string error;
        out = LoadPopulation(file.empty() ? PopulationPathIn(assets) : file, &error);
        if (!out) std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
        return out.has_value();
    };
    // Tested before sweep: "sweep merge" marks both sub-commands as given, and the other order
    // would start a new sweep.
    if (*merge) return RunSweepMerge(slices, mergeCsv, mergePlot);
    if (*sweepCommand) {
        std::optional<Population> population;
        if (!loadPopulation(sweepPopulation, population)) return 2;
        std::string error;
        std::optional<std::vector<TuningVariant>> grid = VariantGrid(sets, &error);
        if (!grid) {
            std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
            return 2;
        }
        // Without --set the grid is still one nameless variant with no changes. It is left out
        // here, so the list then holds just the variant files.
        if (!sets.empty()) sweep.variants = std::move(*grid);
        for (const std::string& file : variantFiles) {
            std::optional<TuningVariant> v = LoadVariantFile(file, &error);
            if (!v) {
                std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
                return 2;
            }
            sweep.variants.push_back(std::move(*v));
        }
        if (!ParseShard(shard, sweep.shard, sweep.shards)) {
            std::fprintf(stderr, "spiralmill-sim: --shard takes K/N with 1 <= K <= N\n");
            return 2;
        }
        sweep.base.dt = dt;
        sweep.base.assetsDirectory = assets;
        sweep.population = std::move(*population);
        sweep.kind = sweepKind;
        // Checked before any game is played. The population has already been moved, so the lookup
        // must use sweep.population.
        if (!sweep.kind.empty() && !sweep.population.Find(sweep.kind)) {
            BotOptions probe;
            // Called for its error text alone; the probe player is thrown away.
            DrawPlayer(sweep.population, 1, sweep.kind, probe, &error);
            std::fprintf(stderr, "spiralmill-sim: %s\n", error.c_str());
            return 2;
        }
        return RunSweepCommand(std::move(sweep), sweepCsv, sweepPlot);
    }

    options.assetsDirectory = assets;
    // --memory wins when both flags are given; the path then stays unset, as it does with neither.
    if (!memory && !store.empty()) options.storePath = store;
    if (*drive) {
        DriverOptions d;
        d.game = options;
        d.dt = dt;
        // Set on the driver's own copy of the options, so the plain frame run keeps its default
        // for ads.
        d.game.ads = adsMode == "auto" ? GameOptions::Ads::Auto : GameOptions::Ads::Manual;
        if (!locale.empty()) d.game.locale = locale;
        return RunDriver(std::move(d));
    }
    if (*play) {
        bot.dt = dt;
        bot.seed = options.seed;
        bot.storePath = options.storePath;
        bot.assetsDirectory = assets;
        bot.restartDaily = !stayOpen;
        bot.offlineEarnings = offline == "on";
        // The parser admits three words, so the last branch can only mean "cheapest".
        bot.strategy = strategy == "coins-first" ? BotOptions::Strategy::CoinsFirst
            : strategy == "income-first"         ? BotOptions::Strategy::IncomeFirst
                                                 : BotOptions::Strategy::Cheapest;
        if (ads[0] == "never") bot.ads = BotOptions::Ads::Never;
        else if (ads[0] == "rate") {
            bot.ads = BotOptions::Ads::Rate;
            // "rate" alone means a chance of 0.5 and "rate 0.3" means 0.3. Text that is not a
            // number gives no value and is refused like 1.2, which is out of range.
            const auto rate = ads.size() > 1 ? ParseInvariantFloat(ads[1]) : std::optional<float>(0.5f);
            if (!rate || *rate < 0 || *rate > 1) {
                std::fprintf(stderr, "spiralmill-sim: --ads rate takes a number from 0 to 1\n");
                return 2;
            }
            bot.adRate = *rate;
        } else if (ads[0] != "always") {
            std::fprintf(stderr, "spiralmill-sim: --ads is always, never or rate P\n");
            return 2;
        }
        // `play` alone is the fixed bot of the flags; with --runs or --player the players come from
        // the population, and the habit flags given explicitly hold for all of them.
        PlayerChoice players;
        // Declared outside the if below, since players keeps a pointer to it until RunPlay
        // returns.
        std::optional<Population> population;
        if (runs > 1 || !playerKind.empty()) {
            if (!loadPopulation(populationFile, population)) return 2;
            players.population = &*population;
            players.kind = playerKind;
            // A copy of the flags as given: RunPlay later writes drawn habits into its own bot,
            // and the overrides must not pick those up. The lambda holds it by value and only
            // reads it, so the worker threads can share it.
            const BotOptions flags = bot;
            // Asks whether a flag was typed, not whether its value differs from the default:
            // "--strategy cheapest" holds for all players although cheapest is the default.
            const bool strategyGiven = play->count("--strategy") > 0, adsGiven = play->count("--ads") > 0,
                       tapsGiven = play->count("--taps") > 0;
            players.overrides = [=](BotOptions& o) {
                if (strategyGiven) o.strategy = flags.strategy;
                if (adsGiven) {
                    o.ads = flags.ads;
                    o.adRate = flags.adRate;
                }
                if (tapsGiven) o.tapsPerSecond = flags.tapsPerSecond;
                // --stay-open also clears the drawn session length, so that a population's habits
                // do not bring back the sessions the flag rules out.
                if (!flags.restartDaily) {
                    o.restartDaily = false;
                    o.sessionSeconds = 0;
                }
            };
        }
        // The soak judges the floating texts and tweens staying flat, so it plays them all.
        if (soak) bot.presented = true;
        return RunPlay(bot, players, runs, jobs, csv, plot, soak);
    }
    // Reached when no sub-command was given.
    return RunFrames(options, frames, dt);
}
