// foundation/GameData.cpp
#include "foundation/GameData.h"

#include <optional>
#include <string_view>
#include <utility>

#include "engine/Context.h"
#include "engine/ContextLocal.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "engine/text/NumberFormat.h"

// Turns the tuning JSON into the one GameData record of a game context, or refuses it with a
// message naming the trouble. OnLoad reads the resource "Data" and hands it to FromJson, which
// fills a fresh record, runs the range checks on it and returns it only when none failed.
// SetInstance then moves the record into this per-context holder, from which Instance() lends it
// out. The checks share one JsonFields reader and stay silent once it holds a failure.
static ContextLocal<std::unique_ptr<GameData>> g_instance;

namespace {

// Read values the game cannot work with are refused here, with the file and the field, rather than
// left to break the game later: negative counts, durations, speeds and prices, pools too large to
// reserve, cost texts the upgrades could not read. Values inside these ranges all play.
constexpr int kMaxPoolSize = 10000;
// The calendar pays days one to six from RewardsByDay; the seventh pays a boost instead.
constexpr std::size_t kPaidDays = 6;
// The least length of racePrizes; a longer list passes too.
constexpr std::size_t kRacePlaces = 4;

// Zero passes. Ok() is asked first so that an earlier failure keeps its own message.
template <class T>
void NotNegative(JsonFields& f, const char* name, T value) {
    if (f.Ok() && value < 0) f.Fail(name, "must not be negative");
}

// The comparison is negated so that 0, a negative value and a not-a-number are all refused.
template <class T>
void Positive(JsonFields& f, const char* name, T value) {
    if (f.Ok() && !(value > 0)) f.Fail(name, "must be above 0");
}

// The form the upgrades read: at least two prices of 0 or more, comma separated, "." for decimals.
void CostText(JsonFields& f, const char* name, const std::string& text) {
    // After an earlier failure the text may still be empty, and complaining about its prices would
    // hide the real cause.
    if (!f.Ok()) return;
    const std::vector<std::string_view> pieces = SplitKeepEmpty(text, ',');
    // "10" is one piece and is refused; "10,20" is the shortest list that passes.
    if (pieces.size() < 2) {
        f.Fail(name, "needs at least two prices separated by commas, such as \"10,20,30\"");
        return;
    }
    for (std::string_view piece : pieces) {
        // The number is parsed only to be checked; the field itself keeps the text.
        const std::optional<double> price = ParseInvariantDouble(piece);
        // The empty result must be tested before it is read. In "10,-5,30" the loop stops at the
        // second piece and quotes "-5" in the message.
        if (!price || *price < 0) {
            f.Fail(name, "has \"" + std::string(piece) + "\", which is not a price (a number of 0 or more)");
            return;
        }
    }
}

// Checks the length first, then the entries; `what` finishes the sentence "needs ...". Entries
// past the required number are allowed but must not be negative either.
template <class T>
void Entries(JsonFields& f, const char* name, const std::vector<T>& list, std::size_t least, const std::string& what) {
    if (!f.Ok()) return;
    if (list.size() < least) {
        f.Fail(name, "needs " + what);
        return;
    }
    // Stops at the first bad entry, since Fail turns Ok() false. A negative third reward is
    // reported as "RewardsByDay[2]", counted from 0.
    for (std::size_t i = 0; i < list.size() && f.Ok(); ++i)
        if (list[i] < 0) f.Fail(std::string(name) + "[" + std::to_string(i) + "]", "must not be negative");
}

}  // namespace

GameData* GameData::Instance() { return g_instance->get(); }

// Replacing a record destroys the one before it, so a pointer kept from Instance() must not
// outlive this call.
void GameData::SetInstance(std::unique_ptr<GameData> data) { *g_instance = std::move(data); }

// Leaves the current instance alone: the caller owns the result. On failure it returns null and
// fills `error`, which may itself be null.
std::unique_ptr<GameData> GameData::FromJson(const nlohmann::json& json, const std::string& file, std::string* error) {
    auto d = std::make_unique<GameData>();
    JsonFields f(json, file);
    if (const nlohmann::json* text = f.Child("defaultHoveringTextData")) {
        // A reader of its own for the nested object, given the object's name along with the file.
        JsonFields t(*text, file, "defaultHoveringTextData");
        t.Optional("defaultPoolSize", d->defaultHoveringTextData.defaultPoolSize);
        t.Optional("maxPoolSize", d->defaultHoveringTextData.maxPoolSize);
        // A first size above the maximum is harmless: the pool reserves no more than its maximum.
        for (auto [name, size] : {std::pair{"defaultPoolSize", d->defaultHoveringTextData.defaultPoolSize},
                                  std::pair{"maxPoolSize", d->defaultHoveringTextData.maxPoolSize}}) {
            NotNegative(t, name, size);
            // 10000 passes, 10001 is refused.
            if (t.Ok() && size > kMaxPoolSize) t.Fail(name, "must be " + std::to_string(kMaxPoolSize) + " or fewer");
        }
        // Failures found in the nested object sit in `t`; without this step the final test of `f`
        // would miss them.
        f.Adopt(t);
    }
    // All fields are read before any range is checked. Optional fields rely on the defaults the
    // fresh record already holds.
    f.Required("AddCoinUpgradeCost", d->AddCoinUpgradeCost);
    f.Required("CostIncreasePerLevel", d->CostIncreasePerLevel);
    f.Required("IncomeUpgradeCost", d->IncomeUpgradeCost);
    f.Required("InitialHighSpeed", d->InitialHighSpeed);
    f.Required("InitialLowSpeed", d->InitialLowSpeed);
    f.Required("AdditionalLowSpeedPerLevel", d->AdditionalLowSpeedPerLevel);
    f.Required("AdditionalHighSpeedPerLevel", d->AdditionalHighSpeedPerLevel);
    f.Required("SpeedUpgradeCost", d->SpeedUpgradeCost);
    f.Required("highSpeedDuration", d->highSpeedDuration);
    f.Required("TapToSpeedUpReminderDuration", d->TapToSpeedUpReminderDuration);
    f.Required("NotchAmount", d->NotchAmount);
    f.Optional("FirstInterstitialSeconds", d->FirstInterstitialSeconds);
    f.Optional("RepeatedInterstitialSeconds", d->RepeatedInterstitialSeconds);
    f.Optional("BoostShowInterval", d->BoostShowInterval);
    f.Required("ShowNextStageCoinUpgrade", d->ShowNextStageCoinUpgrade);
    f.Required("RequiredAddCoinForDailyReward", d->RequiredAddCoinForDailyReward);
    f.Required("RewardsByDay", d->RewardsByDay);
    f.Optional("CompetitorFinalRacePosition", d->CompetitorFinalRacePosition);
    f.Optional("raceDurationInHour", d->raceDurationInHour);
    f.Optional("raceTargetAmount", d->raceTargetAmount);
    f.Required("racePrizes", d->racePrizes);
    f.Optional("ShowRaceOnAddCoin", d->ShowRaceOnAddCoin);
    f.Required("AddCoinMarksForSpecialCoin", d->AddCoinMarksForSpecialCoin);
    f.Optional("OfflineEarningsCapHours", d->OfflineEarningsCapHours);

    CostText(f, "AddCoinUpgradeCost", d->AddCoinUpgradeCost);
    NotNegative(f, "CostIncreasePerLevel", d->CostIncreasePerLevel);
    CostText(f, "IncomeUpgradeCost", d->IncomeUpgradeCost);
    CostText(f, "SpeedUpgradeCost", d->SpeedUpgradeCost);
    // A braced list needs pairs of one type, so the float fields share this loop, the int fields
    // have the next one, and the double CostIncreasePerLevel is checked by itself above.
    for (auto [name, value] :
         {std::pair{"InitialHighSpeed", d->InitialHighSpeed}, std::pair{"InitialLowSpeed", d->InitialLowSpeed},
          std::pair{"AdditionalLowSpeedPerLevel", d->AdditionalLowSpeedPerLevel},
          std::pair{"AdditionalHighSpeedPerLevel", d->AdditionalHighSpeedPerLevel}, std::pair{"highSpeedDuration", d->highSpeedDuration},
          std::pair{"TapToSpeedUpReminderDuration", d->TapToSpeedUpReminderDuration},
          // 0 is allowed: a wait of 0 ends at the next frame.
          std::pair{"FirstInterstitialSeconds", d->FirstInterstitialSeconds},
          std::pair{"RepeatedInterstitialSeconds", d->RepeatedInterstitialSeconds}, std::pair{"BoostShowInterval", d->BoostShowInterval},
          std::pair{"OfflineEarningsCapHours", d->OfflineEarningsCapHours}})
        NotNegative(f, name, value);
    for (auto [name, value] : {std::pair{"NotchAmount", d->NotchAmount}, std::pair{"ShowNextStageCoinUpgrade", d->ShowNextStageCoinUpgrade},
                               std::pair{"RequiredAddCoinForDailyReward", d->RequiredAddCoinForDailyReward}})
        NotNegative(f, name, value);
    Entries(f, "RewardsByDay", d->RewardsByDay, kPaidDays, "a reward for each of the first " + std::to_string(kPaidDays) + " days");
    // Unlike the waits above, 0 is refused here: a race needs some length and some target.
    Positive(f, "raceDurationInHour", d->raceDurationInHour);
    Positive(f, "raceTargetAmount", d->raceTargetAmount);
    Entries(f, "racePrizes", d->racePrizes, kRacePlaces, "a prize for each of the " + std::to_string(kRacePlaces) + " places");
    // The marks lists may be empty (no race, no special coin is offered) and hold any levels.
    if (!f.Ok()) {
        if (error) *error = f.Error();
        return nullptr;
    }
    return d;
}

// The instance is replaced only after both reading and checking succeed, so a failed load leaves
// Instance() as it was.
bool GameData::OnLoad(std::string* error) {
    Resources& resources = Context::Current()->resources();
    std::string why;
    auto json = resources.LoadJson("Data", &why);
    if (!json) {
        // FromJson writes its own message; only a failure to load the resource gets this prefix.
        if (error) *error = "tuning data: " + why;
        return false;
    }
    auto data = FromJson(*json, resources.PathOf("Data"), error);
    if (!data) return false;
    SetInstance(std::move(data));
    return true;
}
