// services/GameManagerServices.cpp
// GameManager's start-up of the platform services, its forwarding of ad revenue and the store's
// review flow.
#include "engine/Log.h"
#include "game/GameManager.h"
#include "platform/AdConfig.h"
#include "platform/AttributionSdk.h"
#include "platform/PlatformServices.h"
#include "platform/ReviewService.h"

namespace {
// The member pointer picks which id is read. The result is a reference, so the fallback has to be
// static: without an ad network callers get a lasting empty string instead of a dead local.
const std::string& ConfiguredId(std::string AdConfig::*field) {
    static const std::string none;
    AdNetwork* ads = PlatformServices::Current().ads();
    return ads ? ads->Config().*field : none;
}
}  // namespace

const std::string& GameManager::BannerAdUnitId() { return ConfiguredId(&AdConfig::bannerUnitId); }
const std::string& GameManager::RewardedAdUnitId() { return ConfiguredId(&AdConfig::rewardedUnitId); }
const std::string& GameManager::InterstitialAdUnitId() { return ConfiguredId(&AdConfig::interstitialUnitId); }

void GameManager::StartServices() {
    PlatformServices& services = PlatformServices::Current();
    if (AdNetwork* ads = services.ads()) {
        // Subscribed before InitializeSdk, so the notification cannot come too early to be heard.
        // StopAdSubscriptions removes it by the same key, this manager with tag 0.
        ads->SdkInitialized.Add(EventKey::Tagged(this, 0), [this](const AdSdkConfig&) { OnSdkInitialized(); });
        ads->SetDataProcessingOptions({"LDU"}, 1, 1000);
        ads->SetSdkKey(ads->Config().sdkKey);
        ads->InitializeSdk();
    }
    SocialSdk& social = services.social;
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        social.Initialize(
            [] {
                // Runs on a later frame, so it captures nothing and looks the service up afresh; a
                // manager destroyed in the meantime does no harm.
                SocialSdk& s = PlatformServices::Current().social;
                // SocialSdk::Update calls back after a failed initialisation as well, so the state
                // has to be asked for here.
                if (s.IsInitialized()) s.ActivateApp();
                else Log::Info("Social service failed to initialise");
            },
            [](bool) {});
    }
}

void GameManager::OnSdkInitialized() {
    Log::Info("Ad service initialised (SdkInitialized)");
    PlatformServices& services = PlatformServices::Current();
    services.analytics.Initialize();
    // The ad formats start only now, once the SDK has reported itself ready. This is also where
    // the boost offers' clock starts, so without an ad network that routine is not started from
    // here.
    InitializeBannerAds();
    InitializeRewardedAds();
    InitializeInterstitialAds();
    StartBoostShowRoutine();
    services.attribution.Start(AttributionConfig(attributionAppToken, AttributionEnvironment::Production));
}

void GameManager::TrackAdRevenue(const AdInfo& adInfo) {
    AdRevenueRecord record(AttributionSdk::kMediationSource);
    record.SetRevenue(adInfo.revenue, "USD");
    record.network = adInfo.networkName;
    record.unit = adInfo.adUnitId;
    record.placement = adInfo.placement;
    PlatformServices::Current().attribution.TrackAdRevenue(record);
}

// Creates the review manager in place. Until this has run, ShowRateRoutine ends at its first test.
void GameManager::SetupAndroidRateUs() { _reviewManager->emplace(PlatformServices::Current().review); }

void GameManager::ShowRateUs() { StartRoutine(ShowRateRoutine()); }

Routine GameManager::ShowRateRoutine() {
    if (!*_reviewManager) co_return;
    // Polled frame by frame (an operation never completes inside the call that starts it); a
    // capturing predicate inside a co_await expression is avoided on purpose.
    ReviewOperation request = (*_reviewManager)->RequestReviewFlow();
    while (!request.IsDone()) co_await NextFrame();
    // An error or a missing info ends the flow quietly, before anything is launched.
    if (request.Error() != ReviewErrorCode::None || !request.Info()) co_return;
    *_playReviewInfo = request.Info();
    ReviewOperation launch = (*_reviewManager)->LaunchReviewFlow(**_playReviewInfo);
    while (!launch.IsDone()) co_await NextFrame();
    // The info serves one launch; each run of the routine requests its own.
    _playReviewInfo->reset();
}
