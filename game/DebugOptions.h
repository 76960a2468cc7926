// game/DebugOptions.h
// The game's page in the developer panel: the level index, the money total and a level reload.
#pragma once

class DebugOptions {
public:
    // Run once after the first scene has loaded: makes the options and registers them.
    static void OnStartup();
    static DebugOptions* Current();

    // Shown as the stored "LevelIndex" plus 1; writing v stores v - 1 (no bounds).
    int LevelId() const;
    void SetLevelId(int value);
    // The stored "MoneyCount", read and written directly (no money event, the counter is not told).
    double Money() const;
    void SetMoney(double value);
    // Reloads the level of the active game manager, found by search, if there is one.
    void LoadLevel();
};
