// game/GameManager.h
// The game's top-level singleton: start-up, the level container, level loading, and the ad,
// service and review flows that run on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "foundation/CyclingList.h"
#include "foundation/MonoSingleton.h"
#include "foundation/Prefs.h"
#include "game/Level.h"

struct AdInfo;

class GameManager : public MonoSingleton<GameManager> {
public:
    static constexpr const char* LevelPrefName = "LevelIndex";

    // The level templates in play order, set in the scene.
    std::vector<Ref<Level>> levelPrefabs;

    // The container of the current level and of other spawned objects; none until creation.
    static Transform* Thrash();
    // The persisted level index; none until creation.
    static IntPref* LevelPref();

    // The three ad unit ids (configuration: 16 lowercase hexadecimal digits each).
    static const std::string& BannerAdUnitId();
    static const std::string& RewardedAdUnitId();
    static const std::string& InterstitialAdUnitId();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // Clears the container and loads the level named by the persisted index.
    void LoadLevel();
    void ResetGame() { LoadLevel(); }
    int TotalLevelCount() const { return static_cast<int>(levelPrefabs.size()); }

    // Service start-up, in the order the creation step calls them; the ad side lives in services/.
    void StartServices();
    void OnSdkInitialized();
    void SetupAndroidRateUs();
    void TrackAdRevenue(const AdInfo& adInfo);

    // Ad formats, set up once the ad service reports that it is initialised.
    void InitializeBannerAds();
    void InitializeRewardedAds();
    void InitializeInterstitialAds();
    void StartBoostShowRoutine();

private:
    void ClearThrash();

    NotCopied<CyclingList<Ref<Level>>> _levels;
};
