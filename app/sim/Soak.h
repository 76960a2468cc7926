// app/sim/Soak.h
// The verdict on a long bot run: the wallet kept its books at every sample, and memory and the
// scene stayed flat once the game had warmed up.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/sim/Bot.h"

// How far a soak may stray before it fails.
struct SoakLimits {
    // The books are kept in doubles from the wallet's own before-and-after values, so they should
    // match the wallet, a double too, almost exactly. Allowed: eight steps of the wallet (2^-50 of it; a
    // double holds 53 significant bits), plus double rounding over millions of additions, which stays far
    // below a part in 10^10 of all the money that went through. A missed or doubled payment is larger.
    double ledgerOfWallet = 1.0 / (1LL << 50);
    double ledgerOfTurnover = 1e-10;
    double ledgerFloor = 1e-6;
    // The first quarter of the run is warm-up. The last quarter's peak may pass the second quarter's by
    // a fraction plus a slack; more means something keeps growing. Memory is held to a tenth; counts
    // to a quarter, because pools and tweens follow the game's pace, which still rises with late
    // purchases (more coins paying more often), up to a ceiling that a leak never has.
    double memoryFraction = 0.10;
    long residentSlackKb = 4 * 1024;  // allocator and sanitizer bookkeeping settle in steps of megabytes
    long heapSlackKb = 1024;
    double countFraction = 0.25;
    int countSlack = 16;
};

struct SoakVerdict {
    std::vector<std::string> problems;  // empty: the soak passed
    double worstLedgerGap = 0, worstLedgerTime = 0, worstLedgerAllowed = 0;
    long warmResidentKb = 0, endResidentKb = 0, peakResidentKb = 0;
    long warmHeapKb = 0, endHeapKb = 0;
    int maxSceneObjects = 0, maxTweens = 0, maxRoutines = 0, maxTexts = 0;

    bool Passed() const { return problems.empty(); }
};

SoakVerdict JudgeSoak(const BotResult& result, const SoakLimits& limits = {});
void PrintSoakSummary(std::ostream& out, const BotResult& result, const SoakVerdict& verdict);
