// events/DailyReward.h
// The seven-day reward calendar panel: unlocks at an add-coin level, offers one cell per calendar day.
#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "foundation/GenericUIPanel.h"
#include "foundation/Prefs.h"

class Day;
class AddCoinUpgrade;

// The calendar's panel, a scene singleton living as long as the scene. Its state lives only in the
// preference store (date of the last claim, index of the last claimed cell); nothing is cached, so a
// restart picks up exactly where the store is. The special prize view sits outside `target`, so it
// stays up after the panel hides.
class DailyReward : public GenericUIPanel<DailyReward> {
public:
    // Local midnight of the last claim as round-trip text without a zone; empty until unlocked.
    StringPref lastClaimedDate{"DailyRewardDate"};
    // The last claimed cell; -1 before the first claim of a cycle.
    IntPref lastClaimedDay{"CollectedDayIndex", -1};
    Ref<Button> claimButton;
    Ref<Transform> specialPrizeView;
    // The cells, collected on creation from the panel's children (inactive included) in hierarchy order.
    NotCopied<std::vector<Ref<Day>>> days;

    void Show() override;
    void OnClaimClicked();
    void HideSpecialPrize();
    // The special prize view's take control: starts the speed boost (extended, as the seventh claim
    // marked it) and closes the view.
    void TakeSpecialPrize();

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnAddCoinUpgraded();
    void SaveTheDate(int addDay);
    void CheckDayToReward();
    void Subscribe();
    void Unsubscribe();
    // RewardsByDay[index], or 0 (reported once) for a cell the list does not reach.
    int RewardFor(int index);
    Day* Cell(int index) const;

    NotCopied<bool> _subscribed;
    NotCopied<Ref<AddCoinUpgrade>> _upgrade;  // the upgrade whose OnUpgraded is joined
    NotCopied<bool> _reportedShortRewards;
    NotCopied<bool> _reportedCellCount;
};
