// tests/game/events/BoostTestScene.h
// A hand-built scene for boost tests: a context with a hand-driven ad service (absent, installed or
// already initialised), and boosts with their offer button, countdown and extended popup.
#pragma once

#include <memory>
#include <string>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AdConfig.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"

namespace boosttest {

inline AdConfig TestAdConfig() {
    AdConfig c;
    c.sdkKey = "Ab3-" + std::string(78, 'x') + "9-Zq";
    c.rewardedUnitId = "0123456789abcdef";
    c.interstitialUnitId = "fedcba9876543210";
    c.bannerUnitId = "a1b2c3d4e5f60718";
    c.rewardedDuration = 5.0;
    c.interstitialDuration = 4.0;
    return c;
}

struct BoostTuning {
    bool hasExtended = false;
    float boostDuration = 30;
    float extendedBoostDuration = 60;
    float extendedShowPopupTimer = 5;
    float cooldownDuration = 10;
    float boostAmount = 2;
};

// Step with 0.5 s frames so that game times are exact in float.
constexpr double kStep = 0.5;

struct BoostScene {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    AdNetwork* ads = nullptr;

    // None: no ad service at all. Installed: a service nobody has started yet (the game starts it).
    // Ready: started and initialised.
    enum class Ads { None, Installed, Ready };

    explicit BoostScene(Ads mode = Ads::Ready) {
        ctx.locale = Locale::Invariant();
        if (mode == Ads::None) return;
        PlatformServices::Current().InstallAds(std::make_unique<AdNetwork>(TestAdConfig(), AdMode::Manual));
        ads = PlatformServices::Current().ads();
        if (mode == Ads::Ready) {
            ads->SetSdkKey(TestAdConfig().sdkKey);
            ads->InitializeSdk();
            ads->ManualInit();
            ctx.Tick(kStep);
        }
    }

    // A boost object with its UI below it, cloned from a template as the game's scene is.
    template <class B>
    B* Build(const std::string& name, const BoostTuning& t = {}) {
        GameObject* root = scene.CreateTemplate(name);
        B* boost = root->AddComponent<B>();
        boost->HasExtended = t.hasExtended;
        boost->boostDuration = t.boostDuration;
        boost->extendedBoostDuration = t.extendedBoostDuration;
        boost->extendedShowPopupTimer = t.extendedShowPopupTimer;
        boost->cooldownDuration = t.cooldownDuration;
        boost->boostAmount = t.boostAmount;
        Transform* parent = &root->GetTransform();
        boost->activeImage = static_cast<RectTransform*>(&scene.CreateTemplate<RectTransform>(name + ".offer", parent)->GetTransform());
        GameObject* countdown = scene.CreateTemplate<RectTransform>(name + ".countdown", parent);
        boost->countdownUI = static_cast<RectTransform*>(&countdown->GetTransform());
        boost->countdownText =
            scene.CreateTemplate<RectTransform>(name + ".countdownText", &countdown->GetTransform())->AddComponent<Text>();
        GameObject* popup = scene.CreateTemplate<RectTransform>(name + ".popup", parent);
        popup->SetActive(false);
        boost->extendedRewardUI = static_cast<RectTransform*>(&popup->GetTransform());
        boost->NoThanksText = scene.CreateTemplate<RectTransform>(name + ".nothanks", &popup->GetTransform())->AddComponent<Text>();
        return scene.Instantiate(*boost);
    }

    void LoadRewarded() {
        ads->Rewarded().Load(TestAdConfig().rewardedUnitId);
        ads->ManualFill(AdFormat::Rewarded);
        ctx.Tick(kStep);
    }

    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) ctx.Tick(kStep);
    }
};

template <class B>
bool OfferShown(const B& b) {
    return b.activeImage->Owner().ActiveSelf();
}
template <class B>
bool PopupShown(const B& b) {
    return b.extendedRewardUI->Owner().ActiveSelf();
}
template <class B>
bool CountdownShown(const B& b) {
    return b.countdownUI->Owner().ActiveSelf();
}

}  // namespace boosttest
