// events/DailyReward.cpp
// The calendar's unlock, its once-a-day check against the local date, the cell layout and the claims.
#include "events/DailyReward.h"

#include <string>

#include "economy/AddCoinUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/data/DateTime.h"
#include "events/Day.h"
#include "events/SpeedBoost.h"
#include "foundation/Extensions.h"
#include "foundation/GameData.h"
#include "foundation/ModalQueue.h"

namespace {

// The calendar's special cell: the seventh claim pays no money and restarts the cycle.
constexpr int kLastCellIndex = 6;
constexpr int kCellCount = kLastCellIndex + 1;
constexpr float kHideDelaySeconds = 1.5f;

// Today's local date at midnight with no zone attached: the calendar counts local days only.
DateTime TodayLocalMidnight() {
    DateTime today = Context::Current()->clock.Now().Date();
    today.kind = DateTimeKind::Unspecified;
    today.offsetMinutes = 0;
    return today;
}

}  // namespace

void DailyReward::OnCreate() {
    GenericUIPanel<DailyReward>::OnCreate();
    if (specialPrizeView) specialPrizeView->Owner().SetActive(false);

    std::vector<Day*> found;
    Owner().GetComponentsInChildren<Day>(found, true);
    days->clear();
    for (Day* day : found) days->emplace_back(day);
    if (static_cast<int>(days->size()) != kCellCount && !*_reportedCellCount) {
        *_reportedCellCount = true;
        Log::Error("DailyReward: the panel holds " + std::to_string(days->size()) + " Day cells, expected " + std::to_string(kCellCount) +
                   "; cells beyond the list are skipped");
    }

    // The index runs -1 (no claim yet) to one short of the last cell, which the seventh claim resets at
    // once; anything else comes from a damaged store and would show no cell as next (or pay the prize).
    if (const int claimed = lastClaimedDay.GetValue(); claimed < -1 || claimed >= kLastCellIndex) {
        Log::Error("DailyReward: \"CollectedDayIndex\" holds " + std::to_string(claimed) +
                   ", which names no claimed cell; the calendar starts again at day one");
        lastClaimedDay.SetValue(-1);
    }

    if (lastClaimedDate.HasText()) {
        CheckDayToReward();
        return;
    }
    Hide();
    Subscribe();
    OnAddCoinUpgraded();
}

void DailyReward::OnDestroyed() { Unsubscribe(); }

void DailyReward::Subscribe() {
    AddCoinUpgrade* upgrade = AddCoinUpgrade::ins();
    if (!upgrade || *_subscribed) return;
    upgrade->OnUpgraded.Add(this, &DailyReward::OnAddCoinUpgraded);
    *_subscribed = true;
    *_upgrade = upgrade;
}

void DailyReward::Unsubscribe() {
    // Only the upgrade joined earlier, and only while it still exists.
    if (*_subscribed && *_upgrade) _upgrade->get()->OnUpgraded.Remove(this, &DailyReward::OnAddCoinUpgraded);
    *_subscribed = false;
    _upgrade->Reset();
}

void DailyReward::OnAddCoinUpgraded() {
    AddCoinUpgrade* upgrade = AddCoinUpgrade::ins();
    const GameData* data = GameData::Instance();
    if (!upgrade || !data) return;
    if (upgrade->GetLevelPersistent().GetValue() < data->RequiredAddCoinForDailyReward) return;
    Unsubscribe();
    if (!lastClaimedDate.HasText()) {
        // Yesterday, so that the first reward is due at once.
        SaveTheDate(-1);
        CheckDayToReward();
    }
}

void DailyReward::SaveTheDate(int addDay) { lastClaimedDate.SetValue(ToRoundTripText(TodayLocalMidnight().AddDays(addDay))); }

void DailyReward::CheckDayToReward() {
    if (!lastClaimedDate.HasText()) return;
    const std::string text = lastClaimedDate.GetValue().value_or("");
    const std::optional<DateTime> stored = ParseRoundTripText(text);
    bool due = false;
    if (!stored) {
        // Only this panel writes the date; a text it cannot read must not lock the calendar for good.
        // The next claim overwrites it.
        Log::Error("DailyReward: \"DailyRewardDate\" holds " + Log::Excerpt(text) +
                   ", which is not a round-trip date; the reward is treated as due today");
        due = true;
    } else {
        due = TodayLocalMidnight() > *stored;
    }
    if (due) {
        if (claimButton) claimButton->interactable = true;
        // In its turn: a start may bring other panels too (the earnings while away, a race's standings).
        Hide();
        ModalQueue::Request(*this, [this] { Show(); });
    } else {
        Hide();
    }
}

void DailyReward::Show() {
    GenericUIPanel<DailyReward>::Show();
    const int claimed = lastClaimedDay.GetValue();
    const int count = static_cast<int>(days->size());
    for (int i = 0; i < count; ++i) {
        Day* day = Cell(i);
        if (!day) continue;
        day->SetSelected(i == claimed + 1);
        if (i == count - 1) {
            // The special cell always looks reachable; its text is the scene's.
            day->SetBackground(true);
            day->SetClaimed(false);
        } else {
            day->SetBackground(i <= claimed + 1);
            day->SetClaimed(i <= claimed);
            day->SetRewardAmount(RewardFor(i));
        }
    }
}

void DailyReward::OnClaimClicked() {
    SaveTheDate(0);
    lastClaimedDay.IncrementValue(1);
    const int k = lastClaimedDay.GetValue();
    Day* day = Cell(k);
    if (day) day->StopPulse();
    if (k < kLastCellIndex) {
        if (day) day->SetClaimed(true);
        if (claimButton) claimButton->interactable = false;
        const double amount = RewardFor(k);
        if (MoneyDisplayer* wallet = MoneyDisplayer::ins())
            wallet->AddMoney(amount, day ? day->ActiveView.get() : nullptr, 1.0f, MoneySource::DailyRewards);
        Extensions::InvokeAfterSeconds(*this, kHideDelaySeconds, [this] { Hide(); });
        return;
    }
    lastClaimedDay.SetValue(-1);
    Hide();
    if (specialPrizeView) specialPrizeView->Owner().SetActive(true);
    // Stored at once: the prize waits for the next speed boost whether the player takes it now,
    // later, or closes the game first.
    if (SpeedBoost* boost = SpeedBoost::ins()) {
        boost->isExtendedRewardSelected = true;
        boost->SaveExtendedBoost();
    }
}

void DailyReward::HideSpecialPrize() {
    if (specialPrizeView) specialPrizeView->Owner().SetActive(false);
}

void DailyReward::TakeSpecialPrize() {
    if (SpeedBoost* boost = SpeedBoost::ins()) boost->ActivateBoost();
    HideSpecialPrize();
}

int DailyReward::RewardFor(int index) {
    const GameData* data = GameData::Instance();
    const int size = data ? static_cast<int>(data->RewardsByDay.size()) : 0;
    if (index >= 0 && index < size) return data->RewardsByDay[static_cast<std::size_t>(index)];
    if (!*_reportedShortRewards) {
        *_reportedShortRewards = true;
        Log::Error("DailyReward: RewardsByDay has " + std::to_string(size) + " entries, none for cell " + std::to_string(index) +
                   "; that cell shows and pays 0");
    }
    return 0;
}

Day* DailyReward::Cell(int index) const {
    if (index < 0 || index >= static_cast<int>(days->size())) return nullptr;
    return (*days)[static_cast<std::size_t>(index)].get();
}
