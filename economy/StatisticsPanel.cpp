// economy/StatisticsPanel.cpp
#include "economy/StatisticsPanel.h"

#include <algorithm>
#include <cmath>

#include "foundation/Formats.h"

// Shows the game's running statistics as a fixed list of label and value rows. RowLabels and
// RowValues are two parallel arrays joined only by row index, so a row added, moved or removed in
// one needs the same change in the other. WriteValues reads a fresh snapshot and fills the scene's
// text elements, once before the panel appears and then on each frame while it is shown.
const std::array<const char*, StatisticsPanel::kRowCount>& StatisticsPanel::RowLabels() {
    static const std::array<const char*, kRowCount> labels{"Earned from blade hits",
                                                           "Earned from notches",
                                                           "Earned from daily rewards",
                                                           "Earned from race prizes",
                                                           "Earned while away",
                                                           "Spent",
                                                           "Levels granted by ads",
                                                           "Play time",
                                                           "Sessions",
                                                           "Taps",
                                                           "Merges",
                                                           "Highest coin stage",
                                                           "Ads watched",
                                                           "Races run",
                                                           "Races won"};
    return labels;
}

// Negative or non-finite times count as 0. Hours do not roll over into days: 93600 s reads "26h
// 0m".
std::string StatisticsPanel::PlayTimeText(double seconds) {
    const long long minutes = static_cast<long long>(std::max(0.0, std::isfinite(seconds) ? seconds : 0.0) / 60.0);
    if (minutes < 60) return std::to_string(minutes) + "m";
    return std::to_string(minutes / 60) + "h " + std::to_string(minutes % 60) + "m";
}

// The order must follow RowLabels. A value left out still compiles: the later ones move up a row
// and the last row is left empty.
std::array<std::string, StatisticsPanel::kRowCount> StatisticsPanel::RowValues(const Statistics::Snapshot& s) {
    const auto money = [](double v) { return FormatAmount("0", v) + "$"; };
    const auto count = [](std::int32_t n) { return FormatAmount("0", static_cast<double>(n)); };
    return {money(s.Earned(MoneySource::BladeHits)),
            money(s.Earned(MoneySource::Notches)),
            money(s.Earned(MoneySource::DailyRewards)),
            money(s.Earned(MoneySource::RacePrizes)),
            money(s.Earned(MoneySource::OfflineEarnings)),
            money(s.spent),
            count(s.adLevels),
            PlayTimeText(s.playSeconds),
            count(s.sessions),
            count(s.taps),
            count(s.merges),
            count(s.highestCoinStage),
            count(s.adsWatched),
            count(s.racesRun),
            count(s.racesWon)};
}

void StatisticsPanel::OnCreate() {
    GenericUIPanel<StatisticsPanel>::OnCreate();
    Hide();
}

void StatisticsPanel::Show() {
    // Written before the base class shows the panel, so it does not open with the texts of its
    // last showing.
    WriteValues();
    GenericUIPanel<StatisticsPanel>::Show();
}

void StatisticsPanel::OnFrame() {
    if (IsShown()) WriteValues();
}

void StatisticsPanel::WriteValues() {
    const std::array<std::string, kRowCount> values = RowValues(Statistics::Read());
    // Rows without a text element are skipped, and a text is assigned only when it differs, so
    // unchanged rows are left alone on each frame.
    for (int i = 0; i < kRowCount; ++i)
        if (Text* t = valueTexts[static_cast<std::size_t>(i)].get(); t && t->text != values[static_cast<std::size_t>(i)])
            t->text = values[static_cast<std::size_t>(i)];
}
