// services/GameManagerServices.cpp
// GameManager's start-up of the platform services and its forwarding of ad revenue.
#include "engine/Log.h"
#include "game/GameManager.h"
#include "platform/PlatformServices.h"

namespace {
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
        ads->SdkInitialized.Add(EventKey::Tagged(this, 0), [this](const AdSdkConfig&) { OnSdkInitialized(); });
        ads->SetDataProcessingOptions({"LDU"}, 1, 1000);
        ads->SetSdkKey(ads->Config().sdkKey);
        ads->InitializeSdk();
    }
    SocialSdk& social = services.social;
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        social.Initialize([] {
            SocialSdk& s = PlatformServices::Current().social;
            if (s.IsInitialized()) s.ActivateApp();
            else Log::Info("Social service failed to initialise");
        });
    }
}

void GameManager::OnSdkInitialized() {
    Log::Info("Ad service initialised (SdkInitialized)");
    InitializeBannerAds();
    InitializeRewardedAds();
    InitializeInterstitialAds();
    StartBoostShowRoutine();
}

void GameManager::SetupAndroidRateUs() {}
void GameManager::TrackAdRevenue(const AdInfo&) {}
void GameManager::InitializeBannerAds() {}
void GameManager::InitializeRewardedAds() {}
void GameManager::InitializeInterstitialAds() {}
void GameManager::StartBoostShowRoutine() {}
