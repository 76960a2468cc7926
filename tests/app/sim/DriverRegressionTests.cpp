// tests/app/sim/DriverRegressionTests.cpp
// Command lines the driver once took with a wrong value, kept so they stay rejected.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/Driver.h"
#include "engine/persistence/PreferenceStore.h"

namespace {

// Sends the driver JSON lines whose numbers lie at or just past the edge of a range, and checks
// the reply together with the state left behind. Every test builds its own driver from ManualAds
// and sends lines through Reply, which parses the answer. The rejecting tests also read the
// preferences or the clock, because a refusal alone would not show that nothing was written.
DriverOptions ManualAds() {
    DriverOptions o;
    o.game.ads = GameOptions::Ads::Manual;
    return o;
}

nlohmann::json Reply(Driver& driver, const std::string& line) { return nlohmann::json::parse(driver.HandleLine(line)); }

// Whole numbers past 2^63 used to wrap into small values that passed the range checks
// (18446744073709551615 became -1); a number past the double range is refused with the line.
TEST(DriverRegression, RejectsNumbersThatOnlyFitAfterWrappingOrOverflowing) {
    struct Case {
        const char* key;
        const char* line;
    };
    // The third value fits a signed 64-bit number, but its low 32 bits are all zero, so narrowing
    // it before the range check would store 0.
    const Case cases[] = {
        {"unsignedTop", R"({"cmd":"set","key":"unsignedTop","int":18446744073709551615})"},
        {"pastTwoToThe63", R"({"cmd":"set","key":"pastTwoToThe63","int":9223372036854775809})"},
        {"signedBottom", R"({"cmd":"set","key":"signedBottom","int":-9223372036854775808})"},
        {"pastDouble", R"({"cmd":"set","key":"pastDouble","float":1e400})"},
        {"pastDoubleBelow", R"({"cmd":"set","key":"pastDoubleBelow","float":-1e400})"},
    };
    Driver driver(ManualAds());
    for (const Case& c : cases) {
        const nlohmann::json reply = Reply(driver, c.line);
        // The default is the losing answer, so a reply with no "ok" at all fails too.
        EXPECT_FALSE(reply.value("ok", true)) << c.key << ": " << reply.dump();
        EXPECT_FALSE(driver.game().context().prefs().HasKey(c.key)) << c.key;
    }
}

TEST(DriverRegression, RejectsAClockOffsetThatOnlyFitsAfterWrapping) {
    Driver driver(ManualAds());
    for (const char* offset : {"18446744073709551615", "-9223372036854775808", "9223372036854775808"}) {
        // The time here is valid and a day past the start, so setting it before refusing the
        // offset would show in the checks below.
        const std::string line = std::string(R"({"cmd":"clock","utc":"2026-03-02T10:00:00Z","offset_minutes":)") + offset + "}";
        EXPECT_FALSE(Reply(driver, line).value("ok", true)) << offset;
    }
    // Advancing by zero reads the clock without moving it.
    const nlohmann::json clock = Reply(driver, R"({"cmd":"clock","advance_seconds":0})");
    EXPECT_EQ(clock.value("utc", ""), "2026-03-01T10:00:00.0000000Z") << "nothing was set";
    EXPECT_EQ(clock.value("local", ""), "2026-03-01T10:00:00.0000000+00:00") << "the offset is unchanged";
}

TEST(DriverRegression, StillTakesTheEdgesOfTheRanges) {
    Driver driver(ManualAds());
    EXPECT_TRUE(Reply(driver, R"({"cmd":"set","key":"lo","int":-2147483648})").value("ok", false));
    EXPECT_TRUE(Reply(driver, R"({"cmd":"set","key":"hi","int":2147483647})").value("ok", false));
    EXPECT_TRUE(Reply(driver, R"({"cmd":"set","key":"big","float":3.4e38})").value("ok", false));
    EXPECT_TRUE(Reply(driver, R"({"cmd":"set","key":"huge","float":1e300})").value("ok", false));
    // A 32-bit float steps by 4 at this size and would turn 40000001 into 40000000.
    EXPECT_TRUE(Reply(driver, R"({"cmd":"set","key":"MoneyCount","float":40000001})").value("ok", false));
    EXPECT_EQ(driver.game().context().prefs().GetInt("lo"), -2147483647 - 1);
    EXPECT_EQ(driver.game().context().prefs().GetInt("hi"), 2147483647);
    EXPECT_EQ(driver.game().context().prefs().GetFloat("big"), 3.4e38);
    EXPECT_EQ(driver.game().context().prefs().GetFloat("huge"), 1e300);
    EXPECT_EQ(driver.game().context().prefs().GetFloat("MoneyCount"), 40000001.0) << "every unit of a large total is kept";
    // Minus 840 minutes is 14 hours back, so 10:00 becomes 20:00 on the day before, across the
    // month's end.
    const nlohmann::json clock = Reply(driver, R"({"cmd":"clock","utc":"2026-03-01T10:00:00Z","offset_minutes":-840})");
    EXPECT_EQ(clock.value("local", ""), "2026-02-28T20:00:00.0000000-14:00");
    EXPECT_TRUE(Reply(driver, R"({"cmd":"step","frames":0})").value("ok", false));
    EXPECT_FALSE(Reply(driver, R"({"cmd":"step","frames":18446744073709551615})").value("ok", true));
}

}  // namespace
