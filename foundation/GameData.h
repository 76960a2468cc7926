// foundation/GameData.h
// The tuning asset: costs, speeds, durations, reward and race settings, read by everyone, written by none.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/HoveringTextData.h"

// Loaded once per launch from the resource "Data", before any component's creation step, and shared
// read-only through Instance(). One per game context. Fields without a default here must come from
// the asset; a fresh GameData holds only the defaults below (numbers 0, texts and lists empty).
class GameData {
public:
    HoveringTextData defaultHoveringTextData;
    std::string AddCoinUpgradeCost;
    double CostIncreasePerLevel = 0;  // money: prices past the cost list reach beyond 2^24
    std::string IncomeUpgradeCost;
    float InitialHighSpeed = 0;  // blade cycles per second
    float InitialLowSpeed = 0;
    float AdditionalLowSpeedPerLevel = 0;
    float AdditionalHighSpeedPerLevel = 0;
    std::string SpeedUpgradeCost;
    float highSpeedDuration = 0;  // seconds of high speed after the last tap
    float TapToSpeedUpReminderDuration = 0;
    int NotchAmount = 0;
    float FirstInterstitialSeconds = 60;
    float RepeatedInterstitialSeconds = 60;
    float BoostShowInterval = 30;
    int ShowNextStageCoinUpgrade = 0;
    int RequiredAddCoinForDailyReward = 0;
    std::vector<int> RewardsByDay;
    std::vector<std::vector<int>> CompetitorFinalRacePosition;  // kept in the asset; nothing reads it
    float raceDurationInHour = 3;
    double raceTargetAmount = 100000;
    std::vector<double> racePrizes;
    std::vector<int> ShowRaceOnAddCoin{12, 17, 23};
    std::vector<int> AddCoinMarksForSpecialCoin;
    // Time away earns at the slow-speed rate for at most this many hours; 0 earns nothing.
    float OfflineEarningsCapHours = 2;

    // The loaded asset of the current game, or null before loading.
    static GameData* Instance();
    static void SetInstance(std::unique_ptr<GameData> data);

    // Loads the resource "Data" of the current game into Instance(). On a missing or unreadable
    // asset or a bad field, Instance() stays null and `error` names the file and the field.
    static bool OnLoad(std::string* error);
    static std::unique_ptr<GameData> FromJson(const nlohmann::json& json, const std::string& file, std::string* error);
};
