// app/sim/Soak.h
// The verdict on a long bot run: the wallet kept its books at every sample, and memory and the
// scene stayed flat once the game had warmed up.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/sim/Bot.h"

// What one thing in play may bring of a count that the soak watches: a coin on the track, a floating
// text in play (taken from its pool), a text made (in play or idle), a live tween. Notches are built
// with the level and bring nothing of their own once switched on but the texts they pay with.
struct SoakShare {
    double perCoin = 0, perTextInPlay = 0, perTextMade = 0, perTween = 0;
    // Pools keep what the busiest moment so far needed: held by the peaks so far, not by the sample.
    bool pooled = false;
};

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
    // a fraction plus a slack; more means something keeps growing. Memory is held to a tenth.
    double memoryFraction = 0.10;
    long residentSlackKb = 4 * 1024;  // allocator and sanitizer bookkeeping settle in steps of megabytes
    long heapSlackKb = 1024;
    // Counts follow the game's pace, which rises for hours with late purchases (more coins paying more
    // often, so more texts in flight). So a count is judged after taking off what the scene holds at
    // that sample, by the shares below; what is left (the HUD's own, and any leak) may grow by a slack,
    // and by a tenth of what the scene held after warm-up, since the shares are estimates.
    double countFraction = 0.10;
    int countSlack = 16;
    // A coin is itself, its two sounds and its pooled pieces; a text is one object.
    SoakShare sceneObjects{.perCoin = 10, .perTextMade = 1, .pooled = true};
    // A merge moves and spins each piece it takes. A text fades all its life, rises for most of it and
    // punches at its start: two on average.
    SoakShare tweens{.perCoin = 2, .perTextInPlay = 2};
    SoakShare routines{.perCoin = 1};
    // The pool of texts grows to the most texts in play at once, and no further.
    SoakShare texts{.perTextInPlay = 1, .pooled = true};
    // Every text in play fades until it goes back to its pool and rises for most of that time: about two
    // live tweens each. Texts in play that outgrow their tweens are stuck, never pooled again.
    SoakShare textsInPlay{.perTween = 0.5};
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
