// app/sim/Bot.h
// A bot that plays the real game headless for hours of game time, and what it saw on the way.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/DateTime.h"

class PreferenceCommitObserver;

struct BotOptions {
    double hours = 1;
    double dt = 1.0 / 60.0;
    enum class Strategy { Cheapest, CoinsFirst, IncomeFirst } strategy = Strategy::Cheapest;
    // With PerOffer each kind of offer has its own chance (boost order: income, speed, special coin).
    enum class Ads { Always, Never, Rate, PerOffer } ads = Ads::Always;
    double adRate = 1;  // chance of taking an offer, with Ads::Rate
    std::array<double, 3> adChanceByOffer{1, 1, 1};
    bool claimsDailyReward = true;
    bool startsRaces = true;
    // The player's setting of earnings while away, written to the store at the start.
    bool offlineEarnings = true;
    double tapsPerSecond = 3;
    std::uint32_t seed = 1;
    std::optional<std::string> storePath;                // none: in memory
    PreferenceCommitObserver* commitObserver = nullptr;  // handed to the game (see GameOptions)
    std::string assetsDirectory;
    // False (the default): the game runs headless without the work only a viewer would notice
    // (Context::presented); the books and milestones are the same as with it, only sooner.
    bool presented = false;
    // The wall clock runs with game time from here; the game is closed and opened again at every
    // local midnight, as a player coming back the next day would.
    DateTime startUtc = DateTime::FromCivil(2026, 3, 1, 8, 0, 0, 0, DateTimeKind::Utc);
    int offsetMinutes = 0;
    bool restartDaily = true;
    // With a session length, the player plays that many game seconds a day and is away until the
    // next morning at 08:00 local time: the wall clock jumps and the game is opened again. With a
    // restart in the middle, the game is also closed and opened again half way through each session.
    double sessionSeconds = 0;
    bool restartMidSession = false;
    // Several sessions a day: the first at `returnHour` local time, each next one
    // `hoursBetweenSessions` later; after the day's last, the next morning's first.
    int sessionsPerDay = 1;
    double returnHour = 8;
    double hoursBetweenSessions = 0;
    std::string playerKind;     // the population's kind this player was drawn from, if any
    double sampleSeconds = 60;  // one row of the per-minute table every this many game seconds
    // Whether the rows read the process's resident memory and heap. The heap's count locks every
    // allocator arena of the process in turn, which stalls the other games' threads: runs side by
    // side that keep no memory columns leave it off.
    bool samplesMemory = true;
    std::function<void(double gameSeconds)> onProgress;  // called about every game minute
};

struct BotMilestone {
    std::string name;    // "add-coin level 5", "first merge", "race 1 offered", ...
    double time = 0;     // game seconds
    std::string detail;  // e.g. the place of a finished race
};

struct BotSample {
    double time = 0;
    double money = 0;
    double incomeRate = 0;  // money per second as the HUD shows it
    int addCoinLevel = 0, incomeLevel = 0, speedLevel = 0, mergeLevel = 0, coins = 0;
    bool incomeBoost = false, speedBoost = false;
    // The books so far: every credit and every debit of the wallet; it should hold start + credits - debits.
    double credits = 0, debits = 0;
    // The things a long run could pile up, to see that they stay flat: the process's resident memory
    // and its heap in use, the scene's objects, live tweens and routines, and the floating texts
    // (made and idle).
    long residentKb = 0, heapKb = 0;
    int sceneObjects = 0, tweens = 0, routines = 0, texts = 0, idleTexts = 0;
    // The notches switched on: with the coins, what pays, and so what puts texts in flight.
    int notches = 0;
};

struct BotResult {
    bool started = false;
    std::string error;
    std::vector<BotMilestone> milestones;
    // From the game's statistics: "blade hits", "notches", "daily rewards", "race prizes", "earnings while away".
    std::map<std::string, double> moneyBySource;
    double gains = 0, purchases = 0, startMoney = 0, finalMoney = 0;
    double maxLedgerError = 0;  // largest |wallet - (start + gains - purchases)| seen at a sample
    std::vector<BotSample> samples;
    double gameSeconds = 0, wallSeconds = 0;
    double startSeconds = 0;  // wall time of the first start (loading and building the scene)
    int adsWatched = 0, restarts = 0, dailyClaims = 0;
};

BotResult RunBot(const BotOptions& options);
const char* StrategyName(BotOptions::Strategy s);
