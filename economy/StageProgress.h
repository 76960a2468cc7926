// economy/StageProgress.h
// Drives the stage progress bar from the add-coin level: every ShowNextStageCoinUpgrade levels are one stage.
#pragma once

#include "economy/AddCoinFollower.h"

// Sits on the bar's own object and lives with the HUD. Stage n (from 1) holds the add-coin levels
// from (n - 1) × mark up to n × mark; the bar shows n and n + 1 and fills as the level climbs towards
// the next mark, so it is full when the "next stage" badge first appears and starts again from there.
// With a mark of 0 there are no stages to count and the bar is hidden.
class StageProgress : public AddCoinFollower {
public:
    // Sets the stage numbers and the fill from the stored add-coin level.
    void OnAddCoinUpgraded() override;
};
