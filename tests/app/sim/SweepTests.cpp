// Tuning sweeps: variants from --set and files, played by the same players on the real game;
// slices of a sweep merged back give the report of the whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/Report.h"
#include "app/sim/Sweep.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// Follows a tuning sweep from its settings to its report. Settings or a file become variants, each
// variant is laid over the shipped data, the runs give one row per variant and seed, and rows end
// up in a CSV table, a plot or a printed report. The helpers supply what the tests share: the
// tuning data read from disk, a sweep short enough for a test, and the report as a string so that
// two can be compared. Refused input comes back as an empty result or false, with the reason in
// the caller's error string.
nlohmann::json ShippedData() {
    std::ifstream in(fs::path(TestGame::Defaults().assetsDirectory.empty() ? "assets" : TestGame::Defaults().assetsDirectory) /
                     "Data.json");
    return nlohmann::json::parse(in);
}

TEST(TuningVariants, SetMakesAGridAndEachValueLandsInTheTuningData) {
    std::string error;
    // The quotes keep "1,2,3" together as one value, so the first setting has two values, not
    // four. Two by two gives the four variants; the first entry pairs the first values and the
    // last entry pairs the last ones.
    const auto grid = VariantGrid({R"(IncomeUpgradeCost="1,2,3",*2)", "NotchAmount=1,2"}, &error);
    ASSERT_TRUE(grid) << error;
    ASSERT_EQ(grid->size(), 4u);
    EXPECT_EQ((*grid)[0].name, R"(IncomeUpgradeCost="1,2,3" NotchAmount=1)");
    EXPECT_EQ((*grid)[3].name, "IncomeUpgradeCost=*2 NotchAmount=2");

    const nlohmann::json shipped = ShippedData();
    const auto quoted = ApplyVariant(shipped, (*grid)[0], &error);
    ASSERT_TRUE(quoted) << error;
    EXPECT_EQ((*quoted)["IncomeUpgradeCost"], "1,2,3");
    const auto doubled = ApplyVariant(shipped, (*grid)[3], &error);
    ASSERT_TRUE(doubled) << error;
    // A factor reaches inside a cost text and the result is still a text. Only the first ten
    // characters are compared: 200 and 1200 come from shipped costs of 100 and 600.
    EXPECT_EQ((*doubled)["IncomeUpgradeCost"].get<std::string>().substr(0, 10), "200,1200,5") << "every cost of the text doubled";
    EXPECT_EQ((*doubled)["NotchAmount"], 2);

    // Field and value are null in the failing rows and are read only when error is empty. The
    // value is compared with dumped JSON, so a text keeps its quotes, as in "10".
    struct Case {
        const char* set;
        const char* error;  // empty: applies
        const char* field;
        const char* value;
    } cases[] = {
        {"RewardsByDay.1=*3", "", "/RewardsByDay/1", "300"},
        {"defaultHoveringTextData.maxPoolSize=400", "", "/defaultHoveringTextData/maxPoolSize", "400"},
        {"racePrizes=[1,2,3,4]", "", "/racePrizes", "[1,2,3,4]"},
        {"SpeedUpgradeCost=5,10", "", "/SpeedUpgradeCost", "\"10\""},  // unquoted, a cost text splits into variants
        {"NotchAmunt=2", "NotchAmunt is not a field of the tuning data", nullptr, nullptr},
        {"NotchAmount=lots", "NotchAmount expects number", nullptr, nullptr},
        {"NotchAmount=*x", "takes a factor", nullptr, nullptr},
        {"CompetitorFinalRacePosition.5=1", "is not a field", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The grid doesn't check names or types: even a misspelt field makes a variant, and
        // ApplyVariant is what refuses it. The last variant is the one tried, so
        // SpeedUpgradeCost=5,10 tests 10, while the bracketed list stays a single value.
        const auto variants = VariantGrid({c.set}, &error);
        ASSERT_TRUE(variants) << c.set;
        const auto data = ApplyVariant(shipped, variants->back(), &error);
        if (*c.error) {
            EXPECT_FALSE(data) << c.set;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.set << " gave: " << error;
            EXPECT_NE(error.find(variants->back().name), std::string::npos) << "names the variant: " << error;
        } else {
            ASSERT_TRUE(data) << c.set << ": " << error;
            EXPECT_EQ((*data)[nlohmann::json::json_pointer(c.field)].dump(), c.value) << c.set;
        }
    }
    // Without an equals sign there is nothing to split, so this fails in the grid itself, before
    // any data is involved.
    EXPECT_FALSE(VariantGrid({"NotchAmount"}, &error));
    EXPECT_NE(error.find("expected KEY=V1,V2"), std::string::npos);
}

TEST(TuningVariants, AVariantFileIsNamedAfterItselfAndMayNestItsFields) {
    const fs::path path = fs::temp_directory_path() / ("cheap-coins-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded below.
    std::ofstream(path) << R"({"AddCoinUpgradeCost": "5,7,9", "defaultHoveringTextData": {"maxPoolSize": 300}})";
    std::string error;
    const auto v = LoadVariantFile(path.string(), &error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ(v->name, path.stem().string());
    const auto data = ApplyVariant(ShippedData(), *v, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ((*data)["AddCoinUpgradeCost"], "5,7,9");
    EXPECT_EQ((*data)["defaultHoveringTextData"]["maxPoolSize"], 300);
    EXPECT_EQ((*data)["defaultHoveringTextData"]["defaultPoolSize"], 250) << "the fields beside it stay";
    fs::remove(path);
}

SweepOptions SmallSweep(std::vector<std::string> sets, int players, const std::string& kind = "") {
    SweepOptions o;
    // A tenth of an hour is 360 game seconds, or about 7200 steps of a twentieth of a second.
    o.base.hours = 6.0 / 60;
    o.base.dt = 1.0 / 20;
    o.base.assetsDirectory = TestGame::Defaults().assetsDirectory;
    std::string error;
    o.population = *LoadPopulation(PopulationPathIn(o.base.assetsDirectory), &error);
    // With no settings the variants keep their default, and the rows then carry the name
    // "shipped".
    if (!sets.empty()) o.variants = *VariantGrid(sets, &error);
    o.players = players;
    o.kind = kind;
    o.jobs = 3;
    // The process id keeps test processes running at once apart. Within one process every call
    // gives the same path, which lets a later test look for a finished sweep's folder.
    o.workDirectory = (fs::temp_directory_path() / ("spiralmill-sweep-test-" + std::to_string(::getpid()))).string();
    return o;
}

std::string Report(const std::vector<SweepRow>& rows) {
    std::ostringstream out;
    PrintSweepReport(out, rows);
    return out.str();
}

TEST(Sweeps, TheShippedTuningWithTheFixedBotPlaysExactlyTodaysBot) {
    std::string error;
    const auto rows = RunSweep(SmallSweep({}, 2, "bot"), &error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 2u);
    for (const SweepRow& row : *rows) {
        // Hours, step and assets must match SmallSweep, and the seed comes from the row, because
        // the results are compared for exact equality.
        BotOptions today;
        today.hours = 6.0 / 60;
        today.dt = 1.0 / 20;
        today.seed = row.seed;
        today.assetsDirectory = TestGame::Defaults().assetsDirectory;
        const BotResult r = RunBot(today);
        EXPECT_EQ(row.variant, "shipped");
        EXPECT_EQ(row.adsWatched, r.adsWatched);
        EXPECT_EQ(row.money.at("spent"), r.purchases);
        for (const auto& [source, amount] : r.moneyBySource) EXPECT_EQ(row.money.at(source), amount) << source;
        // A milestone name can occur more than once in a run; emplace keeps the first time and
        // ignores later ones.
        std::map<std::string, double> first;
        for (const BotMilestone& m : r.milestones) first.emplace(m.name, m.time);
        // Without this, a row with no milestones would pass the loop below unchecked.
        EXPECT_TRUE(row.milestones.count("add-coin level 10"));
        for (const auto& [name, time] : row.milestones) EXPECT_EQ(time, first.at(name)) << name;
    }
}

TEST(Sweeps, ACheaperCoinCurveBringsPlayersToTheirCoinsSoonerAndPlayersDiffer) {
    std::string error;
    const auto rows = RunSweep(SmallSweep({"AddCoinUpgradeCost=*1,*0.25"}, 6), &error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 12u);
    std::map<int, std::vector<double>> level10;
    std::set<double> shippedTimes;
    for (const SweepRow& r : *rows) {
        // A player who never reached level 10 counts as 1e9 seconds, later than any time in a
        // six-minute run, so the comparisons still work.
        level10[r.variantIndex].push_back(r.milestones.count("add-coin level 10") ? r.milestones.at("add-coin level 10") : 1e9);
        if (r.variantIndex == 1) shippedTimes.insert(level10[1].back());
    }
    EXPECT_GT(shippedTimes.size(), 1u) << "players of the population differ";
    // Pairing by position relies on each variant's rows arriving in seed order. Equality is
    // allowed, since a player may miss level 10 under both curves; the medians below must differ
    // strictly.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_LE(level10[2][i], level10[1][i]) << "the same player, seed " << i + 1;
    EXPECT_LT(Percentile(level10[2], 0.5), Percentile(level10[1], 0.5));
    EXPECT_FALSE(fs::exists(SmallSweep({}, 1).workDirectory + "/variant-2")) << "the variant's folder is removed after";
}

TEST(Sweeps, SlicesMergedFromTheirCsvGiveTheReportOfTheWholeSweep) {
    std::string error;
    const auto whole = RunSweep(SmallSweep({"NotchAmount=1,3"}, 3), &error);
    ASSERT_TRUE(whole) << error;
    const fs::path dir = fs::temp_directory_path() / ("spiralmill-slices-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<SweepRow> merged;
    std::size_t sliceRows = 0;
    for (int k = 1; k <= 3; ++k) {  // read back in another order than written
        SweepOptions o = SmallSweep({"NotchAmount=1,3"}, 3);
        // Files 1, 2 and 3 hold shards 3, 2 and 1, so the merged rows arrive out of order.
        o.shard = 4 - k;
        o.shards = 3;
        const auto slice = RunSweep(o, &error);
        ASSERT_TRUE(slice) << error;
        sliceRows += slice->size();
        const std::string path = (dir / ("slice-" + std::to_string(k) + ".csv")).string();
        ASSERT_TRUE(WriteSweepCsv(*slice, path, &error)) << error;
        ASSERT_TRUE(ReadSweepCsv(path, merged, &error)) << error;
    }
    EXPECT_EQ(sliceRows, whole->size()) << "every run in exactly one slice";
    // Variant first, then seed, is the order of the whole sweep, which the text comparison needs.
    std::stable_sort(merged.begin(), merged.end(), [](const SweepRow& a, const SweepRow& b) {
        return a.variantIndex != b.variantIndex ? a.variantIndex < b.variantIndex : a.seed < b.seed;
    });
    EXPECT_EQ(Report(merged), Report(*whole));
    EXPECT_NE(Report(*whole).find("first merge"), std::string::npos);

    // The rows of this file are already in merged from the loop above.
    EXPECT_FALSE(ReadSweepCsv((dir / "slice-1.csv").string(), merged, &error)) << "a slice given twice";
    EXPECT_NE(error.find("already in another slice"), std::string::npos) << error;
    std::ofstream(dir / "other.csv") << "minute,money\n1,2\n";
    EXPECT_FALSE(ReadSweepCsv((dir / "other.csv").string(), merged, &error));
    EXPECT_NE(error.find("not a sweep table"), std::string::npos) << error;

    ASSERT_TRUE(WriteSweepPlot(*whole, (dir / "sweep.svg").string(), &error)) << error;
    std::ifstream svg(dir / "sweep.svg");
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(svg)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos);
    fs::remove_all(dir);
}

TEST(Sweeps, AShardIsKOfN) {
    int k = 0, n = 0;
    EXPECT_TRUE(ParseShard("3/8", k, n));
    EXPECT_EQ(k, 3);
    EXPECT_EQ(n, 8);
    // Shards count from 1 to n, so 0/4 and 5/4 fall outside; trailing characters are refused too.
    for (const char* bad : {"0/4", "5/4", "1/0", "2", "1/2x", "a/b"}) EXPECT_FALSE(ParseShard(bad, k, n)) << bad;
}

}  // namespace
