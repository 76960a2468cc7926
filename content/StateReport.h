// content/StateReport.h
// The whole visible state of a running game as one JSON object, for the driver, tools and tests.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/Context.h"

namespace StateReport {
// time, money, prefs (every persisted key as stored, null when absent), ads, and the game's parts.
nlohmann::json Build(Context& context);
// Every persisted key as stored: {"LevelIndex": 0, "DailyRewardDate": null, ...}.
nlohmann::json Prefs(Context& context);
}  // namespace StateReport
