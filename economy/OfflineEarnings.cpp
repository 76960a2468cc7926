// economy/OfflineEarnings.cpp
#include "economy/OfflineEarnings.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "economy/InGameUI.h"
#include "economy/MoneyDisplayer.h"
#include "engine/Log.h"
#include "engine/text/Locale.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Formats.h"
#include "foundation/GameData.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "platform/AdNetwork.h"
#include "platform/PlatformServices.h"

namespace {
// Weighs the time since the player was last seen, turns it into one money offer and pays that
// through the wallet. The first OnFrame runs Evaluate, which takes this run's share from Weigh,
// adds an offer left in the preference store, writes the sum back there and shows the panel. Both
// buttons end in Pay: Collect directly, the double button through a rewarded ad's callback. They
// share _credit->amount, which drops to 0 at the first payment, while the stored key is deleted
// only after the wallet has been called.
std::string Seconds(double s) { return FormatGeneral(s, 15, Locale::Invariant()); }

// The panel's line about the time away; an offer carried over from an earlier start says so.
std::string AwayLine(const OfflineEarnings::Credit& c, bool earnedNow) {
    std::string line;
    if (earnedNow) {
        line = "Away for " + OfflineEarnings::AwayText(c.awaySeconds);
        // With 90 minutes away, a one-hour cap and an older offer, the line reads "Away for 1h 30m
        // (1h 0m paid) + last time's".
        if (c.countedSeconds < c.awaySeconds) line += " (" + OfflineEarnings::AwayText(c.countedSeconds) + " paid)";
    }
    if (c.carried > 0) line += earnedNow ? " + last time's" : "Not collected last time";
    return line;
}
}  // namespace

// Each early return leaves `amount` at 0, and all but the first start fill `why`. The clock check
// comes before the setting, so a last-seen time in the future is reported even with earnings
// switched off.
OfflineEarnings::Credit OfflineEarnings::Weigh(bool settingOn, const SessionRecord::LastSeen& lastSeen, const DateTime& nowUtc,
                                               double capHours, double ratePerSecond) {
    Credit c;
    using Kind = SessionRecord::LastSeen::Kind;
    if (lastSeen.kind == Kind::Absent) return c;  // a first start: nothing to weigh, nothing to say
    if (lastSeen.kind == Kind::Unreadable) {
        c.why = "Earnings while away: the last-seen time \"" + std::string(PrefKeys::LastSeenTime) +
            "\" cannot be read; nothing is paid for time away";
        return c;
    }
    c.awaySeconds = nowUtc.SecondsSince(lastSeen.utc);
    const std::string seen = ToRoundTripText(lastSeen.utc), now = ToRoundTripText(nowUtc);
    if (c.awaySeconds < 0) {
        c.why = "Earnings while away: last seen at " + seen + ", later than now (" + now +
            "): the clock went back or the stored time is in the future; nothing is paid";
        return c;
    }
    if (!settingOn) {
        c.why = "Earnings while away are switched off; nothing is paid for " + Seconds(std::floor(c.awaySeconds)) + " s away";
        return c;
    }
    if (c.awaySeconds < kMinimumAwaySeconds) {
        c.why = "Earnings while away: " + Seconds(std::floor(c.awaySeconds)) + " s away, under a minute; nothing is paid";
        return c;
    }
    // A negative cap or rate counts as 0. For example, 9000 s away with a cap of 2 hours counts
    // 7200 s, and at 1.5 per second that makes 10800.
    c.countedSeconds = std::min(c.awaySeconds, std::max(0.0, capHours) * 3600.0);
    const double amount = std::floor(std::max(0.0, ratePerSecond) * c.countedSeconds);
    // Written as !(amount > 0) so that NaN is turned down too; infinity needs the second test.
    // Less than one whole unit has already been floored to 0 and ends here as well.
    if (!(amount > 0) || !std::isfinite(amount)) {
        c.why = "Earnings while away: " + Seconds(std::floor(c.awaySeconds)) + " s away earned nothing (rate " + Seconds(ratePerSecond) +
            "/s, capped at " + Seconds(capHours) + " h)";
        return c;
    }
    c.amount = amount;
    return c;
}

// Rounds down at each step: 5000 s is 83 minutes, "1h 23m", and 90000 s is "1 day" with the odd
// hour dropped.
std::string OfflineEarnings::AwayText(double seconds) {
    const long long minutes = static_cast<long long>(std::max(0.0, seconds) / 60.0);
    if (minutes < 60) return std::to_string(minutes) + "m";
    if (minutes < 24 * 60) return std::to_string(minutes / 60) + "h " + std::to_string(minutes % 60) + "m";
    const long long days = minutes / (24 * 60);
    return std::to_string(days) + (days == 1 ? " day" : " days");
}

void OfflineEarnings::OnCreate() {
    GenericUIPanel<OfflineEarnings>::OnCreate();
    Hide();
    if (AdNetwork* ads = PlatformServices::Current().ads()) {
        // Any rewarded ad that closes or fails ends the wait; a reward comes before the close.
        ads->Rewarded().Hidden.Add(EventKey::Tagged(this, 1), [this](const std::string&, const AdInfo&) { StopWaitingForAd(); });
        ads->Rewarded().DisplayFailed.Add(EventKey::Tagged(this, 2),
                                          [this](const std::string&, const AdError&, const AdInfo&) { StopWaitingForAd(); });
    }
}

// The tags 1 and 2 must match those used in OnCreate. The reward handler goes as well, since the
// panel may be destroyed while an ad is still open.
void OfflineEarnings::OnDestroyed() {
    if (AdNetwork* ads = PlatformServices::Current().ads()) {
        ads->Rewarded().Hidden.Remove(EventKey::Tagged(this, 1));
        ads->Rewarded().DisplayFailed.Remove(EventKey::Tagged(this, 2));
        ads->Rewarded().ReceivedReward.Remove(this, &OfflineEarnings::OnRewardedAdReceivedReward);
    }
}

void OfflineEarnings::OnFrame() {
    // On the first frame step, after every first-frame hook: the roster and the upgrades stand by then.
    if (!*_evaluated) {
        *_evaluated = true;
        Evaluate();
    }
    if (!IsShown() || !doubleButton) return;
    AdNetwork* ads = PlatformServices::Current().ads();
    // Set again on each frame while the panel is shown, because an ad can become ready or stop
    // being ready at any time.
    doubleButton->interactable = !*_waitingForAd && ads && ads->Rewarded().IsReady(GameManager::RewardedAdUnitId());
}

void OfflineEarnings::Evaluate() {
    const SessionRecord* record = SessionRecord::ins();
    if (!record) return;
    const GameData* data = GameData::Instance();
    const double cap = data ? data->OfflineEarningsCapHours : 0;
    const bool on = BoolPref(PrefKeys::OfflineEarningsOn, true).GetValue();
    // The HUD's rate at the blade's slow speed, boosts left out: what the coins make untended.
    const double rate = InGameUI::ComputeIncomeRate(0.f, false);
    *_credit = Weigh(on, record->lastSeenAtStart(), Context::Current()->clock.UtcNow(), cap, rate);
    Credit& c = *_credit;
    // Read before the carried offer is added below; afterwards `amount` could no longer tell new
    // earnings from old ones.
    const bool earnedNow = c.amount > 0;
    if (earnedNow)
        Log::Info("Earnings while away: " + Seconds(std::floor(c.awaySeconds)) + " s away, " + Seconds(c.countedSeconds) +
                  " s counted at " + Seconds(rate) + "/s: " + Seconds(c.amount) + " offered");
    else if (!c.why.empty()) Log::Info(c.why);
    c.carried = CarriedOffer();
    if (c.carried > 0) Log::Info("Earnings while away: " + Seconds(c.carried) + " offered before and never collected, offered again");
    // The sum replaces the stored offer, so unpaid offers add up over several starts: 200 carried
    // and 300 earned now are stored as 500.
    c.amount += c.carried;
    if (c.amount <= 0) return;
    // Stored before this run's first commit moves the last-seen time on: from then on the store
    // always holds either the offer or its payment.
    Context::Current()->prefs().SetFloat(PrefKeys::OfflineEarningsPending, c.amount);
    if (awayText) awayText->text = AwayLine(c, earnedNow);
    if (amountText) amountText->text = "+" + FormatAmount("0", c.amount) + "$";
    Show();
}

double OfflineEarnings::CarriedOffer() {
    const std::optional<double> stored = Context::Current()->prefs().GetFloat(PrefKeys::OfflineEarningsPending);
    if (!stored) return 0;  // nothing waits (a value of another type is reported at start)
    // A stored 0 passes quietly as no offer; NaN, infinity and negative amounts are logged and
    // dropped.
    if (std::isfinite(*stored) && *stored >= 0) return *stored;
    Log::Error(std::string("Earnings while away: \"") + PrefKeys::OfflineEarningsPending + "\" holds " + Seconds(*stored) +
               ", not an amount that can be paid; nothing is carried over");
    return 0;
}

void OfflineEarnings::OnCollectClick() { Pay(_credit->amount); }

void OfflineEarnings::OnDoubleClick() {
    AdNetwork* ads = PlatformServices::Current().ads();
    const std::string& unit = GameManager::RewardedAdUnitId();
    // Repeats the conditions that enable the button, since they may have changed since the last
    // frame, and adds the check for an offer that is already spent.
    if (_credit->amount <= 0 || *_waitingForAd || !ads || !ads->Rewarded().IsReady(unit)) return;
    *_waitingForAd = true;
    // Subscribed for this one showing and before Show, so that a reward from a rewarded ad started
    // elsewhere does not pay out here.
    ads->Rewarded().ReceivedReward.Add(this, &OfflineEarnings::OnRewardedAdReceivedReward);
    ads->Rewarded().Show(unit);
}

void OfflineEarnings::OnRewardedAdReceivedReward(const std::string&, const AdReward&, const AdInfo&) {
    StopWaitingForAd();
    // Doubles the whole offer, the carried part included: 300 new and 200 carried pay 1000. If
    // Collect was pressed meanwhile, the amount is 0 and Pay returns at once.
    Pay(_credit->amount * 2);
}

// Can run twice for one ad, first from the reward and then from the close.
void OfflineEarnings::StopWaitingForAd() {
    *_waitingForAd = false;
    if (AdNetwork* ads = PlatformServices::Current().ads())
        ads->Rewarded().ReceivedReward.Remove(this, &OfflineEarnings::OnRewardedAdReceivedReward);
}

// `amount` must stay a by-value parameter: callers pass _credit->amount, which is zeroed here
// before the wallet gets the sum.
void OfflineEarnings::Pay(double amount) {
    // Once: the offer is spent before the money moves, so a second press finds nothing to pay.
    if (_credit->amount <= 0) return;
    _credit->amount = 0;
    MoneyDisplayer* wallet = MoneyDisplayer::ins();
    if (!wallet) {
        // The stored offer is kept in this case, so the next start finds it as a carried one.
        Log::Error("Earnings while away: no wallet in the scene; " + Seconds(amount) + " not paid");
    } else {
        RectTransform* from = amountText ? dynamic_cast<RectTransform*>(&amountText->GetTransform()) : nullptr;
        wallet->AddMoney(amount, from, 1.0f, MoneySource::OfflineEarnings);
        // In the batch that holds the payment: a game closed at any moment has either one or the other.
        Context::Current()->prefs().DeleteKey(PrefKeys::OfflineEarningsPending);
    }
    Hide();
}
