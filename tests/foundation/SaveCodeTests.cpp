// Save codes: every stored key survives the trip; a damaged, foreign or newer code is refused with one line.
#include <gtest/gtest.h>

#include <string>

#include "engine/persistence/PreferenceStore.h"
#include "foundation/Prefs.h"
#include "foundation/SaveCode.h"

namespace {

// Sends one set of mid-game values through the making and reading of save codes, then damages the
// result in many ways. Export goes from a store to a code, Write from a value set to a code, and
// Read back to a value set or to an error text with no values. The set mixes whole numbers, reals
// and texts, with quotes, a line break and a non-ASCII character, so that a loss of type or
// escaping shows up when it is compared at the end. The refusal tests mostly start from the valid
// code and change one thing.
SaveCode::Values MidGame() {
    return {{PrefKeys::MoneyCount, 1234567.891},
            {PrefKeys::LevelIndex, 2},
            {PrefKeys::AddCoinUpgrade, 11},
            {PrefKeys::IncomeUpgrade, 5},
            {PrefKeys::CurrentCoins, std::string("{\"coinIds\":[0,1,2,2,1]}")},
            {PrefKeys::CollectedDayIndex, 3},
            {PrefKeys::RaceStartDate, std::string("2026-03-01T10:00:00.0000000Z")},
            {PrefKeys::PlayerRaceProgress, 5000.25},
            {PrefKeys::NumberNotation, 2},
            {"SomeKeyOfALaterFeature", std::string("text with \"quotes\", unicode \xc3\xa9 and\nlines")}};
}

std::string Code() { return SaveCode::Write(MidGame()); }

TEST(SaveCode, EveryStoredKeyComesBackWithItsTypeAndTheCodeIsCanonical) {
    MemoryPreferenceStore store;
    for (const auto& [key, value] : MidGame()) store.Set(key, value);
    const std::string code = SaveCode::Export(store);
    ASSERT_EQ(code.rfind("SPIRALMILL-1-", 0), 0u) << code;
    const SaveCode::ReadResult read = SaveCode::Read(code);
    ASSERT_TRUE(read.values) << read.error;
    // The types have to survive too: LevelIndex goes in as the whole number 2, PlayerRaceProgress
    // as the real 5000.25.
    EXPECT_EQ(*read.values, MidGame());
    EXPECT_EQ(SaveCode::Write(*read.values), code) << "the same save always gives the same code";
}

TEST(SaveCode, AKeyOfAnotherTypeANonFiniteNumberOrATextOfBadBytesStaysOutOfTheCode) {
    MemoryPreferenceStore store;
    // MoneyCount holds a real number, so a text under it is of the wrong type and is left out,
    // like the infinity below.
    store.SetString(PrefKeys::MoneyCount, "lots");
    store.SetFloat(PrefKeys::PlayerRaceProgress, std::numeric_limits<double>::infinity());
    store.SetInt(PrefKeys::LevelIndex, 4);
    // Bytes a damaged file left in a text: no code can carry them, and the export goes on without them.
    store.SetString(PrefKeys::RaceStartDate, "\xff\xfe{{ not \x01 a date");
    const SaveCode::Values values = SaveCode::Collect(store);
    EXPECT_EQ(values, (SaveCode::Values{{PrefKeys::LevelIndex, 4}}));
    // The filtering has to happen on export: Read refuses a whole code for one mistyped key, so a
    // single bad entry would otherwise cost the player every good one.
    const SaveCode::ReadResult read = SaveCode::Read(SaveCode::Export(store));
    ASSERT_TRUE(read.values) << read.error;
    EXPECT_EQ(*read.values, values);
}

TEST(SaveCode, BlanksAndLineBreaksInAPastedCodeAreIgnored) {
    std::string code = Code();
    std::string broken = "  ";
    // A line break follows each 40th character, at i = 39, 79 and so on. The second operand is a
    // std::string because a char added to a bare literal would be pointer arithmetic, not joined
    // text.
    for (std::size_t i = 0; i < code.size(); ++i) broken += code[i] + std::string(i % 40 == 39 ? "\r\n" : "");
    broken += "\n";
    const SaveCode::ReadResult read = SaveCode::Read(broken);
    ASSERT_TRUE(read.values) << read.error;
    EXPECT_EQ(*read.values, MidGame());
}

TEST(SaveCode, EveryFlippedCharacterIsCaughtAsDamage) {
    const std::string code = Code();
    // Past the prefix: a change there makes a foreign text, refused as such (below).
    for (std::size_t i = SaveCode::kPrefix.size(); i < code.size(); ++i) {
        std::string damaged = code;
        // Swapping A for B and anything else for A changes the character at each position; writing
        // A throughout would leave an existing A, and so a valid code, untouched. A letter in the
        // version's place must read as damage, not as a newer version.
        damaged[i] = damaged[i] == 'A' ? 'B' : 'A';
        const SaveCode::ReadResult read = SaveCode::Read(damaged);
        EXPECT_FALSE(read.values) << "character " << i << " of " << code;
        EXPECT_NE(read.error.find("damaged"), std::string::npos) << i << ": " << read.error;
    }
}

TEST(SaveCode, ForeignDamagedAndNewerCodesAreRefusedWithOneClearLine) {
    const std::string code = Code();
    std::string newer = code;
    // The version digit comes right after the prefix, so replacing one character turns version 1
    // into 2.
    newer.replace(SaveCode::kPrefix.size(), 1, "2");
    std::string truncated = code.substr(0, code.size() / 2);
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // The offsets skip fixed text: 10 characters for the name, 13 for the name with "-1-". Order
    // matters in the reader: "SPIRALMILL-73-whatever" has no valid check and must still be called
    // newer, so the version is judged before the check. The overlong text must likewise be refused
    // for its length although its check is wrong as well.
    const Case cases[] = {
        {"empty", "", "no save code"},
        {"blank", " \n\t", "no save code"},
        {"plain words", "hello there", "not a spiralmill save code"},
        {"another game's code", "OTHERGAME-1-eyJ9-00000000", "not a spiralmill save code"},
        {"bare JSON", "{\"float\":{\"MoneyCount\":1e9}}", "not a spiralmill save code"},
        {"lower-case prefix", "spiralmill" + code.substr(10), "not a spiralmill save code"},
        {"newer version", newer, "newer version"},
        {"much newer version", "SPIRALMILL-73-whatever", "newer version"},
        {"version zero", "SPIRALMILL-0-" + code.substr(13), "damaged"},
        {"no version", "SPIRALMILL--abc-12345678", "damaged"},
        {"cut in half", truncated, "damaged"},
        {"no check", code.substr(0, code.rfind('-')), "damaged"},
        {"check of other text", "SPIRALMILL-1-abcd-00000000", "damaged"},
        {"far too long", "SPIRALMILL-1-" + std::string(SaveCode::kMaxLength, 'A'), "too long"},
    };
    for (const Case& c : cases) {
        const SaveCode::ReadResult read = SaveCode::Read(c.text);
        EXPECT_FALSE(read.values) << c.name;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.name << ": " << read.error;
        EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.name << ": one line";
    }
}

TEST(SaveCode, ASoundlySignedBodyOfTheWrongShapeIsDamageToo) {
    // Codes written by hand with the right envelope: a key of the game's table under another type, a
    // number where a text belongs, a group that is not an object.
    SaveCode::Values mistyped{{PrefKeys::MoneyCount, std::string("a lot")}};
    // Write takes the mistyped value as it is and puts a matching check on it, so only a
    // comparison with the key table inside Read can refuse this code.
    const SaveCode::ReadResult read = SaveCode::Read(SaveCode::Write(mistyped));
    EXPECT_FALSE(read.values);
    EXPECT_NE(read.error.find("damaged"), std::string::npos) << read.error;
}

TEST(SaveCode, TheSummaryShowsMoneyLevelsCoinsDayAndRace) {
    const SaveCode::Summary s = SaveCode::Summarise(MidGame());
    EXPECT_DOUBLE_EQ(s.money, 1234567.891);
    EXPECT_EQ(s.addCoinLevel, 11);
    EXPECT_EQ(s.incomeLevel, 5);
    // MidGame has no entry for the speed level, and an absent level counts as 0.
    EXPECT_EQ(s.speedLevel, 0);
    // Coins are the number of ids in the list [0,1,2,2,1], repeats included.
    EXPECT_EQ(s.coins, 5);
    EXPECT_EQ(s.collectedDay, 3);
    EXPECT_TRUE(s.raceRunning);
    EXPECT_DOUBLE_EQ(s.raceProgress, 5000.25);
    const SaveCode::Summary fresh = SaveCode::Summarise({});
    EXPECT_EQ(fresh.coins, 1) << "a fresh game's one coin";
    // The race counts as running in the set with a RaceStartDate and not in the empty one.
    EXPECT_FALSE(fresh.raceRunning);
    // An absent day gives -1, which cannot be mistaken for index 0.
    EXPECT_EQ(fresh.collectedDay, -1);
}

}  // namespace
