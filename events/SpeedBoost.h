// events/SpeedBoost.h
// The speed boost: while it runs, the blade speed is multiplied by its amount.
#pragma once

#include "events/Boost.h"
#include "foundation/Prefs.h"

// The scene's one speed boost. Lives with the HUD. Beyond the boost behaviour it keeps the day-seven
// prize when the player takes it later: stored, so it waits across restarts until a boost uses it.
class SpeedBoost : public Boost<SpeedBoost> {
public:
    BoolPref extendedBoostSaved{PrefKeys::ExtendedSpeedBoostSaved, false};

    // The next boost to start runs the extended time.
    void SaveExtendedBoost() { extendedBoostSaved.SetValue(true); }
    // Called as a boost starts: true (and the prize used up) when one was saved.
    bool TakeSavedExtension() {
        if (!extendedBoostSaved.GetValue()) return false;
        extendedBoostSaved.SetValue(false);
        return true;
    }
};
