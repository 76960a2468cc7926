// tests/engine/data/JsonFieldsRegressionTests.cpp
// Asset values the field reader once took with a wrong value, kept so they stay rejected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/JsonFields.h"

namespace {

// Whole numbers past 2^63 used to wrap into the int range: 18446744073709551615 read as -1.
TEST(JsonFieldsRegression, AWholeNumberPastTheSignedRangeIsOutOfRangeNotWrapped) {
    // These are 2^64 - 1, 2^64 - 2, 2^63 and 2^31. The last fits a signed 64-bit number but is one
    // past the largest int, so both limits are covered.
    const char* const texts[] = {"18446744073709551615", "18446744073709551614", "9223372036854775808", "2147483648"};
    for (const char* text : texts) {
        const nlohmann::json object = nlohmann::json::parse(std::string(R"({"NotchAmount":)") + text + "}");
        // A marker that no input here could produce, so a failed read that still wrote to the
        // target would show.
        int value = 7;
        JsonFields fields(object, "assets/Data.json");
        EXPECT_FALSE(fields.Required("NotchAmount", value)) << text;
        EXPECT_EQ(fields.Error(), "assets/Data.json: field \"NotchAmount\" is out of range") << text;
        EXPECT_EQ(value, 7) << text;
    }
}

TEST(JsonFieldsRegression, ListsOfWholeNumbersNameTheWrappedElement) {
    const nlohmann::json object = nlohmann::json::parse(R"({"RewardsByDay":[50, 18446744073709551615]})");
    std::vector<int> values{1};
    JsonFields fields(object, "assets/Data.json");
    EXPECT_FALSE(fields.Required("RewardsByDay", values));
    EXPECT_EQ(fields.Error(), "assets/Data.json: field \"RewardsByDay[1]\" is out of range");
    // The valid 50 must not leak out: a list that fails at any element leaves the target as it
    // was.
    EXPECT_EQ(values, std::vector<int>{1});
}

TEST(JsonFieldsRegression, TheIntRangeItselfStillReads) {
    const nlohmann::json object = nlohmann::json::parse(R"({"lo":-2147483648,"hi":2147483647})");
    int lo = 0, hi = 0;
    JsonFields fields(object, "f.json");
    EXPECT_TRUE(fields.Required("lo", lo));
    EXPECT_TRUE(fields.Required("hi", hi));
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum has no plain
    // int literal.
    EXPECT_EQ(lo, -2147483647 - 1);
    EXPECT_EQ(hi, 2147483647);
}

}  // namespace
