// events/Day.h
// One cell of the seven-day reward calendar: reachable or disabled look, amount, claimed mark, highlight.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// A calendar cell set up in the scene and driven by DailyReward; lives as long as the panel. The
// highlight pulses the cell's own transform, so every tween on it belongs to the highlight.
class Day : public Component {
public:
    // The look when reachable; also where the flying money starts when this cell is claimed.
    Ref<RectTransform> ActiveView;
    Ref<Transform> DisabledView;
    Ref<Transform> RewardView;    // the amount, shown while unclaimed
    Ref<Transform> ClaimedView;   // the claimed mark
    Ref<Transform> SelectedView;  // the highlight of the cell due now
    Ref<Text> RewardText;

    void SetBackground(bool isActive);
    // "+" followed by the whole amount, e.g. "+250".
    void SetRewardAmount(int amount);
    void SetClaimed(bool value);
    // Also restarts the pulse between scale 1 and 1.1 when selected, or stops it at scale 1.
    void SetSelected(bool value);
    // Rewinds the cell's scale to its rest value and drops its pulse.
    void StopPulse();
};
