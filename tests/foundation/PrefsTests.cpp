// Typed preference wrappers and the table of the game's keys.
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/persistence/PreferenceStore.h"
#include "foundation/Prefs.h"

namespace {

// Runs the typed preference wrappers against the store of a quiet context, which starts without
// any of the game's keys. A wrapper carries a key and usually a default, while the value itself
// lives in the store, so the tests write through one side and read through the other. The cases
// cover absent keys, increments at the limits of their number type, and values stored under a
// different type.
struct PrefsFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    PreferenceStore& store = ctx.prefs();
};

TEST_F(PrefsFixture, OnAFirstRunEveryKeyReadsAsItsDefault) {
    for (const PrefKeys::Entry& e : PrefKeys::All()) {
        SCOPED_TRACE(e.key);
        // std::get throws if an entry's default does not hold the type its tag names, so for Int
        // and Float the walk also checks that the two agree.
        switch (e.type) {
            case PrefKeys::Type::Int:
                EXPECT_EQ(IntPref(e.key, std::get<int>(e.defaultValue)).GetValue(), std::get<int>(e.defaultValue));
                break;
            case PrefKeys::Type::Float:
                EXPECT_EQ(FloatPref(e.key, std::get<double>(e.defaultValue)).GetValue(), std::get<double>(e.defaultValue));
                break;
            // StringPref is given no default here, so an absent key has no text. CurrentCoins has
            // a default text in the table and is let through either way.
            case PrefKeys::Type::Text: EXPECT_FALSE(StringPref(e.key).HasText() && e.key != std::string(PrefKeys::CurrentCoins)); break;
        }
        EXPECT_FALSE(store.HasKey(e.key)) << "reading writes nothing";
    }
    // The fourteen keys the game started with, then the day-seven prize and the race offer kept for
    // later, the sound switch, the three player settings, the last-seen time, the earnings while away
    // not yet collected and fifteen statistics.
    EXPECT_EQ(PrefKeys::All().size(), 37u);
    // This pins the position as well as the text: an entry inserted ahead of the third one breaks
    // it.
    EXPECT_EQ(std::get<std::string>(PrefKeys::All()[2].defaultValue), "{ \"coinIds\" : [0] }");
    EXPECT_EQ(IntPref(PrefKeys::CollectedDayIndex, -1).GetValue(), -1);
    EXPECT_FALSE(BoolPref(PrefKeys::IsRateShowed, false).GetValue());
    EXPECT_EQ(IntPref(PrefKeys::IsSoundOn, 1).GetValue(), 1) << "a first run has sound";
}

TEST_F(PrefsFixture, IncrementOnAnAbsentKeyStartsFromTheDefault) {
    IntPref day("CollectedDayIndex", -1);
    day.IncrementValue(5);
    // Nothing was stored yet, so the result is -1 + 5 = 4.
    EXPECT_EQ(store.GetInt("CollectedDayIndex"), 4);
    FloatPref money("MoneyCount", 0);
    money.IncrementValue(2.5f);
    money.IncrementValue(-1.0f);
    EXPECT_FLOAT_EQ(money, 1.5f);
}

TEST_F(PrefsFixture, ARealKeyCountsSingleUnitsFarPastWhatAFloatHolds) {
    FloatPref money("MoneyCount", 0);
    // Near 40,000,000 neighbouring floats are 4 apart, so adding 1 to a float would be lost each
    // time. The value has to stay a double all the way into the store.
    money.SetValue(40000000);
    for (int i = 0; i < 3; ++i) money.IncrementValue(1);
    EXPECT_EQ(money.GetValue(), 40000003.0);
    money.SetValue(245123124780.0);
    money.IncrementValue(0.5);
    EXPECT_EQ(store.GetFloat("MoneyCount"), 245123124780.5);
}

TEST_F(PrefsFixture, IncrementStopsAtTheIntLimitsInsteadOfWrapping) {
    IntPref level("AddCoinUpgrade", 0);
    level.SetValue(INT32_MAX - 1);
    level.IncrementValue(1);
    // The first increment reaches the limit exactly and this one has to stay there. Signed
    // overflow is undefined in C++, so the limit must be tested without first overflowing an int.
    level.IncrementValue(1);
    EXPECT_EQ(level.GetValue(), INT32_MAX);
    level.SetValue(INT32_MIN);
    level.IncrementValue(-1);
    EXPECT_EQ(level.GetValue(), INT32_MIN);
    // A large step alone is no reason to clamp: INT32_MIN + INT32_MAX is -1, well inside the
    // range.
    level.IncrementValue(INT32_MAX);
    EXPECT_EQ(level.GetValue(), -1);
}

TEST_F(PrefsFixture, ABoolReadsTrueOnlyForAStoredOne) {
    BoolPref shown("IsRateShowed", false);
    store.SetInt("IsRateShowed", 2);
    EXPECT_FALSE(shown.GetValue());
    shown.SetValue(true);
    EXPECT_EQ(store.GetInt("IsRateShowed"), 1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(BoolPref("absent", true).GetValue());
}

TEST_F(PrefsFixture, TwoWrappersOfOneKeySeeEachOthersWritesAndNoneClearsAText) {
    IntPref a("AddCoinUpgrade", 0), b("AddCoinUpgrade", 0);
    a.SetValue(3);
    // b was made before the write, so a wrapper must read the store on each call and not keep the
    // value it started with.
    EXPECT_EQ(b.GetValue(), 3);
    StringPref date("DailyRewardDate");
    date.SetValue("2026-03-01T00:00:00.0000000");
    EXPECT_TRUE(date.HasText());
    date.SetValue(std::nullopt);
    EXPECT_FALSE(date.HasText());
}

TEST_F(PrefsFixture, AKeyOfAnotherTypeReadsAsTheDefault) {
    store.SetString("LevelIndex", "two");
    EXPECT_EQ(IntPref("LevelIndex", 0).GetValue(), 0);
}

}  // namespace
