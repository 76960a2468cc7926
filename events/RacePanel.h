// events/RacePanel.h
// The race event: offer at add-coin marks, a wall-clock countdown, progress from earnings, place and prize.
#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/GenericUIPanel.h"
#include "foundation/Prefs.h"

class Race;
class AddCoinUpgrade;

// The race's panel, a scene singleton living as long as the scene. The component stays active while
// its panel is hidden, so the countdown keeps running in play. The running race is the stored UTC
// start plus the stored progress; both survive restarts, and the end is fixed by the start alone.
class RacePanel : public GenericUIPanel<RacePanel> {
public:
    // Start of the running race, round-trip text in UTC; empty when no race runs.
    StringPref raceStartDate{"RaceStartDate"};
    FloatPref playerRaceProgressPref{"PlayerRaceProgress", 0};
    // Index into ShowRaceOnAddCoin of the last mark whose race was offered.
    IntPref lastShownRaceIndex{"lastShownRaceIndex", -1};
    // 1 while the race last offered is neither started nor replaced by the next mark's offer.
    BoolPref raceOfferKept{PrefKeys::RaceOfferKept, false};
    // Money earned since the race started; mirrors "PlayerRaceProgress".
    NotCopied<double> playerRaceProgress;
    NotCopied<RoutineHandle> raceCountDownCooutine;

    Ref<Text> CountDownText;
    Ref<Text> PlayerProgressText;
    Ref<Text> RacePrizeText;  // also where the prize money starts flying on a claim
    Ref<Text> FinalPanelText;
    Ref<RectTransform> PlayerProgressUI;
    Ref<RectTransform> FinishPanel;                    // outside the panel's target
    std::vector<Ref<RectTransform>> FinishPlaceIcons;  // first place at index 0
    Ref<Transform> InGameRacePosition;
    Ref<Race> race;
    Ref<Button> ClaimButton;
    Ref<Button> ContinueButton;
    // The offer's "Later" control; shown only while no race runs.
    Ref<Button> LaterButton;
    // The HUD control that opens a kept offer again; outside the panel's target.
    Ref<Button> OfferButton;
    // What a race is, on the offer: the amount to earn and the prize of every place.
    Ref<Text> TargetText;
    Ref<Text> PrizesText;
    std::vector<std::string> PlaceNames;  // "1st" ... as the panel writes the places
    // Each opponent's track fraction over the race's time fraction; Opponent1 >= Opponent2 >= Opponent3.
    Curve Opponent1;
    Curve Opponent2;
    Curve Opponent3;
    NotCopied<Vec3> InitialRaceTransformPosition;
    NotCopied<int> finalPlayerIndex;

    // Standings at one time fraction: the opponents' values and every runner's place (0 is first).
    // Ties go to the opponent.
    struct Positions {
        float opponent1Value = 0, opponent2Value = 0, opponent3Value = 0;
        int playerIndex = 0, opponent1Index = 1, opponent2Index = 2, opponent3Index = 3;
    };
    Positions DeterminePositions(float position, float player) const;

    void Show() override;
    void OnStartClick();
    // Closes the offer; it stays open behind the HUD's offer control until a race starts or the next
    // mark brings a new one.
    void OnLaterClick();
    void OnOfferClick();
    void OnClaimClicked();
    void OnContinueClicked();
    void SetRace();

    void OnFirstFrame() override;
    void OnDestroyed() override;

    static constexpr const char* WinText = "You win the prize!";
    static constexpr const char* NoPrizeText = "You haven\u2019t won any prizes!\r\nBetter luck in the next race.";

private:
    void ResetRace();
    // The stored half of a reset: progress 0, no start date, no money listener, no countdown.
    void ClearStoredRace();
    // The shown half: the finish panel closes and the track leaves unless a new race needs it.
    void CloseFinish();
    void OnMoneyChanged(double prev, double after);
    // Amounts on the panel and the in-game progress, written again in the player's new notation.
    void OnNotationChanged();
    Routine RaceCountDownRoutine();
    void UpdatePositions(float position);
    void TransitionToIngame();
    void SetRaceToRacePanel();
    void ShowFinal(float pos);
    void OnAddCoinUpgraded();
    void WriteOfferTexts();
    void ShowOfferButton(bool value);

    void AttachMoney();
    void DetachMoney();
    void StartCountDown();
    // Time left and the time fraction from the stored start; false (reported) for an unreadable start.
    bool ReadTiming(double& remainingSeconds, float& timeFraction) const;
    bool HasRace() const { return raceStartDate.HasText(); }
    float PlayerFraction() const;
    void WriteProgressText();
    // racePrizes[place], or 0 (reported) when the list does not reach it or holds a negative prize.
    double PrizeFor(int place) const;

    NotCopied<bool> _moneyAttached;
    NotCopied<Ref<AddCoinUpgrade>> _upgrade;  // the upgrade whose OnUpgraded is joined
};
