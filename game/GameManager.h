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
#include "platform/ReviewService.h"

struct AdInfo;
struct AdError;
struct AdReward;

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
    // Drops the ad and service subscriptions made on creation and at the ad service's start.
    void OnDestroyed() override;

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
    void LoadRewardedAd();
    void LoadInterstitial();
    // Called by the interstitial timer: shows a ready interstitial or retries with a growing delay.
    void ShowInterstitial();

    // Starts the store's review flow directly, without looking at or setting "IsRateShowed".
    void ShowRateUs();
    Routine ShowRateRoutine();

    // The attribution service's app token (configuration, 12 lowercase letters or digits), set in
    // the scene; never written to the log in full.
    std::string attributionAppToken;

    // Ad retry state; none of it is persisted, each run starts at 0.
    int interstitialRetryAttempt = 0;
    int interstitialShowRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    // The pending interstitial timer (a delayed ShowInterstitial), or none.
    NotCopied<RoutineHandle> interstitialCoroutine;

    // The seconds every ad retry waits after its n-th consecutive failure: 2^min(6, n).
    static float RetryDelay(int attempt);

private:
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const AdError& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdError& errorInfo, const AdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnBannerAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnBannerAdLoadFailedEvent(const std::string& adUnitId, const AdError& errorInfo);
    void OnBannerAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnBannerAdExpandedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnBannerAdCollapsedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const AdError& errorInfo);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const AdError& errorInfo, const AdInfo& adInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);

    Routine BoostShowRoutine();
    void PauseForAd();
    void ResumeAfterAd();
    // Stops the pending interstitial timer, if any, and arms it again for `seconds`.
    void RestartInterstitialTimer(float seconds);
    void StopAdSubscriptions();

    // The review service's client, made on creation, and the token of a granted request while the
    // review flow runs.
    NotCopied<std::optional<ReviewClient>> _reviewManager;
    NotCopied<std::optional<ReviewInfo>> _playReviewInfo;
    NotCopied<bool> _adsSubscribed;

    void ClearThrash();

    NotCopied<CyclingList<Ref<Level>>> _levels;
};
