// services/GameManagerAds.cpp
// GameManager's ad side: the callbacks of each ad format, loading with capped retries, the pause
// while a full-screen ad is up, the interstitial timer and the timed reveal of the boost offers.
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Audio.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "foundation/Extensions.h"
#include "foundation/GameData.h"
#include "foundation/Statistics.h"
#include "game/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"

namespace {
// The asset's constructor values, for a game run without a loaded tuning asset.
const GameData& Tuning() {
    // Built once, on the first call, so the reference handed out stays valid. The instance is
    // looked up again at each call, so an asset loaded later replaces these defaults from then on.
    static const GameData defaults;
    const GameData* data = GameData::Instance();
    return data ? *data : defaults;
}

// Null when the current services have no ad network. Every user in this file tests for that and
// then does nothing, so the game runs on without ads.
AdNetwork* Ads() { return PlatformServices::Current().ads(); }

// The banner's background: a light blue behind the bottom edge.
constexpr float kBannerR = 0.0f, kBannerG = 0.6905147f, kBannerB = 0.9921f, kBannerA = 1.0f;
}  // namespace

// The wait in seconds is two to the power of the attempt, capped at the sixth: attempt 1 gives 2,
// attempt 3 gives 8, attempt 6 and later give 64. Callers raise their counter before asking, so
// the first retry waits 2 seconds, not 1.
float GameManager::RetryDelay(int attempt) { return static_cast<float>(std::pow(2.0, static_cast<double>(std::min(6, attempt)))); }

// Sets fixed values and keeps no count, so a second pause changes nothing and a single
// ResumeAfterAd ends it.
void GameManager::PauseForAd() {
    Time::SetTimeScale(0);
    Audio::SetPaused(true);
}

// The time scale goes back to 1, whatever it was before the ad. A rewarded ad can get here twice,
// on the reward and on the dismissal, and the second call just sets the same values again.
void GameManager::ResumeAfterAd() {
    Time::SetTimeScale(1);
    Audio::SetPaused(false);
}

// The pending timer is stopped before its handle is overwritten. Without that the old routine
// would run on with nothing left to stop it by, and two interstitials could come due.
void GameManager::RestartInterstitialTimer(float seconds) {
    Extensions::SafeStopCoroutine(*this, *interstitialCoroutine);
    *interstitialCoroutine = Extensions::InvokeAfterSeconds(*this, seconds, [this] { ShowInterstitial(); });
}

// --- Rewarded ---

void GameManager::InitializeRewardedAds() {
    AdNetwork* ads = Ads();
    if (!ads) return;
    FullscreenAds& rewarded = ads->Rewarded();
    // The handlers go in before the first load is requested at the end, so its outcome finds them
    // in place. Each Add here needs its matching Remove in StopAdSubscriptions, because the event
    // keeps a pointer to this manager.
    rewarded.Loaded.Add(this, &GameManager::OnRewardedAdLoadedEvent);
    rewarded.LoadFailed.Add(this, &GameManager::OnRewardedAdFailedEvent);
    rewarded.DisplayFailed.Add(this, &GameManager::OnRewardedAdFailedToDisplayEvent);
    rewarded.Displayed.Add(this, &GameManager::OnRewardedAdDisplayedEvent);
    rewarded.Clicked.Add(this, &GameManager::OnRewardedAdClickedEvent);
    rewarded.Hidden.Add(this, &GameManager::OnRewardedAdDismissedEvent);
    rewarded.ReceivedReward.Add(this, &GameManager::OnRewardedAdReceivedRewardEvent);
    rewarded.RevenuePaid.Add(this, &GameManager::OnRewardedAdRevenuePaidEvent);
    *_adsSubscribed = true;
    LoadRewardedAd();
}

void GameManager::LoadRewardedAd() {
    if (AdNetwork* ads = Ads()) ads->Rewarded().Load(RewardedAdUnitId());
}

void GameManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad loaded");
    // A load that succeeds ends the run of failures: the next failure starts again at a 2 second
    // wait.
    rewardedRetryAttempt = 0;
}

void GameManager::OnRewardedAdFailedEvent(const std::string&, const AdError& errorInfo) {
    Log::Info(std::string("Rewarded ad failed to load with error code: ") + AdErrorCodeName(errorInfo.code));
    // Raised before the delay is worked out. Three failures in a row wait 2, 4 and 8 seconds, and
    // the loading goes on at 64 second intervals for as long as it keeps failing.
    ++rewardedRetryAttempt;
    Extensions::InvokeAfterSeconds(*this, RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
}

void GameManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError& errorInfo, const AdInfo&) {
    Log::Info(std::string("Rewarded ad failed to display with error code: ") + AdErrorCodeName(errorInfo.code));
    // The game is resumed even if the display never got as far as pausing it, which costs nothing.
    // The next ad is requested at once, without the growing delay of a failed load.
    ResumeAfterAd();
    LoadRewardedAd();
}

void GameManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad displayed");
    PauseForAd();
}

void GameManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) { Log::Info("Rewarded ad clicked"); }

void GameManager::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&) {
    Log::Info("Rewarded ad dismissed");
    ResumeAfterAd();
    // A shown ad is used up, so the next one is requested as soon as this one closes. This happens
    // with or without a reward; the interstitial timer is touched only by the reward handler.
    LoadRewardedAd();
}

void GameManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
    Log::Info("Rewarded ad received reward");
    Statistics::CountAdWatched();
    ResumeAfterAd();
    // A watched ad pushes the next interstitial back by the whole repeat interval, counted from
    // the reward. It also arms the timer when none was running, for instance after an interstitial
    // failed to display.
    RestartInterstitialTimer(Tuning().RepeatedInterstitialSeconds);
}

void GameManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& adInfo) {
    Log::Info("Rewarded ad revenue paid");
    TrackAdRevenue(adInfo);
}

// --- Banner ---

void GameManager::InitializeBannerAds() {
    AdNetwork* ads = Ads();
    if (!ads) return;
    BannerAds& banner = ads->Banner();
    banner.Loaded.Add(this, &GameManager::OnBannerAdLoadedEvent);
    banner.LoadFailed.Add(this, &GameManager::OnBannerAdLoadFailedEvent);
    banner.Clicked.Add(this, &GameManager::OnBannerAdClickedEvent);
    banner.RevenuePaid.Add(this, &GameManager::OnBannerAdRevenuePaidEvent);
    banner.Expanded.Add(this, &GameManager::OnBannerAdExpandedEvent);
    banner.Collapsed.Add(this, &GameManager::OnBannerAdCollapsedEvent);
    *_adsSubscribed = true;
    // Created after the handlers are in place, since showing the banner depends on the Loaded
    // handler: nothing else here calls Show.
    banner.Create(BannerAdUnitId(), BannerPosition::BottomCenter);
    banner.SetBackgroundColor(BannerAdUnitId(), kBannerR, kBannerG, kBannerB, kBannerA);
}

void GameManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {
    Log::Info("Banner ad loaded");
    // Reported again with every refreshed creative; showing a visible banner again is harmless.
    if (AdNetwork* ads = Ads()) ads->Banner().Show(BannerAdUnitId());
}

// Only logged. Unlike the two full-screen formats, the banner gets no retry from this class.
void GameManager::OnBannerAdLoadFailedEvent(const std::string&, const AdError& errorInfo) {
    Log::Info(std::string("Banner ad failed to load with error code: ") + AdErrorCodeName(errorInfo.code));
}

void GameManager::OnBannerAdClickedEvent(const std::string&, const AdInfo&) { Log::Info("Banner ad clicked"); }

void GameManager::OnBannerAdRevenuePaidEvent(const std::string&, const AdInfo& adInfo) {
    Log::Info("Banner ad revenue paid");
    TrackAdRevenue(adInfo);
}

void GameManager::OnBannerAdExpandedEvent(const std::string&, const AdInfo&) { Log::Info("Banner ad expanded"); }

void GameManager::OnBannerAdCollapsedEvent(const std::string&, const AdInfo&) { Log::Info("Banner ad collapsed"); }

// --- Interstitial ---

void GameManager::InitializeInterstitialAds() {
    AdNetwork* ads = Ads();
    if (!ads) return;
    FullscreenAds& inter = ads->Interstitial();
    inter.Loaded.Add(this, &GameManager::OnInterstitialLoadedEvent);
    inter.LoadFailed.Add(this, &GameManager::OnInterstitialFailedEvent);
    inter.DisplayFailed.Add(this, &GameManager::InterstitialFailedToDisplayEvent);
    inter.Displayed.Add(this, &GameManager::OnInterstitialDisplayedEvent);
    inter.Hidden.Add(this, &GameManager::OnInterstitialDismissedEvent);
    inter.RevenuePaid.Add(this, &GameManager::OnInterstitialRevenuePaidEvent);
    *_adsSubscribed = true;
    LoadInterstitial();
}

void GameManager::LoadInterstitial() {
    if (AdNetwork* ads = Ads()) ads->Interstitial().Load(InterstitialAdUnitId());
}

void GameManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    Log::Info("Interstitial loaded");
    interstitialRetryAttempt = 0;
}

void GameManager::OnInterstitialFailedEvent(const std::string&, const AdError& errorInfo) {
    Log::Info(std::string("Interstitial failed to load with error code: ") + AdErrorCodeName(errorInfo.code));
    // Counts failed loads only. Shows that found no ad ready have a counter of their own, so the
    // two delays grow independently.
    ++interstitialRetryAttempt;
    Extensions::InvokeAfterSeconds(*this, RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
}

void GameManager::InterstitialFailedToDisplayEvent(const std::string&, const AdError& errorInfo, const AdInfo&) {
    ResumeAfterAd();
    Log::Info(std::string("Interstitial failed to display with error code: ") + AdErrorCodeName(errorInfo.code));
    // The timer stays unarmed: the next rewarded reward arms it again.
    LoadInterstitial();
}

void GameManager::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) { PauseForAd(); }

void GameManager::OnInterstitialDismissedEvent(const std::string&, const AdInfo&) {
    Log::Info("Interstitial dismissed");
    ResumeAfterAd();
    LoadInterstitial();
    // The interval runs from the dismissal, not from the moment the ad appeared, so time spent in
    // the ad does not shorten the pause before the next one.
    RestartInterstitialTimer(Tuning().RepeatedInterstitialSeconds);
}

void GameManager::OnInterstitialRevenuePaidEvent(const std::string&, const AdInfo& adInfo) {
    Log::Info("Interstitial revenue paid");
    TrackAdRevenue(adInfo);
}

// Reached from the timer and from its own retry. A successful Show does not arm the timer again;
// that is left to the dismissal, so the chain of interstitials hangs on the ad's events.
void GameManager::ShowInterstitial() {
    *interstitialCoroutine = RoutineHandle{};
    AdNetwork* ads = Ads();
    if (!ads) return;
    if (ads->Interstitial().IsReady(InterstitialAdUnitId())) {
        interstitialShowRetryAttempt = 0;
        ads->Interstitial().Show(InterstitialAdUnitId());
        return;
    }
    // No ad is ready yet, so the method looks again after 2, 4, 8 and up to 64 seconds. It
    // requests no load itself: LoadInterstitial and its own retries are at work on that.
    ++interstitialShowRetryAttempt;
    // Not kept in interstitialCoroutine: restarting the timer does not cancel this retry.
    Extensions::InvokeAfterSeconds(*this, RetryDelay(interstitialShowRetryAttempt), [this] { ShowInterstitial(); });
}

// --- Boost offers ---

Routine GameManager::BoostShowRoutine() {
    // With an interval of T seconds the income offer appears at T and the speed offer at 2T, when
    // the first interstitial timer starts. That ad is therefore due at 2T plus
    // FirstInterstitialSeconds at the earliest. Each boost is looked up after its wait, so one
    // that does not exist is passed over.
    co_await WaitSeconds(Tuning().BoostShowInterval);
    if (IncomeBoost* income = IncomeBoost::ins()) income->SetVisibility(true);
    co_await WaitSeconds(Tuning().BoostShowInterval);
    if (SpeedBoost* speed = SpeedBoost::ins()) speed->SetVisibility(true);
    RestartInterstitialTimer(Tuning().FirstInterstitialSeconds);
}

void GameManager::StartBoostShowRoutine() { StartRoutine(BoostShowRoutine()); }

// --- Teardown ---

void GameManager::StopAdSubscriptions() {
    AdNetwork* ads = Ads();
    if (!ads) return;
    // Removed before the flag is tested, because StartServices adds it before any ad format
    // subscribes. A manager destroyed while the SDK is still initialising would otherwise leave
    // behind a callback holding a dangling pointer.
    ads->SdkInitialized.Remove(EventKey::Tagged(this, 0));
    // One flag covers all three formats: each Initialize method sets it and the whole set is
    // removed together. It also makes a second call stop here.
    if (!*_adsSubscribed) return;
    FullscreenAds& rewarded = ads->Rewarded();
    rewarded.Loaded.Remove(this, &GameManager::OnRewardedAdLoadedEvent);
    rewarded.LoadFailed.Remove(this, &GameManager::OnRewardedAdFailedEvent);
    rewarded.DisplayFailed.Remove(this, &GameManager::OnRewardedAdFailedToDisplayEvent);
    rewarded.Displayed.Remove(this, &GameManager::OnRewardedAdDisplayedEvent);
    rewarded.Clicked.Remove(this, &GameManager::OnRewardedAdClickedEvent);
    rewarded.Hidden.Remove(this, &GameManager::OnRewardedAdDismissedEvent);
    rewarded.ReceivedReward.Remove(this, &GameManager::OnRewardedAdReceivedRewardEvent);
    rewarded.RevenuePaid.Remove(this, &GameManager::OnRewardedAdRevenuePaidEvent);
    BannerAds& banner = ads->Banner();
    banner.Loaded.Remove(this, &GameManager::OnBannerAdLoadedEvent);
    banner.LoadFailed.Remove(this, &GameManager::OnBannerAdLoadFailedEvent);
    banner.Clicked.Remove(this, &GameManager::OnBannerAdClickedEvent);
    banner.RevenuePaid.Remove(this, &GameManager::OnBannerAdRevenuePaidEvent);
    banner.Expanded.Remove(this, &GameManager::OnBannerAdExpandedEvent);
    banner.Collapsed.Remove(this, &GameManager::OnBannerAdCollapsedEvent);
    FullscreenAds& inter = ads->Interstitial();
    inter.Loaded.Remove(this, &GameManager::OnInterstitialLoadedEvent);
    inter.LoadFailed.Remove(this, &GameManager::OnInterstitialFailedEvent);
    inter.DisplayFailed.Remove(this, &GameManager::InterstitialFailedToDisplayEvent);
    inter.Displayed.Remove(this, &GameManager::OnInterstitialDisplayedEvent);
    inter.Hidden.Remove(this, &GameManager::OnInterstitialDismissedEvent);
    inter.RevenuePaid.Remove(this, &GameManager::OnInterstitialRevenuePaidEvent);
    *_adsSubscribed = false;
}

void GameManager::OnDestroyed() { StopAdSubscriptions(); }
