// economy/Upgrade.h
// The common base of the four upgrades: a persisted level, its cost list, its HUD button and the ad grant.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/MoneyDisplayer.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Formats.h"
#include "foundation/MonoSingleton.h"
#include "foundation/MotionWanted.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"
#include "game/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"

namespace UpgradeCosts {
// Splits a cost text at every comma (empty pieces kept) and reads each piece with "." as the decimal
// separator whatever the locale. Fewer than two pieces, or a piece that is not a number, is logged
// (naming `upgradeName` and the piece) and answers false with `out` left empty.
bool Parse(std::string_view upgradeName, std::string_view costText, std::vector<double>& out);

inline constexpr const char* TooFewEntriesMessage = "CostStringArray must be int array seperated by ',' (comma). e.g. 10,20,30,40";
}  // namespace UpgradeCosts

// The base of IncomeUpgrade, SpeedUpgrade, AddCoinUpgrade and MergeUpgrade, each its own scene
// singleton (T is the concrete class). The level lives only in the preference store. An upgrade whose
// cost text is rejected stays unconfigured for the run: its buttons then do nothing.
template <class T>
class Upgrade : public MonoSingleton<T> {
public:
    // After every level gain, bought or granted, once the new level is stored.
    Event<> OnUpgraded;

    // Scene set-up.
    std::vector<Ref<Text>> PriceText;  // each shows the next level's price
    std::vector<Ref<Text>> LevelText;  // each shows the level
    Ref<RectTransform> disableImage;   // overlay while the next level is not affordable
    Ref<RectTransform> activeImage;    // shown while the upgrade is offered
    Ref<RectTransform> BuyButton;      // optional
    Ref<RectTransform> AdButton;       // optional; hidden with the buy button at the last level
    int maxLevel = 0;                  // the level at which the upgrade is complete
    bool isShown = true;               // offered now: decides only which images show
    bool isWaitingForAd = false;       // a rewarded ad was shown for this upgrade, its reward awaited

    Upgrade() = default;

    // The preference key of the level, and the cost list as text.
    virtual std::string PrefName() const = 0;
    virtual std::string CostStringArray() const = 0;

    // The level preference: the one bound on creation, or a fresh wrapper of the same key before that.
    virtual IntPref GetLevelPersistent() {
        if (currentUpgradeLevel->has_value()) return **currentUpgradeLevel;
        return IntPref(PrefName(), 0);
    }

    void OnDestroyed() override {
        MoneyDisplayer::OnMoneyChanged.Remove(this, &Upgrade::OnMoneyChangedHandler);
        NumberNotation::OnChanged.Remove(this, &Upgrade::UpdateButton);
        if (AdNetwork* ads = SubscribedAds()) {
            ads->Rewarded().DisplayFailed.Remove(this, &Upgrade::OnRewardedAdDisplayFailed);
            ads->Rewarded().Hidden.Remove(this, &Upgrade::OnRewardedAdHidden);
            ads->Rewarded().ReceivedReward.Remove(this, &Upgrade::OnRewardedAdReceivedReward);
        }
        *_adsSubscribed = nullptr;
    }

    // The buy button: one level for the next level's price, when affordable.
    virtual void OnClick() {
        if (!IsConfigured()) return;
        MoneyDisplayer* wallet = MoneyDisplayer::ins();
        if (!wallet) return;
        if (Level() >= maxLevel) return;
        if (wallet->GetMoney() < GetNextLevelCost()) return;
        wallet->RemoveMoney(GetNextLevelCost());
        PlayPressAnimation();
        GetLevelPersistent().IncrementValue(1);
        OnUpgraded.Invoke();
        UpdateButton();
    }

    // The price of the next level. Outside the cost list (unconfigured, or a level the list does not
    // cover) nothing can be paid: the answer is infinite, so the level is never affordable.
    virtual double GetNextLevelCost() {
        const int level = Level();
        const std::vector<double>& costs = *upgradeCosts;
        if (level < 0 || level >= static_cast<int>(costs.size())) return std::numeric_limits<double>::infinity();
        return costs[static_cast<std::size_t>(level)];
    }

    // Labels and images from the level, the price, the money and isShown, in full.
    void UpdateButton() {
        SetActive(disableImage, isShown);
        SetActive(activeImage, isShown);
        SetActive(BuyButton, true);
        SetActive(AdButton, true);
        const int level = Level();
        SetTexts(LevelText, "lv. " + Format("0", static_cast<float>(level) + 1.f));
        // Unconfigured, nothing can be bought: greyed out while offered, price labels as the scene set them.
        if (!IsConfigured()) return;
        if (level < maxLevel) {
            const double cost = GetNextLevelCost();
            SetTexts(PriceText, FormatPrice(cost) + "$");
            SetActive(disableImage, cost > Money() && isShown);
        } else {
            SetTexts(LevelText, "lv. max");
            SetActive(disableImage, false);
            SetActive(BuyButton, false);
            SetActive(AdButton, false);
        }
    }

    // The ad button: shows a rewarded ad whose reward grants one level for free.
    void WatchAd() {
        if (!IsConfigured() || Level() >= maxLevel) return;
        PlayPressAnimation();
        AdNetwork* ads = PlatformServices::Current().ads();
        if (!ads || !ads->Rewarded().IsReady(GameManager::RewardedAdUnitId()) || isWaitingForAd) return;
        isWaitingForAd = true;
        ads->Rewarded().ReceivedReward.Remove(this, &Upgrade::OnRewardedAdReceivedReward);
        ads->Rewarded().ReceivedReward.Add(this, &Upgrade::OnRewardedAdReceivedReward);
        *_rewardAds = ads;
        ads->Rewarded().Show(GameManager::RewardedAdUnitId());
    }

    // Stops waiting for a reward: a reward delivered after this grants nothing.
    void UnSubscribeRewardAd() {
        isWaitingForAd = false;
        if (AdNetwork* ads = *_rewardAds; ads && ads == PlatformServices::Current().ads())
            ads->Rewarded().ReceivedReward.Remove(this, &Upgrade::OnRewardedAdReceivedReward);
        *_rewardAds = nullptr;
    }

    bool IsConfigured() const { return *_configured; }
    const std::vector<double>& Costs() const { return *upgradeCosts; }
    // Through the bound wrapper itself once there is one: it remembers where its key lives, where a
    // copy from GetLevelPersistent would look the key up again.
    int Level() { return currentUpgradeLevel->has_value() ? (**currentUpgradeLevel).GetValue() : GetLevelPersistent().GetValue(); }

protected:
    void OnCreate() override {
        MonoSingleton<T>::OnCreate();
        currentUpgradeLevel->emplace(GetLevelPersistent());
        // Levels only rise from 0, so a negative one comes from a damaged store; left alone it would
        // price every level out of reach (or turn the blade backwards).
        if (const int level = Level(); level < 0) {
            Log::Error(PrefName() + ": \"" + PrefName() + "\" holds " + std::to_string(level) +
                       ", below the first level; the upgrade starts again from level 0");
            GetLevelPersistent().SetValue(0);
        }
        std::vector<double> costs;
        if (!UpgradeCosts::Parse(PrefName(), CostStringArray(), costs)) return;
        *upgradeCosts = std::move(costs);
        *_configured = true;
        maxLevel = static_cast<int>(upgradeCosts->size());
        UpdateButton();
        MoneyDisplayer::OnMoneyChanged.Add(this, &Upgrade::OnMoneyChangedHandler);
        // The price label is written in the player's notation.
        NumberNotation::OnChanged.Add(this, &Upgrade::UpdateButton);
        if (AdNetwork* ads = PlatformServices::Current().ads()) {
            ads->Rewarded().DisplayFailed.Add(this, &Upgrade::OnRewardedAdDisplayFailed);
            ads->Rewarded().Hidden.Add(this, &Upgrade::OnRewardedAdHidden);
            *_adsSubscribed = ads;
        }
    }

    // Press feedback on the upgrade's own object: 1 -> 0.8 -> 1 over 0.2 s, restarted on every press.
    void PlayPressAnimation() {
        Transform& transform = this->GetTransform();
        Tween::KillTarget(&transform);
        transform.SetLocalScale(Vec3{1, 1, 1});
        if (MotionWanted()) Tween::Scale(transform, 0.8f, 0.1f).SetLoops(2, LoopType::Yoyo);
    }

    NotCopied<std::optional<IntPref>> currentUpgradeLevel;
    NotCopied<std::vector<double>> upgradeCosts;  // prices in double, as the money they are paid from

private:
    // Money changed: only the overlay follows the money; the rest waits for UpdateButton.
    void OnMoneyChangedHandler(double /*previous*/, double /*current*/) {
        if (!IsConfigured() || Level() >= maxLevel) return;
        RectTransform* overlay = disableImage.get();
        if (!overlay) return;
        const bool shown = overlay->Owner().ActiveInHierarchy();
        // A hidden overlay of an upgrade not on offer stays hidden whatever the money and the price.
        if (!shown && !isShown) return;
        const double cost = GetNextLevelCost();
        const double money = Money();
        if (!shown && money < cost) {
            overlay->Owner().SetActive(true);
        } else if (shown && money >= cost) {
            overlay->Owner().SetActive(false);
        }
    }

    void OnRewardedAdReceivedReward(const std::string& /*unit*/, const AdReward& /*reward*/, const AdInfo& /*info*/) {
        Log::Info("Rewarded ad received reward");
        UnSubscribeRewardAd();
        // The last level can also be reached while the ad plays (bought, or granted by another ad):
        // the cost list ends there, and so does every grant.
        if (Level() >= maxLevel) {
            Log::Info(PrefName() + ": already at the last level; the ad's reward grants no level");
            UpdateButton();
            return;
        }
        GetLevelPersistent().IncrementValue(1);
        Statistics::CountAdLevel();
        OnUpgraded.Invoke();
        UpdateButton();
    }
    // Any rewarded ad that closes or cannot show ends the wait of every upgrade.
    void OnRewardedAdHidden(const std::string& /*unit*/, const AdInfo& /*info*/) { UnSubscribeRewardAd(); }
    void OnRewardedAdDisplayFailed(const std::string& /*unit*/, const AdError& /*error*/, const AdInfo& /*info*/) { UnSubscribeRewardAd(); }

    // The ad network the notices were joined on, if it is still the game's.
    AdNetwork* SubscribedAds() const {
        AdNetwork* ads = *_adsSubscribed;
        return ads && ads == PlatformServices::Current().ads() ? ads : nullptr;
    }
    static double Money() {
        MoneyDisplayer* wallet = MoneyDisplayer::ins();
        return wallet ? wallet->GetMoney() : 0.0;
    }
    static void SetActive(const Ref<RectTransform>& element, bool value) {
        if (element) element->Owner().SetActive(value);
    }
    static void SetTexts(const std::vector<Ref<Text>>& labels, const std::string& text) {
        for (const Ref<Text>& label : labels)
            if (label) label->text = text;
    }

    NotCopied<bool> _configured;
    NotCopied<AdNetwork*> _adsSubscribed;  // the network whose display-failed and hidden notices are joined
    NotCopied<AdNetwork*> _rewardAds;      // the network whose reward notice is joined while waiting
};
