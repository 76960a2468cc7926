// Bad tuning and content files: the start stops with one error naming the file and the field, and
// nothing of the game is left running; values inside the documented ranges start a game that plays.
#include <gtest/gtest.h>

#include <string>

#include "content/ControlRegistry.h"
#include "engine/Scene.h"
#include "foundation/GameData.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestGame.h"

namespace {

// A whole file replaced (pointer none: value is its new text, or none to remove the file), or one
// field set to a JSON value (value none: the field is removed).
struct AssetCase {
    // Goes straight into the test's name through the lambda at the foot of the file. Googletest
    // accepts only letters, digits and underscores there and refuses two equal names, so a new row
    // needs a name of its own with no spaces or dashes.
    const char* name;
    // Given with its extension, since it names the file to change in the temporary folder. The
    // test cuts the last five characters to get the name it looks for in the error, so a row's
    // file has to end in ".json".
    const char* file;
    // Steps from the top of the JSON, split by slashes, with a list's entries counted from 0. The
    // start's errors write the same place with dots and brackets: "/coinStages/0/moneyMultiplier"
    // here is coinStages[0].moneyMultiplier in the error column.
    const char* pointer;
    // For a field this is JSON source, so a text needs its own quotes inside the C++ ones: "1.5"
    // sets a number, while "\"one\"" sets a text. For a whole file it is written as it stands and
    // need not be JSON at all, which is how the NotJson rows break a file.
    const char* value;
    // A fragment of the start error after the file's name; none when the game starts.
    const char* error;
};
// Googletest finds this by argument-dependent lookup when it prints a test's parameter, so it has
// to stay in the same namespace as AssetCase. Without it a failure would show the bytes of the
// struct, which are mostly pointers, instead of the row's name.
void PrintTo(const AssetCase& c, std::ostream* out) { *out << c.name; }

// For the error column. The test branches on this pointer being null: a row with it has to start
// and play, a row with a text has to be refused. This constant and the two below are the same null
// pointer, so the compiler does not notice one put in the wrong column; only the position gives it
// its meaning.
constexpr const char* kStarts = nullptr;
// For the pointer column. With it the value column speaks of the file's full text, so the row
// never reaches SetField.
constexpr const char* kWholeFile = nullptr;
// For the value column, where it has two readings: after kWholeFile it takes the file away, and
// after a field's path it takes out that one field and leaves the rest of the file as it was.
constexpr const char* kRemoved = nullptr;

// One row is one test with its own assets and its own game, so rows do not affect each other and
// their order is free. Numbers sit at chosen edges: 4294967296 is 2 to the 32nd, which would
// become 0 if cut to 32 bits, so it has to be caught as out of range. 2147483647 still fits a
// signed 32-bit int, so only the limit of 10000 can refuse it. In the same way 1e30 and 3e38 are
// finite floats, stopped by a limit and not by overflow. JSON has no NaN literal, so those rows
// carry it as text.
const AssetCase kCases[] = {
    // ---- Data.json: the tuning ----
    {"DataMissing", "Data.json", kWholeFile, kRemoved, "asset \"Data\" not found"},
    {"DataNotJson", "Data.json", kWholeFile, "{ \"NotchAmount\": 1,", "not valid JSON"},
    {"DataNotAnObject", "Data.json", kWholeFile, "[1, 2, 3]", "expected an object"},
    {"DataNotchAmountMissing", "Data.json", "/NotchAmount", kRemoved, "field \"NotchAmount\" is missing"},
    {"DataNotchAmountText", "Data.json", "/NotchAmount", "\"one\"", "field \"NotchAmount\" expected a whole number, found a text"},
    {"DataNotchAmountFraction", "Data.json", "/NotchAmount", "1.5", "field \"NotchAmount\" expected a whole number, found a number"},
    {"DataNotchAmountNegative", "Data.json", "/NotchAmount", "-1", "field \"NotchAmount\" must not be negative"},
    {"DataNotchAmountBeyondInt", "Data.json", "/NotchAmount", "4294967296", "field \"NotchAmount\" is out of range"},
    {"DataCostIncreaseNaNText", "Data.json", "/CostIncreasePerLevel", "\"NaN\"",
     "field \"CostIncreasePerLevel\" expected a number, found a text"},
    {"DataCostIncreaseNegative", "Data.json", "/CostIncreasePerLevel", "-5", "field \"CostIncreasePerLevel\" must not be negative"},
    {"DataAddCoinCostEmpty", "Data.json", "/AddCoinUpgradeCost", "\"\"", "field \"AddCoinUpgradeCost\" needs at least two prices"},
    {"DataIncomeCostOneEntry", "Data.json", "/IncomeUpgradeCost", "\"100\"", "field \"IncomeUpgradeCost\" needs at least two prices"},
    {"DataSpeedCostNotANumber", "Data.json", "/SpeedUpgradeCost", "\"60,abc,900\"",
     "field \"SpeedUpgradeCost\" has \"abc\", which is not a price"},
    {"DataSpeedCostNaNLike", "Data.json", "/SpeedUpgradeCost", "\"nan,inf\"",
     "field \"SpeedUpgradeCost\" has \"nan\", which is not a price"},
    {"DataAddCoinCostEmptyEntry", "Data.json", "/AddCoinUpgradeCost", "\"10,,30\"",
     "field \"AddCoinUpgradeCost\" has \"\", which is not a price"},
    {"DataAddCoinCostNegative", "Data.json", "/AddCoinUpgradeCost", "\"-10,20\"",
     "field \"AddCoinUpgradeCost\" has \"-10\", which is not a price"},
    {"DataAddCoinCostNumber", "Data.json", "/AddCoinUpgradeCost", "10", "field \"AddCoinUpgradeCost\" expected a text, found a number"},
    {"DataHighSpeedNegative", "Data.json", "/InitialHighSpeed", "-0.6", "field \"InitialHighSpeed\" must not be negative"},
    {"DataLowSpeedText", "Data.json", "/InitialLowSpeed", "\"fast\"", "field \"InitialLowSpeed\" expected a number, found a text"},
    {"DataLowSpeedStepNegative", "Data.json", "/AdditionalLowSpeedPerLevel", "-1",
     "field \"AdditionalLowSpeedPerLevel\" must not be negative"},
    {"DataHighSpeedStepNull", "Data.json", "/AdditionalHighSpeedPerLevel", "null",
     "field \"AdditionalHighSpeedPerLevel\" expected a number, found null"},
    {"DataHighSpeedDurationNegative", "Data.json", "/highSpeedDuration", "-2", "field \"highSpeedDuration\" must not be negative"},
    {"DataReminderNegative", "Data.json", "/TapToSpeedUpReminderDuration", "-5",
     "field \"TapToSpeedUpReminderDuration\" must not be negative"},
    {"DataFirstInterstitialNegative", "Data.json", "/FirstInterstitialSeconds", "-60",
     "field \"FirstInterstitialSeconds\" must not be negative"},
    {"DataRepeatedInterstitialNegative", "Data.json", "/RepeatedInterstitialSeconds", "-1",
     "field \"RepeatedInterstitialSeconds\" must not be negative"},
    {"DataBoostIntervalNegative", "Data.json", "/BoostShowInterval", "-30", "field \"BoostShowInterval\" must not be negative"},
    {"DataBoostIntervalZero", "Data.json", "/BoostShowInterval", "0", kStarts},
    {"DataPoolSizeNegative", "Data.json", "/defaultHoveringTextData/defaultPoolSize", "-1",
     "field \"defaultHoveringTextData.defaultPoolSize\" must not be negative"},
    {"DataPoolSizeHuge", "Data.json", "/defaultHoveringTextData/defaultPoolSize", "2000000000",
     "field \"defaultHoveringTextData.defaultPoolSize\" must be 10000 or fewer"},
    {"DataMaxPoolSizeNegative", "Data.json", "/defaultHoveringTextData/maxPoolSize", "-10",
     "field \"defaultHoveringTextData.maxPoolSize\" must not be negative"},
    {"DataMaxPoolSizeHuge", "Data.json", "/defaultHoveringTextData/maxPoolSize", "2147483647",
     "field \"defaultHoveringTextData.maxPoolSize\" must be 10000 or fewer"},
    {"DataPoolLargerThanItsMaximum", "Data.json", "/defaultHoveringTextData/defaultPoolSize", "900", kStarts},
    {"DataPoolSettingsNotAnObject", "Data.json", "/defaultHoveringTextData", "[250, 500]",
     "field \"defaultHoveringTextData\" expected an object"},
    {"DataRewardsByDayEmpty", "Data.json", "/RewardsByDay", "[]", "field \"RewardsByDay\" needs a reward for each of the first 6 days"},
    {"DataRewardsByDayText", "Data.json", "/RewardsByDay", "[\"50\", 100]",
     "field \"RewardsByDay[0]\" expected a whole number, found a text"},
    {"DataRewardsByDayNegative", "Data.json", "/RewardsByDay", "[50, 100, -200, 400, 800, 1500, 0]",
     "field \"RewardsByDay[2]\" must not be negative"},
    {"DataRacePrizesEmpty", "Data.json", "/racePrizes", "[]", "field \"racePrizes\" needs a prize for each of the 4 places"},
    {"DataRacePrizesNegative", "Data.json", "/racePrizes", "[5000, -2000, 1000, 0]", "field \"racePrizes[1]\" must not be negative"},
    {"DataRaceHoursZero", "Data.json", "/raceDurationInHour", "0", "field \"raceDurationInHour\" must be above 0"},
    {"DataRaceHoursNegative", "Data.json", "/raceDurationInHour", "-3", "field \"raceDurationInHour\" must be above 0"},
    {"DataRaceTargetNegative", "Data.json", "/raceTargetAmount", "-100", "field \"raceTargetAmount\" must be above 0"},
    {"DataRaceMarksEmpty", "Data.json", "/ShowRaceOnAddCoin", "[]", kStarts},
    {"DataRaceMarksText", "Data.json", "/ShowRaceOnAddCoin", "\"12,17\"", "field \"ShowRaceOnAddCoin\" expected a list, found a text"},
    {"DataSpecialCoinMarksMissing", "Data.json", "/AddCoinMarksForSpecialCoin", kRemoved,
     "field \"AddCoinMarksForSpecialCoin\" is missing"},
    {"DataSpecialCoinMarksEmpty", "Data.json", "/AddCoinMarksForSpecialCoin", "[]", kStarts},
    {"DataNextStageMarkNegative", "Data.json", "/ShowNextStageCoinUpgrade", "-5",
     "field \"ShowNextStageCoinUpgrade\" must not be negative"},
    {"DataDailyRewardMarkNegative", "Data.json", "/RequiredAddCoinForDailyReward", "-1",
     "field \"RequiredAddCoinForDailyReward\" must not be negative"},
    {"DataCompetitorPositionsWrongType", "Data.json", "/CompetitorFinalRacePosition", "\"x\"",
     "field \"CompetitorFinalRacePosition\" expected a list, found a text"},
    // ---- Coins.json: track, blade, coin kinds, notches, effects ----
    {"CoinsMissing", "Coins.json", kWholeFile, kRemoved, "asset \"Coins\" not found"},
    {"CoinsNotJson", "Coins.json", kWholeFile, "coins: yes", "not valid JSON"},
    {"CoinsTrackRadiusZero", "Coins.json", "/track/radius", "0", "field \"track.radius\" must be above 0"},
    {"CoinsTrackColorShort", "Coins.json", "/track/color", "[1, 0]", "field \"track.color\" expected 4 numbers"},
    {"CoinsBladeMissing", "Coins.json", "/blade", kRemoved, "field \"blade\" is missing"},
    {"CoinsAnimationDurationWhole", "Coins.json", "/path/animationDuration", "1",
     "field \"path.animationDuration\" must be at least 0 and below 1"},
    {"CoinsSpiralTurnsNaNText", "Coins.json", "/path/spiralTurns", "\"NaN\"", "field \"path.spiralTurns\" expected a number, found a text"},
    {"CoinsCurveWithoutKeys", "Coins.json", "/path/positionMap", "[]", "field \"path.positionMap\" needs at least one key"},
    {"CoinsCurveKeyTooShort", "Coins.json", "/path/positionMap", "[[0], [1, 1]]", "field \"path.positionMap[0]\" expected [time, value]"},
    {"CoinsCurveKeysOutOfOrder", "Coins.json", "/path/yPositionMap", "[[0, 0], [0, 1]]", "field \"path.yPositionMap[1]\" must come later"},
    {"CoinsCurveNotAList", "Coins.json", "/path/yPositionMap", "{\"0\": 0}",
     "field \"path.yPositionMap\" expected a list, found an object"},
    {"CoinsStagesEmpty", "Coins.json", "/coinStages", "[]", "field \"coinStages\" needs at least two kinds"},
    {"CoinsStagesOne", "Coins.json", "/coinStages", "[{\"name\": \"Copper\", \"moneyMultiplier\": 1, \"color\": [1, 1, 1, 1]}]",
     "field \"coinStages\" needs at least two kinds"},
    {"CoinsStageMultiplierMissing", "Coins.json", "/coinStages/0/moneyMultiplier", kRemoved,
     "field \"coinStages[0].moneyMultiplier\" is missing"},
    {"CoinsStageNotAnObject", "Coins.json", "/coinStages/1", "7", "field \"coinStages[1]\" expected an object"},
    {"CoinsStageRingsNegative", "Coins.json", "/coinStages/2/rings", "-1", "field \"coinStages[2].rings\" must be from 0 to 8"},
    {"CoinsColliderRadiusNegative", "Coins.json", "/pasta/colliderRadius", "-0.35", "field \"pasta.colliderRadius\" must be above 0"},
    {"CoinsTrailLifetimeText", "Coins.json", "/pasta/trail/startLifetime", "\"long\"",
     "field \"pasta.trail.startLifetime\" expected a number, found a text"},
    {"CoinsTrailEmissionHuge", "Coins.json", "/pasta/trail/emissionRate", "1e30",
     "field \"pasta.trail.emissionRate\" must be 10000 or fewer"},
    {"CoinsMergeEmissionHuge", "Coins.json", "/particles/merge/emissionRate", "3e38",
     "field \"particles.merge.emissionRate\" must be 10000 or fewer"},
    {"CoinsMergeDurationNegative", "Coins.json", "/particles/merge/duration", "-1", "field \"particles.merge.duration\" must be above 0"},
    {"CoinsSoundClipNumber", "Coins.json", "/sounds/move", "5", "field \"sounds.move\" expected a text, found a number"},
    {"CoinsFallSecondsZero", "Coins.json", "/sounds/fallSeconds", "0", "field \"sounds.fallSeconds\" must be above 0"},
    {"CoinsNotchCountZero", "Coins.json", "/notches/count", "0", "field \"notches.count\" must be at least 1"},
    {"CoinsNotchCountHuge", "Coins.json", "/notches/count", "100000000", "field \"notches.count\" must be 1000 or fewer"},
    {"CoinsNotchRangeReversed", "Coins.json", "/notches/lastT", "0.1", "field \"notches.lastT\" must be above firstT"},
    {"CoinsNotchSizeNotAList", "Coins.json", "/notches/size", "1.4", "field \"notches.size\" expected a list, found a number"},
    {"CoinsTextFontSizeZero", "Coins.json", "/hoveringText/fontSize", "0", "field \"hoveringText.fontSize\" must be above 0"},
    {"CoinsTextFontSizeHuge", "Coins.json", "/hoveringText/fontSize", "2000000000",
     "field \"hoveringText.fontSize\" must be 1000 or fewer"},
    {"CoinsTextDurationNegative", "Coins.json", "/hoveringText/duration", "-0.8", "field \"hoveringText.duration\" must be above 0"},
    {"CoinsCameraPositionMissing", "Coins.json", "/camera/xPosition", kRemoved, "field \"camera.xPosition\" is missing"},
    {"CoinsSensitivityText", "Coins.json", "/input/sensitivity", "\"high\"", "field \"input.sensitivity\" expected a number, found a text"},
    {"CoinsTapFontSizeNegative", "Coins.json", "/tapToStart/fontSize", "-3", "field \"tapToStart.fontSize\" must be above 0"},
    // ---- Palette.json: the screen's colours ----
    {"PaletteMissing", "Palette.json", kWholeFile, kRemoved, "asset \"Palette\" not found"},
    {"PaletteNoUi", "Palette.json", "/ui", kRemoved, "field \"ui\" is missing"},
    {"PaletteColorMissing", "Palette.json", "/ui/ribbon", kRemoved, "field \"ui.ribbon\" is missing"},
    {"PaletteColorShort", "Palette.json", "/ui/panel", "[1, 0.9, 0.8]", "field \"ui.panel\" expected 4 numbers"},
    {"HudPlateMissing", "Hud.json", "/wallet/plate", kRemoved, "field \"wallet.plate\" is missing"},
    // ---- Hud.json: wallet, upgrade bar, HUD boxes ----
    {"HudMissing", "Hud.json", kWholeFile, kRemoved, "asset \"Hud\" not found"},
    {"HudNotJson", "Hud.json", kWholeFile, "", "not valid JSON"},
    {"HudIconsToFlyHuge", "Hud.json", "/wallet/totalMoneyCountToFly", "1000000",
     "field \"wallet.totalMoneyCountToFly\" must be 200 or fewer"},
    {"HudSpreadRadiusNegative", "Hud.json", "/wallet/spreadRadius", "-140", "field \"wallet.spreadRadius\" must not be negative"},
    {"HudFlyDurationNegative", "Hud.json", "/wallet/moneyFlyDuration", "-0.6", "field \"wallet.moneyFlyDuration\" must not be negative"},
    {"HudEaseCurveWithoutKeys", "Hud.json", "/wallet/secondEase", "[]",
     "field \"wallet.secondEase\" needs a name or at least two curve keys"},
    {"HudEaseNumber", "Hud.json", "/wallet/firstEase", "5", "field \"wallet.firstEase\" expected a list, found a number"},
    {"HudBarHeightZero", "Hud.json", "/upgradeBar/height", "0", "field \"upgradeBar.height\" must be above 0"},
    {"HudButtonSizeShort", "Hud.json", "/upgradeBar/buttonSize", "[250]", "field \"upgradeBar.buttonSize\" expected two numbers"},
    {"HudTitleMissing", "Hud.json", "/upgradeBar/titles/MergeUpgrade", kRemoved, "field \"upgradeBar.titles.MergeUpgrade\" is missing"},
    {"HudBoxSizeNegative", "Hud.json", "/incomeRate/size", "[-1, 64]", "field \"incomeRate.size\" must not be negative"},
    {"HudFontSizeZero", "Hud.json", "/sound/fontSize", "0", "field \"sound.fontSize\" must be above 0"},
    {"HudFontSizeHuge", "Hud.json", "/upgradeBar/buy/fontSize", "1000000000", "field \"upgradeBar.buy.fontSize\" must be 1000 or fewer"},
    {"HudSoundTextNumber", "Hud.json", "/soundOnText", "1", "field \"soundOnText\" expected a text, found a number"},
    // ---- Boosts.json: boost offers, popup, special coin ----
    {"BoostsMissing", "Boosts.json", kWholeFile, kRemoved, "asset \"Boosts\" not found"},
    {"BoostsNotJson", "Boosts.json", kWholeFile, "{\"incomeBoost\": }", "not valid JSON"},
    {"BoostsDurationZero", "Boosts.json", "/incomeBoost/boostDuration", "0", "field \"incomeBoost.boostDuration\" must be above 0"},
    {"BoostsCooldownNegative", "Boosts.json", "/speedBoost/cooldownDuration", "-60",
     "field \"speedBoost.cooldownDuration\" must not be negative"},
    {"BoostsPopupTimerNegative", "Boosts.json", "/speedBoost/extendedShowPopupTimer", "-20",
     "field \"speedBoost.extendedShowPopupTimer\" must not be negative"},
    {"BoostsAmountZero", "Boosts.json", "/speedBoost/boostAmount", "0", "field \"speedBoost.boostAmount\" must be above 0"},
    {"BoostsAmountHuge", "Boosts.json", "/speedBoost/boostAmount", "1e30", "field \"speedBoost.boostAmount\" must be 100 or less"},
    {"BoostsHasExtendedText", "Boosts.json", "/incomeBoost/hasExtended", "\"yes\"",
     "field \"incomeBoost.hasExtended\" expected true or false, found a text"},
    {"BoostsSpecialCoinIdNegative", "Boosts.json", "/specialCoin/coin/id", "-1", "field \"specialCoin.coin.id\" must not be negative"},
    {"BoostsSpecialCoinIdOfAKind", "Boosts.json", "/specialCoin/coin/id", "0",
     "field \"specialCoin.coin.id\" 0 is the id of the coin kind"},
    {"BoostsIdleCurveWithoutKeys", "Boosts.json", "/specialCoin/coin/idlePositionMap", "[]",
     "field \"specialCoin.coin.idlePositionMap\" needs at least one key"},
    {"BoostsBlendAboveOne", "Boosts.json", "/colors/boostedBlend", "2", "field \"colors.boostedBlend\" must be between 0 and 1"},
    {"BoostsDeclineTextMissing", "Boosts.json", "/popup/decline/text", kRemoved, "field \"popup.decline.text\" is missing"},
    // ---- Live.json: daily reward calendar and race ----
    {"LiveMissing", "Live.json", kWholeFile, kRemoved, "asset \"Live\" not found"},
    {"LiveNotJson", "Live.json", kWholeFile, "\x01\x02\x03", "not valid JSON"},
    {"LiveCellsTooFew", "Live.json", "/dailyReward/cells", "[[0, 0], [1, 1]]", "field \"dailyReward.cells\" must place exactly 7 cells"},
    {"LiveCellsEmpty", "Live.json", "/dailyReward/cells", "[]", "field \"dailyReward.cells\" must place exactly 7 cells"},
    {"LiveRewardFontSizeNegative", "Live.json", "/dailyReward/rewardFontSize", "-56",
     "field \"dailyReward.rewardFontSize\" must be above 0"},
    {"LiveTitleTextMissing", "Live.json", "/dailyReward/title/text", kRemoved, "field \"dailyReward.title.text\" is missing"},
    {"LiveRaceLengthZero", "Live.json", "/race/raceLength", "0", "field \"race.raceLength\" must be above 0"},
    {"LivePlaceTextsTooFew", "Live.json", "/race/finish/placeIconTexts", "[\"1st\"]",
     "field \"race.finish.placeIconTexts\" must name exactly 4 places"},
    {"LiveOpponentWithoutKeys", "Live.json", "/race/Opponent1", "[]", "field \"race.Opponent1\" needs at least one key"},
    {"LiveOpponentsCrossing", "Live.json", "/race/Opponent2", "[[0, 0], [1, 2]]", "field \"race.Opponent2\" is above Opponent1"},
    {"LiveYouHeightText", "Live.json", "/race/track/youHeight", "\"tall\"",
     "field \"race.track.youHeight\" expected a number, found a text"},
    {"LiveFontSizeHuge", "Live.json", "/race/title/fontSize", "5000", "field \"race.title.fontSize\" must be 1000 or fewer"},
    // ---- Levels.json, services.json, ads.json ----
    {"LevelsMissing", "Levels.json", kWholeFile, kRemoved, "asset \"Levels\" not found"},
    {"LevelsNotJson", "Levels.json", kWholeFile, "{levels}", "not valid JSON"},
    {"LevelsNotAList", "Levels.json", "/levels", "\"Level 1\"", "field \"levels\" expected a list of levels"},
    {"LevelsNameMissing", "Levels.json", "/levels/0/name", kRemoved, "field \"levels[0].name\" is missing"},
    {"LevelsEntryNotAnObject", "Levels.json", "/levels/0", "5", "field \"levels[0]\" expected an object"},
    {"LevelsEmpty", "Levels.json", "/levels", "[]", kStarts},
    {"ServicesMissing", "services.json", kWholeFile, kRemoved, "asset \"services\" not found"},
    {"ServicesNotJson", "services.json", kWholeFile, "token=abc", "not valid JSON"},
    {"ServicesTokenMissing", "services.json", "/attributionAppToken", kRemoved, "field \"attributionAppToken\" is missing"},
    {"ServicesTokenMalformed", "services.json", "/attributionAppToken", "\"short\"",
     "field \"attributionAppToken\" must be 12 lowercase letters or digits"},
    {"AdsMissing", "ads.json", kWholeFile, kRemoved, "cannot open"},
    {"AdsNotJson", "ads.json", kWholeFile, "{\"fillRate\": 0.9", "is not valid JSON"},
    {"AdsFillRateAboveOne", "ads.json", "/fillRate", "2", "\"fillRate\" must be a number from 0.0 to 1.0"},
    {"AdsDurationZero", "ads.json", "/rewardedDuration", "0", "\"rewardedDuration\" must be a number above 0"},
    {"AdsLatencyNegative", "ads.json", "/loadLatency", "-1.5", "\"loadLatency\" must be a number of 0 or more"},
    {"AdsSeedNegative", "ads.json", "/seed", "-1", "\"seed\" must be a whole number from 0 to 4294967295"},
    {"AdsUnitIdMalformed", "ads.json", "/rewardedUnitId", "\"xyz\"", "\"rewardedUnitId\" must be 16 lowercase hexadecimal digits"},
    {"AdsUnknownField", "ads.json", "/fillRat", "0.9", "unknown field \"fillRat\""},
};

// Holds nothing of its own; it only ties the row type to the test, so that GetParam returns an
// AssetCase. The assets and the game are locals of the test body, made anew for each row.
class BadAsset : public ::testing::TestWithParam<AssetCase> {};

// Spoils one thing in a set of assets, starts a game on it, and then takes one of two roads by the
// row's error column. A row without an error has to start with no error logged and get through a
// short play. A row with one has to leave the game unstarted, with a single-line message that
// names the file and holds the row's fragment, and with an empty scene both at once and after some
// frames.
TEST_P(BadAsset, StopsTheStartWithOneErrorNamingTheFileAndTheFieldOrPlaysWithinTheRange) {
    const AssetCase& c = GetParam();
    // Declared before the game, so it is destroyed after it: the folder object outlives the game
    // that was pointed at it.
    TempAssets assets;
    // The order of the tests matters, as a null value alone does not say what to remove.
    // {kWholeFile, kRemoved} takes the file away, {kWholeFile, text} replaces its content, and
    // whatever has a pointer goes to SetField, where a null value means that the field is removed.
    // SetField also takes a path the file does not have yet: "/fillRat" adds a misspelt field next
    // to the real one, which is what the unknown field row needs.
    if (!c.pointer && !c.value) assets.Remove(c.file);
    else if (!c.pointer) assets.Write(c.file, c.value);
    else assets.SetField(c.file, c.pointer, c.value);
    // Begins with the defaults the other tests use and changes the folder alone, so a refusal can
    // be put down to the row's change and not to some other option.
    GameOptions options = TestGame::Defaults();
    options.assetsDirectory = assets.Dir();
    // The start happens inside this constructor: started and startError are read below with no
    // call in between. The options therefore have to be complete before this line.
    TestGame game(options);
    // Declared outside the branches because both expect 0, though for different reasons: a good
    // start has nothing to report, and a refused one reports through startError instead of the
    // log.
    int errors = 0;
    // The comparison gives a bool, which adds 1 for an Error line and 0 for one of another level.
    // The log is read once, right after the start, so lines that the frames below may write do not
    // enter the count.
    for (const LogLine& line : game.log.Lines()) errors += line.level == LogLevel::Error;

    // Only rows with kStarts come in here, such as a BoostShowInterval of 0 or an empty list of
    // levels: unusual values that are still within the rules.
    if (!c.error) {
        // An ASSERT, since the play below has no meaning without a started game. It leaves the
        // test at once and prints the start's own message as the reason.
        ASSERT_TRUE(game.started) << game.startError;
        EXPECT_EQ(errors, 0);
        game.Frames(2);
        // Leaves the start screen, so that the loop below runs the game proper. The result of the
        // press is not looked at.
        ControlRegistry::Press("TapToStart");
        // Twenty rounds of half a second make 10 seconds of game time; at a step of a thirtieth of
        // a second that is about 15 frames a round and 300 in all, with a tap after each round. No
        // state is asserted in here: the row passes by getting through, so a value that upsets the
        // running game shows as a crash or a hang.
        for (int i = 0; i < 20; ++i) {
            game.Advance(0.5, 1.0 / 30.0);
            ControlRegistry::Press("tap");
        }
        // Keeps a row that started away from the checks below, which expect the opposite and would
        // build a string from its null error.
        return;
    }
    // From here on the checks are EXPECTs, so one failure does not hide the others: a wrong
    // message and a scene left behind are reported in the same run.
    EXPECT_FALSE(game.started);
    // Drops ".json": "Data.json" has 9 characters, 9 - 5 = 4, which leaves "Data". The short form
    // is needed because messages such as asset "Data" not found carry no extension. The size is
    // unsigned, so a name under five characters would wrap to a huge count and substr would return
    // the whole name.
    const std::string file = std::string(c.file).substr(0, std::string(c.file).size() - 5);
    EXPECT_NE(game.startError.find(file), std::string::npos) << "names the file: " << game.startError;
    // Looks for the fragment anywhere in the message, so a row may leave out what comes before and
    // after it. The coin id row, for one, stops at "is the id of the coin kind" and does not tie
    // itself to the rest of the sentence. The letters have to match exactly, so rewording an error
    // in the game means changing its rows here.
    EXPECT_NE(game.startError.find(c.error), std::string::npos) << game.startError;
    // A line break at the very end fails this too, not just one between two messages.
    EXPECT_EQ(game.startError.find('\n'), std::string::npos) << "one line: " << game.startError;
    EXPECT_EQ(errors, 0) << "the one error is the start's own; nothing ran to log more";
    // The context and its scene have to be there even after a refused start, since the test reads
    // them without a check. The count covers objects made before the bad field was met: they have
    // to be gone by now.
    EXPECT_EQ(game.ctx().scene().ObjectCount(), 0u) << "no half-started game";
    // Asks for frames on purpose although nothing started. The second count shows that the call
    // neither finishes the start late nor creates objects.
    game.Frames(3);
    EXPECT_EQ(game.ctx().scene().ObjectCount(), 0u) << "a game that did not start runs no frames";
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadAsset, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AssetCase>& info) { return std::string(info.param.name); });

}  // namespace
