// economy/MoneyDisplayer.h
// The game's one wallet: the persisted money total, its HUD counter, the icon pulse and the flying money.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/ContextLocal.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "foundation/MonoSingleton.h"
#include "foundation/Prefs.h"
#include "foundation/Statistics.h"

class Camera;
class RectTransform;
class Text;

// An easing set in the scene: a named ease, or a curve when one is given (the curve wins).
struct EaseChoice {
    Ease ease = kDefaultEase;
    std::optional<Curve> curve;

    void ApplyTo(TweenHandle tween) const;
};

// An axis-aligned box in world space (screen pixels for UI under a screen canvas).
struct AxisBox {
    Vec3 min;
    Vec3 max;

    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    // Grows the box just enough to hold `point`.
    void Encapsulate(Vec3 point);
};

// The scene singleton that owns the money total (kept only in the preference store, never cached),
// shows it and announces every change. Lives with the HUD for the whole run; every payment and every
// purchase of the game passes through here.
class MoneyDisplayer : public MonoSingleton<MoneyDisplayer> {
public:
    static constexpr const char* MoneyPrefName = "MoneyCount";
    // After every change of the total, with (previous total, new total); raised inside the changing call.
    static inline StaticEvent<double, double> OnMoneyChanged;
    // Scratch corners of GetRectTransformBounds; one per game, so calls must not overlap.
    static inline ContextLocal<std::array<Vec3, 4>> WorldCorners;

    MoneyDisplayer() = default;

    FloatPref MoneyCount{MoneyPrefName, 0};

    // Scene set-up.
    Ref<Text> _moneyText;                    // the counter
    Ref<RectTransform> _moneyImage;          // the icon: pulses on plain income, default icon destination
    Ref<RectTransform> _moneySpawnPosition;  // default icon start; its parent is the fly layer
    Ref<RectTransform> flyingMoneyPrefab;    // one flying icon (a template)
    int totalMoneyCountToFly = 0;            // icons per effect; also 0.1 s of counter animation each
    float spreadRadius = 0;                  // UI units
    float firstSpreadDuration = 0;
    float delayAfterSpread = 0;
    float moneyFlyDuration = 0;
    EaseChoice firstEase;
    EaseChoice secondEase;

    // Taken on the first frame.
    Ref<RectTransform> rectTransform;
    Ref<Camera> mainCamera;

    // Amounts are doubles: a float total stops counting single payments past 2^24 (about 1.7e7).
    double GetMoney() const;
    // Plain income: counter animation and icon pulse. Every payment names its source for the
    // statistics; spending is counted as spent.
    void AddMoney(double amount, MoneySource source = MoneySource::Other);
    // Plain spending: no check of the amount or of the funds.
    void RemoveMoney(double amount);
    // Income with icons flying from `spawnLocation` (none: the default spawn point) to the money icon.
    void AddMoney(double amount, RectTransform* spawnLocation, float durationMultiplier, MoneySource source = MoneySource::Other);
    // Income with icons flying from the screen spot of a world point to the money icon.
    void AddMoney(double amount, Vec3 worldPosition, float durationMultiplier, MoneySource source = MoneySource::Other);
    // Spending with icons flying from the money icon to a world point; nothing at all for amount <= 0.
    void RemoveMoney(double amount, Vec3 worldPosition);
    // Spending with icons flying from the money icon to an element's centre; nothing for amount <= 0.
    void RemoveMoney(double amount, RectTransform* targetPosition);

    void HideDisplay();
    void ShowDisplay();

    // A world point on screen, relative to the centre of the displayer's rectangle, in its units.
    Vec2 GetScreenPosition(Vec3 worldPosition) const;
    // The box around an element's four world corners (uses WorldCorners).
    static AxisBox GetRectTransformBounds(const RectTransform& element);

    // The counter animation started last (none when it has finished).
    TweenHandle ActiveTween() const { return *_activeTween; }

    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    // The player chose another notation: the counter shows the total in it at once.
    void OnNotationChanged() { WriteCounter(GetMoney()); }
    // The change as the store took it goes into the statistics: a rise as earned from `source`, a fall as spent.
    void ChangeTotal(double amount, MoneySource source);
    // The stored total; one that is not a finite number (a damaged store) is said once and replaced
    // by 0, so it cannot spread into every price check and payment.
    double StoredMoney() const;
    void UpdateDisplay(double previousValue, double newValue);
    void PulseIcon();
    void WriteCounter(double value);
    // The running counter animation's point: `share` of the way from the first to the second total.
    void WriteCounterShare(float share);
    // P: a world point in the displayer's units, from its rectangle's bottom-left corner.
    Vec2 WorldToDisplayPoint(Vec3 worldPosition, const Camera* camera) const;
    Vec2 DisplaySize() const;

    // One run of the flying-money effect: the total changes in the first step, icons only take time.
    Routine UpdateMoneyCoroutine(double amount, Ref<RectTransform> spawnLocation, std::optional<Vec2> spawnLocationPosition,
                                 Ref<RectTransform> targetLocation, std::optional<Vec2> targetLocationPosition, float durationMultiplier,
                                 MoneySource source);

    NotCopied<TweenHandle> _activeTween;
    NotCopied<std::pair<double, double>> _counterRange;  // the totals the running counter animation goes between
    NotCopied<bool> _warnedNoIcons;                      // a missing icon template or start element is logged once
};
