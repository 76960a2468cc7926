// economy/MoneyDisplayer.cpp
#include "economy/MoneyDisplayer.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/text/Locale.h"
#include "engine/text/NumberFormat.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Formats.h"
#include "foundation/MotionWanted.h"

// Keeps the stored money total and shows its changes as a running counter, a pulsing icon and
// flying icons. Additions and removals all go through ChangeTotal, which updates the store, books
// the statistics and passes the old and new totals to UpdateDisplay. The overloads that take a
// place start UpdateMoneyCoroutine, which changes the total first and only then animates, so a
// flight cut short costs no money. While the game is not presented, the total and its event still
// change hands but no tween or icon is made.
void EaseChoice::ApplyTo(TweenHandle tween) const {
    if (curve) tween.SetEase(*curve);
    else tween.SetEase(ease);
}

void AxisBox::Encapsulate(Vec3 point) {
    min = Vec3::Min(min, point);
    max = Vec3::Max(max, point);
}

double MoneyDisplayer::GetMoney() const { return StoredMoney(); }

// A total that is NaN or infinite would spoil every later sum, so reading it also repairs it: the
// store is set to 0. ChangeTotal reads through here both before and after a change.
double MoneyDisplayer::StoredMoney() const {
    const double money = MoneyCount.GetValue();
    if (std::isfinite(money)) return money;
    Log::Error(std::string("MoneyDisplayer: \"") + MoneyPrefName + "\" holds " + FormatGeneral(money, 7, Locale::Invariant()) +
               ", not an amount of money; the wallet starts again from 0");
    MoneyCount.SetValue(0);
    return 0;
}

void MoneyDisplayer::AddMoney(double amount, MoneySource source) {
    ChangeTotal(amount, source);
    PulseIcon();
}

// The same path as an addition with the sign turned, but without the icon's pulse.
void MoneyDisplayer::RemoveMoney(double amount) { ChangeTotal(-amount, MoneySource::Other); }

void MoneyDisplayer::AddMoney(double amount, RectTransform* spawnLocation, float durationMultiplier, MoneySource source) {
    StartRoutine(UpdateMoneyCoroutine(amount, spawnLocation, std::nullopt, nullptr, std::nullopt, durationMultiplier, source));
}

void MoneyDisplayer::AddMoney(double amount, Vec3 worldPosition, float durationMultiplier, MoneySource source) {
    // Converted at the call, so a camera that moves later does not shift the start of the flight.
    const Vec2 start = WorldToDisplayPoint(worldPosition, Camera::Main());
    StartRoutine(UpdateMoneyCoroutine(amount, nullptr, start, nullptr, std::nullopt, durationMultiplier, source));
}

void MoneyDisplayer::RemoveMoney(double amount, Vec3 worldPosition) {
    // The sign is turned below, so a negative amount would come out as a gain; it is dropped here
    // together with 0.
    if (amount <= 0) return;
    const Vec2 target = WorldToDisplayPoint(worldPosition, mainCamera.get());
    StartRoutine(UpdateMoneyCoroutine(-amount, _moneyImage, std::nullopt, nullptr, target, 1, MoneySource::Other));
}

void MoneyDisplayer::RemoveMoney(double amount, RectTransform* targetPosition) {
    if (amount <= 0) return;
    // Stays empty without a target element, and the icons then head for the money icon's own
    // position.
    std::optional<Vec2> target;
    if (targetPosition) {
        const Vec3 centre = GetRectTransformBounds(*targetPosition).Center();
        const Vec2 size = DisplaySize();
        // Scales screen pixels to display units: on a screen 1080 wide with a display 720 wide, a
        // centre at 540 becomes 360.
        target = Vec2{centre.x / static_cast<float>(Screen::width()) * size.x, centre.y / static_cast<float>(Screen::height()) * size.y};
    }
    StartRoutine(UpdateMoneyCoroutine(-amount, _moneyImage, std::nullopt, nullptr, target, 1, MoneySource::Other));
}

void MoneyDisplayer::HideDisplay() { Owner().SetActive(false); }
void MoneyDisplayer::ShowDisplay() { Owner().SetActive(true); }

// The result is measured from the middle of the display: a viewport x of 0.75 on a width of 800
// gives 600 - 400 = 200. Without a camera or a rect it is (0, 0).
Vec2 MoneyDisplayer::GetScreenPosition(Vec3 worldPosition) const {
    const Camera* camera = Camera::Main();
    const RectTransform* own = rectTransform ? rectTransform.get() : dynamic_cast<const RectTransform*>(&GetTransform());
    if (!camera || !own) return {};
    const Vec3 viewport = camera->WorldToViewportPoint(worldPosition);
    const Vec2 size = own->SizeDelta();
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

AxisBox MoneyDisplayer::GetRectTransformBounds(const RectTransform& element) {
    // A scratch array that the next call overwrites; the box keeps its own copies of the values.
    std::array<Vec3, 4>& corners = *WorldCorners;
    element.GetWorldCorners(corners.data());
    // Starts from a real corner, since a box starting at zero would stretch to the origin.
    AxisBox box{corners[0], corners[0]};
    for (std::size_t i = 1; i < corners.size(); ++i) box.Encapsulate(corners[i]);
    return box;
}

void MoneyDisplayer::OnDestroyed() { NumberNotation::OnChanged.Remove(this, &MoneyDisplayer::OnNotationChanged); }

void MoneyDisplayer::OnFirstFrame() {
    rectTransform = dynamic_cast<RectTransform*>(&GetTransform());
    NumberNotation::OnChanged.Add(this, &MoneyDisplayer::OnNotationChanged);
    WriteCounter(GetMoney());
    mainCamera = Camera::Main();
    if (RectTransform* icon = _moneyImage.get()) {
        // From now on the icon's anchored position is its offset from its parent's bottom-left
        // corner: the frame in which the flying icons move.
        const Vec3 local = icon->LocalPosition();
        icon->SetAnchors(Vec2{0, 0}, Vec2{0, 0});
        // New anchors change what the anchored position is measured from, so the place noted
        // before is put back.
        icon->SetLocalPosition(local);
        icon->Settle();
    }
}

// Statistics get the difference between the two stored totals and not `amount`, so a sum too small
// to move a huge total is booked neither as earned nor as spent.
void MoneyDisplayer::ChangeTotal(double amount, MoneySource source) {
    const double previous = StoredMoney();
    MoneyCount.IncrementValue(amount);
    const double now = StoredMoney();
    if (now > previous) Statistics::AddEarned(source, now - previous);
    else if (now < previous) Statistics::AddSpent(previous - now);
    UpdateDisplay(previous, now);
}

// OnMoneyChanged is raised once on either path and without waiting for the counter, so a
// subscriber must use the values it is given and not the label, which may still be counting.
void MoneyDisplayer::UpdateDisplay(double previousValue, double newValue) {
    if (!Context::Current()->presented) {
        // Nobody reads the counter: it is written again from the total when the game is shown.
        OnMoneyChanged.Invoke(previousValue, newValue);
        return;
    }
    // One counter at a time: the last one jumps to its end, so the counter never runs backwards.
    Tween::Complete(*_activeTween);  // nothing when it has finished
    *_activeTween = {};
    // A tenth of a second for each flying icon: 10 icons make the counter run for 1 second, and
    // with none the new total is written directly.
    const float duration = static_cast<float>(totalMoneyCountToFly) * 0.1f;
    if (duration > 0) {
        // Tweens animate floats, which cannot tell 40000000 from 40000001: the tween runs the eased
        // share of the way, 0 to 1, and the counter shows that share of the change. The ends live in
        // the displayer (one counter runs at a time), so the callbacks hold only `this`.
        *_counterRange = {previousValue, newValue};
        *_activeTween = Tween::To<float>(
            this, [] { return 0.0f; }, [this](float share) { WriteCounterShare(share); }, 1.0f, duration);
    } else {
        WriteCounter(newValue);
    }
    OnMoneyChanged.Invoke(previousValue, newValue);  // nothing without subscribers
}

void MoneyDisplayer::PulseIcon() {
    RectTransform* icon = _moneyImage.get();
    if (!icon || !Context::Current()->presented) return;
    // Back to the rest scale first, so pulses restart rather than stack (and a pulse under way when the
    // player turns motion down ends at rest).
    Tween::RewindTarget(icon, true);
    Tween::KillTarget(icon, false);
    if (!MotionWanted()) return;
    // Two yoyo loops go up to 1.75 and back, so the icon is at its rest scale again after 0.6
    // seconds.
    Tween::Scale(*icon, 1.75f, 0.3f).SetEase(Ease::InOutQuad).SetLoops(2, LoopType::Yoyo);
}

void MoneyDisplayer::WriteCounterShare(float share) {
    const auto [from, to] = *_counterRange;
    // From 100 to 300, a share of 0.25 shows 150. The last step takes `to` itself, because the sum
    // could miss it by a rounding error.
    WriteCounter(share == 1.0f ? to : from + (to - from) * static_cast<double>(share));
}

void MoneyDisplayer::WriteCounter(double value) {
    static constexpr NumberPattern kCounterPattern = NumberPattern::Parse("0.0");
    if (Text* counter = _moneyText.get()) {
        // Clearing and appending reuses the label's string, as this runs on each step of the
        // counter's tween.
        counter->text.clear();
        AppendAmount(counter->text, kCounterPattern, value);
    }
}

Vec2 MoneyDisplayer::DisplaySize() const {
    // `rectTransform` is set on the first frame; until then the object's own transform is asked,
    // and one that is no rect gives a size of 0.
    const RectTransform* own = rectTransform ? rectTransform.get() : dynamic_cast<const RectTransform*>(&GetTransform());
    return own ? own->Size() : Vec2{};
}

// Measured from the display's bottom-left corner, the frame in which the icons fly, and not from
// its middle as in GetScreenPosition: a viewport x of 0.5 on a width of 800 gives 400.
Vec2 MoneyDisplayer::WorldToDisplayPoint(Vec3 worldPosition, const Camera* camera) const {
    if (!camera) {
        Log::Error("MoneyDisplayer: no main camera to place a world point on screen; the flying money starts at the corner");
        return {};
    }
    const Vec3 viewport = camera->WorldToViewportPoint(worldPosition);
    const Vec2 size = DisplaySize();
    return {viewport.x * size.x, viewport.y * size.y};
}

namespace {
Vec2 AnchoredOf(const RectTransform* rect) { return rect->AnchoredPosition(); }

TweenHandle MoveAnchored(RectTransform* rect, Vec2 end, float duration) {
    // `rect` is also handed over as the tween's target, and the callbacks hold it as a bare
    // pointer.
    return Tween::To<Vec2>(
        rect, [rect] { return AnchoredOf(rect); }, [rect](Vec2 value) { rect->SetAnchoredPosition(value); }, end, duration);
}
}  // namespace

// Works in stages: change the total, spread the icons around the start, wait, then send them to
// the target. The elements come as Ref and the points by value because the routine resumes after a
// wait, when the caller's variables are gone.
Routine MoneyDisplayer::UpdateMoneyCoroutine(double amount, Ref<RectTransform> spawnLocation, std::optional<Vec2> spawnLocationPosition,
                                             Ref<RectTransform> targetLocation, std::optional<Vec2> targetLocationPosition,
                                             float /*durationMultiplier*/, MoneySource source) {
    if (!spawnLocation) spawnLocation = _moneySpawnPosition;
    if (!targetLocation) targetLocation = _moneyImage;

    // Done before anything is drawn, so none of the exits and missing elements below can lose the
    // change.
    ChangeTotal(amount, source);

    std::vector<Ref<RectTransform>> rects;
    if (!Context::Current()->presented) {
        // No icons where nothing shows them; their spread still takes its numbers from the game's
        // random source, so every draw after this one is the draw a shown game would make.
        if (flyingMoneyPrefab && spawnLocation)
            for (int i = 0; i < totalMoneyCountToFly; ++i) Random::Current().InsideUnitCircle();
        co_return;
    }
    if (totalMoneyCountToFly > 0 && (!flyingMoneyPrefab || !spawnLocation)) {
        // Logged once and not again for each later payment.
        if (!*_warnedNoIcons)
            Log::Error(std::string("MoneyDisplayer: ") + (flyingMoneyPrefab ? "no start element" : "no flying money template") +
                       " is set; the money changes without flying icons");
        *_warnedNoIcons = true;
    } else {
        Scene& scene = Owner().GetScene();
        RectTransform* flyLayer = _moneySpawnPosition ? dynamic_cast<RectTransform*>(_moneySpawnPosition->Parent()) : nullptr;
        rects.reserve(static_cast<std::size_t>(totalMoneyCountToFly > 0 ? totalMoneyCountToFly : 0));
        for (int i = 0; i < totalMoneyCountToFly; ++i) {
            RectTransform* icon = scene.Instantiate(*flyingMoneyPrefab, spawnLocation.get());
            // Without a new icon the spread ends early, and those already made still fly.
            if (!icon) break;
            icon->SetAnchoredPosition(spawnLocation->Size() * 0.5f);
            // A given point replaces the middle of the start element.
            if (spawnLocationPosition) icon->SetAnchoredPosition(*spawnLocationPosition);
            // Comes after the start position, which is relative to the start element, the icon's
            // first parent.
            if (flyLayer) icon->SetParent(flyLayer, true);
            const Vec2 offset = Random::Current().InsideUnitCircle() * spreadRadius;
            // Relative, so the offset is added to the start: (100, 50) with an offset of (20, -10)
            // ends at (120, 40).
            firstEase.ApplyTo(MoveAnchored(icon, offset, firstSpreadDuration).SetRelative(true));
            rects.emplace_back(icon);
        }
    }

    co_await WaitSeconds(delayAfterSpread);

    // Read after the wait, so a target element that has moved meanwhile is met where it is now;
    // with no target at all the icons go to (0, 0).
    Vec2 destination{};
    if (targetLocationPosition) destination = *targetLocationPosition;
    else if (targetLocation) destination = targetLocation->AnchoredPosition();
    const Vec3 rotation = targetLocation ? targetLocation->EulerAngles() : Vec3{};
    Scene& scene = Owner().GetScene();
    for (const Ref<RectTransform>& ref : rects) {
        RectTransform* icon = ref.get();
        // An icon may have been destroyed during the wait, which is why the list holds Refs.
        if (!icon) continue;
        secondEase.ApplyTo(MoveAnchored(icon, destination, moneyFlyDuration));
        secondEase.ApplyTo(Tween::Rotate(*icon, rotation, moneyFlyDuration));
        // Outlives the flight by 0.1 seconds, so that the move and the turn can finish first: a
        // flight of 1 second is cleared away after 1.1.
        scene.Destroy(&icon->Owner(), moneyFlyDuration + 0.1f);
    }
}
