// app/sim/Soak.cpp
#include "app/sim/Soak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/sim/Report.h"

namespace {

// The largest value of one measure over the samples from `begin` to `end`.
template <class T>
T Peak(const std::vector<BotSample>& samples, std::size_t begin, std::size_t end, T BotSample::*field) {
    // The peak starts from zero, so an empty range gives 0 and a measure below zero would not
    // show.
    T peak{};
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, samples[i].*field);
    return peak;
}

// Compares the last quarter's peak with the second quarter's; the first quarter is warm-up.
template <class T>
void CheckFlat(const std::vector<BotSample>& samples, T BotSample::*field, const char* what, double fraction, T slack,
               std::vector<std::string>& problems) {
    // Whole quarters are used: with 10 samples a quarter is 2, the settled peak comes from samples
    // 2 and 3 and the late one from 8 and 9. Samples between them are not looked at.
    const std::size_t n = samples.size(), quarter = n / 4;
    const T settled = Peak(samples, quarter, 2 * quarter, field);
    const T late = Peak(samples, n - quarter, n, field);
    // With a settled peak of 100000, a fraction of 0.10 and a slack of 4096, up to 114096 passes.
    // The sum is done in doubles because the fraction would be lost in a whole-number type.
    const double allowed = static_cast<double>(settled) * (1 + fraction) + static_cast<double>(slack);
    if (static_cast<double>(late) > allowed)
        problems.push_back(std::string(what) + " kept growing after warm-up: peak " + std::to_string(settled) + " in the second quarter, " +
                           std::to_string(late) + " in the last (allowed " + std::to_string(static_cast<long>(allowed)) + ")");
}

// The texts made less those idle in the pool; a negative difference counts as none.
int TextsInPlay(const BotSample& s) { return std::max(0, s.texts - s.idleTexts); }

// Read can be a lambda or a plain function such as TextsInPlay. The result has one entry per
// sample, in order, so that CheckHeld can subtract Held's list from it index by index.
template <class Read>
std::vector<int> Series(const std::vector<BotSample>& samples, Read read) {
    std::vector<int> counts;
    counts.reserve(samples.size());
    for (const BotSample& s : samples) counts.push_back(read(s));
    return counts;
}

// What the scene holds of one count at each sample, by `share`.
std::vector<double> Held(const std::vector<BotSample>& samples, const SoakShare& share) {
    std::vector<double> held;
    held.reserve(samples.size());
    // These live outside the loop so that a pooled share can carry its peaks from sample to
    // sample.
    int coins = 0, inPlay = 0, made = 0;
    for (const BotSample& s : samples) {
        if (share.pooled) {
            // Each peak runs on its own and may come from a different sample. With 10 per coin and
            // 1 per text made, 5 coins and then 3, with 20 texts made both times, hold 70 and 70;
            // without pooling they would hold 70 and 50.
            coins = std::max(coins, s.coins);
            inPlay = std::max(inPlay, TextsInPlay(s));
            made = std::max(made, s.texts);
        } else {
            coins = s.coins, inPlay = TextsInPlay(s), made = s.texts;
        }
        // Tweens come from the sample itself even when the share is pooled.
        held.push_back(share.perCoin * coins + share.perTextInPlay * inPlay + share.perTextMade * made + share.perTween * s.tweens);
    }
    return held;
}

// Judges a count by what is left of it once the scene's holdings are taken off: the fixed part of the
// game, and whatever leaks. The last quarter's peak of that may pass the second quarter's by a slack,
// and by a fraction of what the scene held then, since the shares are estimates.
void CheckHeld(const std::vector<BotSample>& samples, const std::vector<int>& counts, const char* what, const SoakShare& share,
               double fraction, int slack, std::vector<std::string>& problems) {
    const std::vector<double> held = Held(samples, share);
    std::vector<double> left(counts.size());
    // May go below zero when the shares overrate what a thing brings; what counts below is the
    // change between quarters, not the level.
    for (std::size_t i = 0; i < counts.size(); ++i) left[i] = counts[i] - held[i];
    const std::size_t n = samples.size(), quarter = n / 4;
    // Needs at least four samples, or the quarter is empty and max_element returns an iterator
    // that must not be read. JudgeSoak turns away fewer than eight before it gets here.
    const double settled = *std::max_element(left.begin() + quarter, left.begin() + 2 * quarter);
    const double late = *std::max_element(left.end() - quarter, left.end());
    const double settledHeld = *std::max_element(held.begin() + quarter, held.begin() + 2 * quarter);
    // With 40 left over and 200 held at their second-quarter peaks, a fraction of 0.10 and a slack
    // of 16, the limit is 40 + 20 + 16 = 76. The two peaks may fall at different samples.
    const double allowed = settled + fraction * settledHeld + slack;
    if (late > allowed) {
        char line[320];
        std::snprintf(line, sizeof line,
                      "%s kept growing after warm-up beyond what the scene holds: %.0f more than it at the peak of the "
                      "second quarter, %.0f in the last (allowed %.0f)",
                      what, settled, late, allowed);
        problems.push_back(line);
    }
}

}  // namespace

// Collects problems rather than stopping at the first. The books are checked sample by sample,
// then the summary figures are filled in, then growth is judged, which needs enough samples to
// split into quarters.
SoakVerdict JudgeSoak(const BotResult& r, const SoakLimits& limits) {
    SoakVerdict v;
    if (!r.started) {
        v.problems.push_back("the game did not start: " + r.error);
        return v;
    }
    // A run that started and then hit an error is still judged on the samples it took.
    if (!r.error.empty()) v.problems.push_back(r.error);
    const std::vector<BotSample>& samples = r.samples;
    for (const BotSample& s : samples) {
        const double ledger = r.startMoney + s.credits - s.debits;
        const double gap = std::fabs(s.money - ledger);
        // Credits and debits are added, not netted, because rounding builds up with the money
        // moved in either direction.
        const double turnover = std::fabs(r.startMoney) + s.credits + s.debits;
        // For a wallet of 1000000 and a turnover of 2000000 the default limits allow about
        // 0.000201: 0.0002 for the turnover, 0.000001 as the floor and next to nothing for the
        // wallet's own steps.
        const double allowed = limits.ledgerFloor + limits.ledgerOfWallet * std::max(std::fabs(s.money), std::fabs(ledger)) +
            limits.ledgerOfTurnover * turnover;
        // With >= even a run without a gap records a time and an allowance, since the worst gap
        // starts at 0. Among equal gaps the latest wins.
        if (gap >= v.worstLedgerGap) {
            v.worstLedgerGap = gap;
            v.worstLedgerTime = s.time;
            v.worstLedgerAllowed = allowed;
        }
        // Stops adding ledger lines once the list holds eight problems, as one wrong payment would
        // show again at later samples. The worst gap is still followed.
        if (gap > allowed && v.problems.size() < 8) {
            char line[200];
            std::snprintf(line, sizeof line, "at %s the wallet holds %.3f but the books say %.3f (gap %.3g, allowed %.3g)",
                          ClockText(s.time).c_str(), s.money, ledger, gap, allowed);
            v.problems.push_back(line);
        }
    }
    if (samples.empty()) return v;
    // The first sample after the warm-up quarter: index 10 of 40.
    v.warmResidentKb = samples[samples.size() / 4].residentKb;
    v.endResidentKb = samples.back().residentKb;
    v.peakResidentKb = Peak(samples, 0, samples.size(), &BotSample::residentKb);
    v.warmHeapKb = samples[samples.size() / 4].heapKb;
    v.endHeapKb = samples.back().heapKb;
    v.maxSceneObjects = Peak(samples, 0, samples.size(), &BotSample::sceneObjects);
    v.maxTweens = Peak(samples, 0, samples.size(), &BotSample::tweens);
    v.maxRoutines = Peak(samples, 0, samples.size(), &BotSample::routines);
    v.maxTexts = Peak(samples, 0, samples.size(), &BotSample::texts);
    // Eight samples make quarters of two. The figures above are already set by now, so
    // PrintSoakSummary has them even for a short run.
    if (samples.size() < 8) {
        v.problems.push_back("too few samples (" + std::to_string(samples.size()) + ") to tell growth from warm-up");
        return v;
    }
    const double memory = limits.memoryFraction, counts = limits.countFraction;
    // Memory is judged as a whole, with nothing taken off for coins or texts, unlike the counts
    // below.
    CheckFlat(samples, &BotSample::residentKb, "resident memory (KB)", memory, limits.residentSlackKb, v.problems);
    CheckFlat(samples, &BotSample::heapKb, "heap in use (KB)", memory, limits.heapSlackKb, v.problems);
    const int slack = limits.countSlack;
    // Turns a member of BotSample into its list of values, so the counts can share CheckHeld with
    // TextsInPlay, which is computed and not a field.
    auto series = [&](int BotSample::*field) { return Series(samples, [field](const BotSample& s) { return s.*field; }); };
    CheckHeld(samples, series(&BotSample::sceneObjects), "scene objects", limits.sceneObjects, counts, slack, v.problems);
    CheckHeld(samples, series(&BotSample::tweens), "live tweens", limits.tweens, counts, slack, v.problems);
    CheckHeld(samples, series(&BotSample::routines), "routines", limits.routines, counts, slack, v.problems);
    CheckHeld(samples, series(&BotSample::texts), "floating texts", limits.texts, counts, slack, v.problems);
    CheckHeld(samples, Series(samples, TextsInPlay), "floating texts in play", limits.textsInPlay, counts, slack, v.problems);
    return v;
}

// Prints what JudgeSoak has already worked out and judges nothing itself, so the verdict must come
// from the same result.
void PrintSoakSummary(std::ostream& out, const BotResult& r, const SoakVerdict& v) {
    char line[256];
    out << "\nsoak: " << ClockText(r.gameSeconds) << " of game time in " << ClockText(r.wallSeconds) << " of wall time, "
        << r.samples.size() << " samples\n";
    std::snprintf(line, sizeof line, "  ledger: largest gap %.3g at %s (allowed there %.3g)\n", v.worstLedgerGap,
                  ClockText(v.worstLedgerTime).c_str(), v.worstLedgerAllowed);
    out << line;
    // Dividing by 1024.0 and not 1024 keeps the decimals, since the figures are whole KB.
    std::snprintf(line, sizeof line, "  resident memory: %.1f MB after warm-up, %.1f MB at the end, %.1f MB at the peak\n",
                  v.warmResidentKb / 1024.0, v.endResidentKb / 1024.0, v.peakResidentKb / 1024.0);
    out << line;
    std::snprintf(line, sizeof line, "  heap in use: %.1f MB after warm-up, %.1f MB at the end\n", v.warmHeapKb / 1024.0,
                  v.endHeapKb / 1024.0);
    out << line;
    out << "  most at once: " << v.maxSceneObjects << " scene objects, " << v.maxTweens << " tweens, " << v.maxRoutines << " routines, "
        << v.maxTexts << " floating texts\n";
    for (const std::string& p : v.problems) out << "  FAIL: " << p << "\n";
    // Passed() looks at the same list as the FAIL lines, so the last line can't disagree with
    // them.
    out << (v.Passed() ? "soak passed\n" : "soak FAILED\n");
}
