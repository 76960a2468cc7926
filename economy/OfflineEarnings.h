// economy/OfflineEarnings.h
// Earnings while away: what the time since the last run earned, and the "Welcome back" panel that pays it.
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/data/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/GenericUIPanel.h"
#include "game/SessionRecord.h"

struct AdError;
struct AdInfo;
struct AdReward;

// A scene singleton for the whole run. On the first frame, once the roster stands, it weighs the
// time since the last-seen time and, when that earned anything or an earlier offer was never paid,
// shows the panel; Collect pays the amount, "x2 (ad)" pays it twice after a rewarded ad. Either pays
// through the wallet once, as earnings while away. The offer stays in the store
// ("OfflineEarningsPending") from the moment it is made until it is paid, so closing the game on the
// panel loses nothing. Whatever earns nothing is said once in the log.
class OfflineEarnings : public GenericUIPanel<OfflineEarnings> {
public:
    // Time away under this earns nothing: a restart is not an absence.
    static constexpr double kMinimumAwaySeconds = 60;

    // What a start finds: the seconds away, the seconds that count (capped), and the amount; or,
    // with `amount` 0, why nothing is paid for this time away.
    struct Credit {
        double awaySeconds = 0;
        double countedSeconds = 0;
        double amount = 0;
        std::string why;  // the log line when nothing is paid for this time away
        // Offered at an earlier start and never paid: already earned, so neither the cap nor the
        // setting touches it. Part of `amount` once the start has added it.
        double carried = 0;
    };
    // The rules on their own: the setting, the stored last-seen time, now, the cap and the rate.
    static Credit Weigh(bool settingOn, const SessionRecord::LastSeen& lastSeen, const DateTime& nowUtc, double capHours,
                        double ratePerSecond);
    // "42m", "1h 23m", "3 days".
    static std::string AwayText(double seconds);

    // Scene set-up.
    Ref<Text> awayText;
    Ref<Text> amountText;
    Ref<Button> collectButton;
    Ref<Button> doubleButton;

    // The amount the panel offers now; 0 once paid or when nothing was earned.
    double PendingAmount() const { return _credit->amount; }
    const Credit& LastCredit() const { return *_credit; }

    void OnCollectClick();
    void OnDoubleClick();

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Evaluate();
    static double CarriedOffer();
    void Pay(double amount);
    void StopWaitingForAd();
    void OnRewardedAdReceivedReward(const std::string& unit, const AdReward& reward, const AdInfo& info);

    NotCopied<Credit> _credit;
    NotCopied<bool> _evaluated;
    NotCopied<bool> _waitingForAd;
};
