// economy/StatisticsPanel.h
// The statistics panel: the player's kept statistics, one row each, opened from the HUD.
#pragma once

#include <array>
#include <string>

#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "foundation/GenericUIPanel.h"
#include "foundation/Statistics.h"

// A scene singleton for the whole run, hidden until opened. While shown it rewrites its values every
// frame from the store, so a payment or a tap behind it shows at once; amounts are written as the
// HUD writes money.
class StatisticsPanel : public GenericUIPanel<StatisticsPanel> {
public:
    static constexpr int kRowCount = 15;
    // The rows, top to bottom: their labels as shown.
    static const std::array<const char*, kRowCount>& RowLabels();
    // Each row's value for a snapshot, as the panel writes it.
    static std::array<std::string, kRowCount> RowValues(const Statistics::Snapshot& stats);
    // "0m", "1h 23m", "250h 5m": play time runs past a day.
    static std::string PlayTimeText(double seconds);

    std::array<Ref<Text>, kRowCount> valueTexts;  // set in the scene

    void Show() override;
    void OnCreate() override;
    void OnFrame() override;

    void OnOpenClick() { Show(); }
    void OnCloseClick() { Hide(); }

private:
    void WriteValues();
};
