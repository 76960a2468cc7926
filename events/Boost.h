// events/Boost.h
// Timed multipliers won through a rewarded ad: the offer button, the ad flow, the countdown and the
// extended-offer popup that every concrete boost shares.
#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Extensions.h"
#include "foundation/Formats.h"
#include "foundation/MonoSingleton.h"
#include "foundation/MotionWanted.h"
#include "game/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"

// The boost behaviour for the one scene instance of T (IncomeBoost, SpeedBoost, SpecialCoinPanel).
// Lives as long as its scene object; nothing of its state is persisted, so a boost never survives a
// restart. At most one countdown runs: a second activation restarts it with the duration then chosen.
template <class T>
class Boost : public MonoSingleton<T> {
public:
    // Raised when the boost starts and when it ends; listeners read IsBoosted().
    Event<> OnBoostChanged;

    bool IsBoosted() const { return *_isBoosted; }
    double BoostAmount() const { return boostAmount; }

    // The requested or running boost is the extended one.
    bool isExtendedRewardSelected = false;

    // Scene tuning (copied into clones).
    bool HasExtended = false;
    float extendedBoostDuration = 0;
    float boostDuration = 0;
    float extendedShowPopupTimer = 0;
    float cooldownDuration = 0;
    double boostAmount = 1;  // multiplies money (income boost) or the blade's speed

    // Scene references.
    Ref<RectTransform> activeImage;  // the offer button
    Ref<RectTransform> countdownUI;  // active only while the boost runs
    Ref<Text> countdownText;
    Ref<Text> NoThanksText;               // the decline control of the extended popup
    Ref<RectTransform> extendedRewardUI;  // the extended offer popup

    void OnClick() {
        Transform& own = this->GetTransform();
        Tween::KillTarget(&own);
        if (MotionWanted()) Tween::Scale(own, 0.8f, 0.1f).From(1.0f).SetLoops(2, LoopType::Yoyo);
        else own.SetLocalScale({1, 1, 1});
        ShowRewardAd(false);
    }
    void OnExtendedClick() { ShowRewardAd(true); }
    void OnExtendedNothanks() {
        isExtendedRewardSelected = false;
        StartExtendedPopupTimer();
        ShowExtendedPopup(false);
    }

    void ActivateBoost() {
        if (static_cast<T*>(this)->TakeSavedExtension()) isExtendedRewardSelected = true;
        Extensions::SafeStopCoroutine(*this, *showExtendedRewardUICoroutine);
        // One countdown at a time: a running one is replaced, so the boost ends once, after the new
        // duration counted from now.
        Extensions::SafeStopCoroutine(*this, *_countdown);
        *_isBoosted = true;
        OnBoostChanged.Invoke();
        SetVisibility(false);
        ShowExtendedPopup(false);
        UnSubscribeRewardAd();
        Extensions::SafeStartCoroutine(*this, *_countdown, CountdownRoutine());
    }

    void SetVisibility(bool value) {
        if (activeImage) activeImage->Owner().SetActive(value);
        if (value && HasExtended) StartExtendedPopupTimer();
    }

    // A boost that keeps an extension won elsewhere hides this: true once, as that boost starts.
    bool TakeSavedExtension() { return false; }

    // Whether this boost holds a reward subscription right now (it asked for an ad that has not ended).
    bool IsWaitingForAd() const { return isWaitingForAd; }
    float CountDownStartTime() const { return countDownStartTime; }

protected:
    void OnCreate() override {
        MonoSingleton<T>::OnCreate();
        SetVisibility(false);
        if (countdownUI) countdownUI->Owner().SetActive(false);
        if (AdNetwork* ads = PlatformServices::Current().ads()) {
            // Any rewarded ad that fails or closes, whoever asked for it, releases every boost.
            ads->Rewarded().DisplayFailed.Add(EventKey::Tagged(this, kDisplayFailedTag),
                                              [this](const std::string&, const AdError&, const AdInfo&) { UnSubscribeRewardAd(); });
            ads->Rewarded().Hidden.Add(EventKey::Tagged(this, kHiddenTag),
                                       [this](const std::string&, const AdInfo&) { UnSubscribeRewardAd(); });
        }
    }

    void OnDestroyed() override {
        if (AdNetwork* ads = PlatformServices::Current().ads()) {
            ads->Rewarded().DisplayFailed.Remove(EventKey::Tagged(this, kDisplayFailedTag));
            ads->Rewarded().Hidden.Remove(EventKey::Tagged(this, kHiddenTag));
            ads->Rewarded().ReceivedReward.Remove(this, &Boost::OnRewardedAdReceivedRewardEvent);
        }
    }

    void ShowRewardAd(bool isExtended) {
        AdNetwork* ads = PlatformServices::Current().ads();
        const std::string& unit = GameManager::RewardedAdUnitId();
        if (!ads || !ads->Rewarded().IsReady(unit) || isWaitingForAd) return;
        isExtendedRewardSelected = isExtended;
        isWaitingForAd = true;
        ads->Rewarded().ReceivedReward.Add(this, &Boost::OnRewardedAdReceivedRewardEvent);
        ads->Rewarded().Show(unit);
    }

    void OnRewardedAdReceivedRewardEvent(const std::string& /*adUnitId*/, const AdReward& /*reward*/, const AdInfo& /*adInfo*/) {
        Log::Info("Rewarded ad received reward");
        ActivateBoost();
    }

    void StartExtendedPopupTimer() {
        Extensions::SafeStopCoroutine(*this, *showExtendedRewardUICoroutine);
        *showExtendedRewardUICoroutine = Extensions::InvokeAfterSeconds(*this, extendedShowPopupTimer, [this] {
            *showExtendedRewardUICoroutine = RoutineHandle{};
            ShowExtendedPopup(true);
        });
    }

    void ShowExtendedPopup(bool value) {
        Log::Info(std::string("ShowExtendedPopup ") + (value ? "True" : "False"));
        if (HasExtended && extendedRewardUI) extendedRewardUI->Owner().SetActive(value);
        if (!value || !NoThanksText) return;
        NoThanksText->Owner().SetActive(false);
        Tween::KillTarget(NoThanksText.get());
        Ref<Text> text = NoThanksText;
        Extensions::InvokeAfterSeconds(*this, 2.0f, [text] {
            if (!text) return;
            text->Owner().SetActive(true);
            Text* t = text.get();
            Tween::To<float>(
                t, [t] { return t->Opacity(); }, [t](float a) { t->SetOpacity(a); }, 1.0f, 0.5f)
                .From(0.0f);
        });
    }

    void UnSubscribeRewardAd() {
        isWaitingForAd = false;
        if (AdNetwork* ads = PlatformServices::Current().ads())
            ads->Rewarded().ReceivedReward.Remove(this, &Boost::OnRewardedAdReceivedRewardEvent);
    }

    // Coroutines take no captures; the host is passed by value as a reference that reads as none
    // once the boost is gone (the scheduler stops the routine with its host anyway).
    static Routine CountdownRoutineOf(Boost* self) {
        self->SetCountdownActive(true);
        self->countDownStartTime = Time::time();
        const float duration = self->isExtendedRewardSelected ? self->extendedBoostDuration : self->boostDuration;
        while (Time::time() - self->countDownStartTime < duration) {
            if (self->countdownText)
                self->countdownText->text = Format("0.#", duration - (Time::time() - self->countDownStartTime)) + " sec";
            co_await NextFrame();
        }
        *self->_isBoosted = false;
        self->isExtendedRewardSelected = false;
        self->OnBoostChanged.Invoke();
        self->SetCountdownActive(false);
        if (!self->HasExtended) co_return;
        co_await WaitSeconds(self->cooldownDuration);
        self->SetVisibility(true);
    }
    Routine CountdownRoutine() { return CountdownRoutineOf(this); }

    bool isWaitingForAd = false;
    float countDownStartTime = 0;
    NotCopied<RoutineHandle> showExtendedRewardUICoroutine;

private:
    static constexpr int kDisplayFailedTag = 0x5b01;
    static constexpr int kHiddenTag = 0x5b02;

    void SetCountdownActive(bool value) {
        if (countdownUI) countdownUI->Owner().SetActive(value);
    }

    NotCopied<bool> _isBoosted;
    NotCopied<RoutineHandle> _countdown;
};
