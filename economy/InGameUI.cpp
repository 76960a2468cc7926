// economy/InGameUI.cpp
#include "economy/InGameUI.h"

#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "economy/IncomeUpgrade.h"
#include "economy/SpeedUpgrade.h"
#include "engine/Context.h"
#include "engine/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "foundation/Formats.h"
#include "foundation/GameData.h"
#include "game/InputManager.h"
#include "game/SpeedManager.h"
#include "game/TapToStart.h"

// Runs the HUD during play: works out the income per second, brings up a reminder after an idle
// stretch and keeps the sound switch in step with its stored value. Blade moves reach OnMove,
// which computes the rate and hands it to ShowRate for the label. Taps reach OnTap, which restarts
// the idle clock that OnFrame checks. The subscriptions made on the first frame are taken back on
// destruction.
void InGameUI::OnCreate() {
    GenericUIPanel<InGameUI>::OnCreate();
    // Before any coin exists: every coin reads the flag before its first sound.
    IsSoundOn = SoundPref.GetValue() != 0;
}

void InGameUI::OnFirstFrame() {
    // Both events count as a tap, so either one restarts the idle clock and hides the reminder.
    TapToStart::OnTapToStart.Add(this, &InGameUI::OnTap);
    InputManager::OnMouseDown.Add(this, &InGameUI::OnTap);
    ShowSoundImages();
    SpeedManager::OnMove.Add(this, &InGameUI::OnMove);
    *_shownSeparator = 0;
    // The separator cleared just above matches no real one, so this first call writes the label
    // whatever rate is remembered.
    ShowRate(0);
}

void InGameUI::OnDestroyed() {
    TapToStart::OnTapToStart.Remove(this, &InGameUI::OnTap);
    InputManager::OnMouseDown.Remove(this, &InGameUI::OnTap);
    SpeedManager::OnMove.Remove(this, &InGameUI::OnMove);
}

void InGameUI::OnFrame() {
    const GameData* data = GameData::Instance();
    // The flag starts out true, so the idle clock matters only after a first tap has hidden the
    // reminder.
    if (!data || isReminderShown) return;
    if (Time::time() - lastTapTime > data->TapToSpeedUpReminderDuration) ShowReminder();
}

float InGameUI::ComputeIncomeRate(const SpeedState& state) {
    // The state's target, not the blend the blade eases through: the rate follows a tap at once.
    return ComputeIncomeRate(state.normalizedTargetSpeed, true);
}

// Blends the upgraded low and high speeds, then sums over the roster. A missing speed upgrade
// counts as speed 0 and a missing income upgrade as level 0; without a roster the rate is 0.
float InGameUI::ComputeIncomeRate(float normalizedSpeed, bool withBoosts) {
    SpeedUpgrade* speedUpgrade = SpeedUpgrade::ins();
    const float low = speedUpgrade ? speedUpgrade->GetUpgradedLowSpeed() : 0.f;
    const float high = speedUpgrade ? speedUpgrade->GetUpgradedHighSpeed() : 0.f;
    const float t = Clamp01(normalizedSpeed);
    float speed = low + (high - low) * t;
    if (SpeedBoost* boost = SpeedBoost::ins(); withBoosts && boost && boost->IsBoosted()) speed *= static_cast<float>(boost->BoostAmount());

    float rate = 0;
    CoinManager* roster = CoinManager::ins();
    IncomeUpgrade* incomeUpgrade = IncomeUpgrade::ins();
    if (roster) {
        // Read once: the level is the same for every coin, and a read is a store lookup.
        const float level = incomeUpgrade ? static_cast<float>(incomeUpgrade->Level()) : 0.f;
        for (const CoinData& entry : roster->currentCoinsData) {
            const Coin* coin = entry.coin.get();
            // An entry whose coin is gone earns nothing.
            if (!coin) continue;
            // At speed 2, multiplier 3, income level 1 and an amount of 4, the entry adds (6 + 6)
            // * 4 = 48.
            const float m = static_cast<float>(coin->moneyMultiplier);
            // One blade hit per cycle, plus one more per income level (a switched-on notch).
            rate += (speed * m + speed * (m * level)) * static_cast<float>(entry.amount);
        }
    }
    // The boosts multiply each other: with both at 2 the rate is four times as high.
    if (IncomeBoost* boost = IncomeBoost::ins(); withBoosts && boost && boost->IsBoosted())
        rate *= static_cast<float>(boost->BoostAmount());
    return rate;
}

void InGameUI::OnMove(float /*position*/, SpeedState* state) {
    // The rate is a label: worked out only where it is shown.
    if (state && Context::Current()->presented) ShowRate(ComputeIncomeRate(*state));
}

void InGameUI::ShowRate(float rate) {
    if (!moneyText) return;
    const char separator = Context::Current()->locale.decimalSeparator;
    const NumberNotation::Kind notation = NumberNotation::Current();
    // An equal rate is still written again after a change of separator or notation, since its text
    // would differ.
    if (rate == *_shownRate && separator == *_shownSeparator && notation == *_shownNotation) return;
    *_shownRate = rate;
    *_shownSeparator = separator;
    *_shownNotation = notation;
    moneyText->text = FormatAmount("0.##", rate) + "$/sec";
}

void InGameUI::OnTap() {
    lastTapTime = Time::time();
    if (isReminderShown) HideReminder();
}

void InGameUI::ShowReminder() {
    if (infoArea) infoArea->SetActive(true);
    isReminderShown = true;
}

void InGameUI::HideReminder() {
    if (infoArea) infoArea->SetActive(false);
    isReminderShown = false;
}

// The flag, the store and the images change before the event is raised, so a subscriber that reads
// them finds the new state.
void InGameUI::OnAudioButtonClick() {
    IsSoundOn = !IsSoundOn;
    SoundPref.SetValue(IsSoundOn ? 1 : 0);
    ShowSoundImages();
    if (AudioButtonClick.HasSubscribers()) AudioButtonClick.Invoke();
}

void InGameUI::ShowSoundImages() {
    if (soundOn) soundOn->Owner().SetActive(IsSoundOn);
    if (soundOff) soundOff->Owner().SetActive(!IsSoundOn);
}
