// events/Day.cpp
// The cell's four looks, its amount text and the highlight pulse on its own transform.
#include "events/Day.h"

#include <string>

#include "engine/tween/Tween.h"
#include "foundation/Formats.h"
#include "foundation/MotionWanted.h"

namespace {
void SetShown(const Ref<Transform>& view, bool value) {
    if (view) view->Owner().SetActive(value);
}
}  // namespace

void Day::SetBackground(bool isActive) {
    if (ActiveView) ActiveView->Owner().SetActive(isActive);
    SetShown(DisabledView, !isActive);
}

void Day::SetRewardAmount(int amount) {
    if (RewardText) RewardText->text = "+" + (amount >= kShortNotationFrom ? FormatPrice(amount) : std::to_string(amount));
}

void Day::SetClaimed(bool value) {
    SetShown(ClaimedView, value);
    SetShown(RewardView, !value);
}

void Day::SetSelected(bool value) {
    SetShown(SelectedView, value);
    StopPulse();
    if (value && MotionWanted()) {
        Tween::Scale(GetTransform(), 1.1f, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }
}

void Day::StopPulse() {
    // Rewinding first puts the scale back where the pulse found it; killing alone would freeze it mid-swing.
    Tween::RewindTarget(&GetTransform());
    Tween::KillTarget(&GetTransform());
}
