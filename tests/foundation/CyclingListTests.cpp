// The list whose index wraps, and the tuning asset's defaults and loading errors.
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "foundation/CyclingList.h"
#include "foundation/GameData.h"

namespace {

// Checks two small foundation types: a list whose index wraps, and the tuning record read from
// JSON. The list tests compare fixed indices with the expected elements, and measure a shuffle by
// the number of draws it takes from the context's random source, which is why that test keeps a
// Context and its scope alive. The record tests pin the constructor's values first, then load one
// complete JSON object and spoil a copy of it one field at a time, so that each refusal has a
// single cause.
TEST(CyclingList, IndicesWrapAroundAndNegativeOnesWrapIntoRange) {
    CyclingList<char> list(std::vector<char>{'a', 'b', 'c'});
    struct Case {
        int index;
        char expected;
    };
    // With three elements, index 4 lands on 4 % 3 = 1 and -1 lands on 2. The case -3 guards the
    // exact multiple: its remainder is 0, and adding the size without wrapping again would give 3,
    // past the end.
    const Case cases[] = {{0, 'a'}, {3, 'a'}, {4, 'b'}, {2 * 3 + 1, 'b'}, {-1, 'c'}, {-3, 'a'}};
    for (const Case& c : cases) EXPECT_EQ(list[c.index], c.expected) << "index " << c.index;
    // In C++ -1 % 3 is -1, so this result can be negative and is no subscript by itself;
    // operator[] still has to bring it into range.
    EXPECT_EQ(list.WrappedPosition(-1), -1) << "the raw position keeps the sign of the index";
}

TEST(CyclingList, ShufflingZeroOrOneElementsDrawsNothing) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope(ctx);
    CyclingList<int> one(std::vector<int>{5});
    one.Shuffle();
    CyclingList<int>().Shuffle();
    EXPECT_EQ(ctx.random.DrawCount(), 0u);
    CyclingList<int> many(std::vector<int>{1, 2, 3, 4});
    many.Shuffle();
    // Four elements take three draws, since the last one left has no choice. The count was still 0
    // before this shuffle.
    EXPECT_EQ(ctx.random.DrawCount(), 3u);
    int sum = 0;
    for (int v : many) sum += v;
    // The new order is left open; the sum 1 + 2 + 3 + 4 shows up an element lost or overwritten by
    // a different value.
    EXPECT_EQ(sum, 10);
}

TEST(GameData, AFreshRecordHoldsOnlyTheConstructorDefaults) {
    GameData d;
    EXPECT_EQ(d.FirstInterstitialSeconds, 60);
    EXPECT_EQ(d.RepeatedInterstitialSeconds, 60);
    EXPECT_EQ(d.BoostShowInterval, 30);
    EXPECT_EQ(d.raceDurationInHour, 3);
    EXPECT_EQ(d.raceTargetAmount, 100000);
    EXPECT_EQ(d.ShowRaceOnAddCoin, (std::vector<int>{12, 17, 23}));
    EXPECT_EQ(d.NotchAmount, 0);
    EXPECT_EQ(d.InitialLowSpeed, 0);
    EXPECT_TRUE(d.AddCoinUpgradeCost.empty());
    EXPECT_TRUE(d.racePrizes.empty());
    EXPECT_FALSE(d.defaultHoveringTextData.HoveringTextPrefab);
}

TEST(GameData, ABadFieldIsReportedWithTheFileAndTheFieldName) {
    nlohmann::json good = {{"AddCoinUpgradeCost", "10,20"},
                           {"CostIncreasePerLevel", 5},
                           {"IncomeUpgradeCost", "1,2"},
                           {"InitialHighSpeed", 1},
                           {"InitialLowSpeed", 0.5},
                           {"AdditionalLowSpeedPerLevel", 0},
                           {"AdditionalHighSpeedPerLevel", 0},
                           {"SpeedUpgradeCost", "1,2"},
                           {"highSpeedDuration", 2},
                           {"TapToSpeedUpReminderDuration", 5},
                           {"NotchAmount", 1},
                           {"ShowNextStageCoinUpgrade", 5},
                           {"RequiredAddCoinForDailyReward", 3},
                           {"RewardsByDay", {1, 2, 3, 4, 5, 6, 7}},
                           {"racePrizes", {3, 2, 1, 0}},
                           {"AddCoinMarksForSpecialCoin", {3}},
                           {"defaultHoveringTextData", {{"defaultPoolSize", 10}}}};
    std::string error;
    auto loaded = GameData::FromJson(good, "Data.json", &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->defaultHoveringTextData.defaultPoolSize, 10);
    // The nested object is laid over its defaults too: only defaultPoolSize was given.
    EXPECT_EQ(loaded->defaultHoveringTextData.maxPoolSize, 500);
    EXPECT_EQ(loaded->BoostShowInterval, 30) << "absent defaulted fields keep their defaults";

    struct Case {
        const char* field;
        nlohmann::json value;
        const char* message;
    };
    // A braced value becomes a JSON list, so {1} is a list of one number and not the number 1.
    // Errors inside a list name the element counting from 0, which makes "x" RewardsByDay[1].
    const Case cases[] = {
        {"NotchAmount", "five", "field \"NotchAmount\" expected a whole number, found a text"},
        {"RewardsByDay", {1, "x"}, "field \"RewardsByDay[1]\" expected a whole number"},
        {"InitialLowSpeed", nullptr, "field \"InitialLowSpeed\" expected a number, found null"},
        {"BoostShowInterval", {1}, "field \"BoostShowInterval\" expected a number, found a list"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps an earlier bad field from being the one reported.
        nlohmann::json bad = good;
        bad[c.field] = c.value;
        EXPECT_FALSE(GameData::FromJson(bad, "Data.json", &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(error.rfind("Data.json: ", 0), 0u) << error;
    }
    nlohmann::json missing = good;
    // Unlike BoostShowInterval, which the good record leaves out, this field has no fallback and
    // its absence fails the load.
    missing.erase("SpeedUpgradeCost");
    EXPECT_FALSE(GameData::FromJson(missing, "Data.json", &error));
    EXPECT_NE(error.find("\"SpeedUpgradeCost\" is missing"), std::string::npos) << error;
}

}  // namespace
