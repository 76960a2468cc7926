// foundation/GameData.cpp
#include "foundation/GameData.h"

#include "engine/Context.h"
#include "engine/ContextLocal.h"
#include "engine/JsonFields.h"
#include "engine/Resources.h"

static ContextLocal<std::unique_ptr<GameData>> g_instance;

GameData* GameData::Instance() { return g_instance->get(); }

void GameData::SetInstance(std::unique_ptr<GameData> data) { *g_instance = std::move(data); }

std::unique_ptr<GameData> GameData::FromJson(const nlohmann::json& json, const std::string& file, std::string* error) {
    auto d = std::make_unique<GameData>();
    JsonFields f(json, file);
    if (const nlohmann::json* text = f.Child("defaultHoveringTextData")) {
        JsonFields t(*text, file, "defaultHoveringTextData");
        t.Optional("defaultPoolSize", d->defaultHoveringTextData.defaultPoolSize);
        t.Optional("maxPoolSize", d->defaultHoveringTextData.maxPoolSize);
        f.Adopt(t);
    }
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
    if (!f.Ok()) {
        if (error) *error = f.Error();
        return nullptr;
    }
    return d;
}

bool GameData::OnLoad(std::string* error) {
    Resources& resources = Context::Current()->resources();
    std::string why;
    auto json = resources.LoadJson("Data", &why);
    if (!json) {
        if (error) *error = "tuning data: " + why;
        return false;
    }
    auto data = FromJson(*json, resources.PathOf("Data"), error);
    if (!data) return false;
    SetInstance(std::move(data));
    return true;
}
