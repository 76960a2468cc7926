// fuzz/GameDataFuzz.cpp
// Fuzzes the tuning asset loader: any bytes, parsed as JSON, then read as the game's tuning data.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/GameData.h"
#include "fuzz/FuzzSupport.h"

// Bytes go through a JSON parse into GameData::FromJson, and whatever comes back is read. The
// error text is consumed on success and on failure alike. Only when a tuning object was built are
// its costs, numbers and lists summed, so a bad value in them gets touched under the sanitizers.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With exceptions off, malformed bytes give a discarded JSON value instead of a throw. That
    // value still goes to the loader, so its handling of unparsable input is exercised too.
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    std::string error;
    const std::unique_ptr<GameData> tuning = GameData::FromJson(json, "assets/Data.json", &error);
    FuzzSupport::Consume(error);
    // A rejected input is an ordinary outcome here, not a failure of the run.
    if (!tuning) return 0;
    FuzzSupport::Consume(tuning->AddCoinUpgradeCost + tuning->IncomeUpgradeCost + tuning->SpeedUpgradeCost);
    // The total has no meaning; adding the fields up is just a cheap way to read them.
    double sum = tuning->defaultHoveringTextData.defaultPoolSize + tuning->defaultHoveringTextData.maxPoolSize +
        tuning->CostIncreasePerLevel + tuning->InitialHighSpeed + tuning->InitialLowSpeed + tuning->AdditionalLowSpeedPerLevel +
        tuning->AdditionalHighSpeedPerLevel + tuning->highSpeedDuration + tuning->TapToSpeedUpReminderDuration + tuning->NotchAmount +
        tuning->FirstInterstitialSeconds + tuning->RepeatedInterstitialSeconds + tuning->BoostShowInterval +
        tuning->ShowNextStageCoinUpgrade + tuning->RequiredAddCoinForDailyReward + tuning->raceDurationInHour + tuning->raceTargetAmount;
    for (int v : tuning->RewardsByDay) sum += v;
    for (const auto& row : tuning->CompetitorFinalRacePosition)
        for (int v : row) sum += v;
    for (float v : tuning->racePrizes) sum += v;
    for (int v : tuning->ShowRaceOnAddCoin) sum += v;
    for (int v : tuning->AddCoinMarksForSpecialCoin) sum += v;
    FuzzSupport::Consume(sum);
    return 0;
}
