// events/RacePanel.cpp
// The race's offer, start, wall-clock countdown, standings, finish and reset.
#include "events/RacePanel.h"

#include <cmath>
#include <optional>
#include <string>

#include "economy/AddCoinUpgrade.h"
#include "economy/MoneyDisplayer.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/data/DateTime.h"
#include "engine/text/Locale.h"
#include "engine/text/NumberFormat.h"
#include "engine/tween/Tween.h"
#include "events/Race.h"
#include "foundation/Extensions.h"
#include "foundation/Formats.h"
#include "foundation/GameData.h"
#include "foundation/ModalQueue.h"
#include "foundation/Statistics.h"

namespace {

constexpr float kClaimResetDelaySeconds = 1.5f;
constexpr float kTransitionSeconds = 0.4f;

// A UI element's world position is only current once its layout has been taken up.
Vec3 WorldPositionOf(const Transform& t) {
    if (const auto* rect = dynamic_cast<const RectTransform*>(&t)) rect->Settle();
    return t.Position();
}

template <class T>
void SetShown(const Ref<T>& element, bool value) {
    if (element) element->Owner().SetActive(value);
}

float RaceHours() {
    const GameData* data = GameData::Instance();
    return data ? data->raceDurationInHour : 0.f;
}

}  // namespace

RacePanel::Positions RacePanel::DeterminePositions(float position, float player) const {
    Positions p;
    p.opponent1Value = Opponent1.Evaluate(position);
    p.opponent2Value = Opponent2.Evaluate(position);
    p.opponent3Value = Opponent3.Evaluate(position);
    // The opponents' order comes from their numbering (the curves never cross); the player passes
    // an opponent only with a strictly greater value.
    if (p.opponent1Value < player) return p;
    p.opponent1Index = 0;
    if (player > p.opponent2Value) {
        p.playerIndex = 1;
        return p;
    }
    p.opponent2Index = 1;
    if (p.opponent3Value < player) {
        p.playerIndex = 2;
    } else {
        p.opponent3Index = 2;
        p.playerIndex = 3;
    }
    return p;
}

void RacePanel::OnFirstFrame() {
    if (race) *InitialRaceTransformPosition = WorldPositionOf(race->GetTransform());
    *playerRaceProgress = playerRaceProgressPref.GetValue();
    // Progress only grows from 0 by money earned; anything else comes from a damaged store, and a NaN
    // would stick to every later gain and rank the player last for good.
    if (!(std::isfinite(*playerRaceProgress) && *playerRaceProgress >= 0)) {
        Log::Error("RacePanel: \"PlayerRaceProgress\" holds " + FormatGeneral(*playerRaceProgress, 7, Locale::Invariant()) +
                   ", not an amount earned; the race goes on from 0");
        *playerRaceProgress = 0;
        playerRaceProgressPref.SetValue(0);
    }
    SetShown(ClaimButton, false);
    SetShown(ContinueButton, false);
    ShowOfferButton(!HasRace() && raceOfferKept.GetValue());
    NumberNotation::OnChanged.Add(this, &RacePanel::OnNotationChanged);
    if (AddCoinUpgrade* upgrade = AddCoinUpgrade::ins()) {
        upgrade->OnUpgraded.Add(this, &RacePanel::OnAddCoinUpgraded);
        *_upgrade = upgrade;
    }
    if (!HasRace()) {
        SetShown(race, false);
        SetShown(PlayerProgressUI, false);
        Hide();
        return;
    }
    AttachMoney();
    // The player sees the standings at every start while a race runs, in their turn among the panels
    // the start brings; the track waits out of sight with them.
    Hide();
    SetShown(race, false);
    SetShown(PlayerProgressUI, false);
    ModalQueue::Request(*this, [this] { Show(); });
}

void RacePanel::OnDestroyed() {
    DetachMoney();
    NumberNotation::OnChanged.Remove(this, &RacePanel::OnNotationChanged);
    if (*_upgrade) _upgrade->get()->OnUpgraded.Remove(this, &RacePanel::OnAddCoinUpgraded);
    _upgrade->Reset();
}

void RacePanel::OnAddCoinUpgraded() {
    if (HasRace()) return;
    AddCoinUpgrade* upgrade = AddCoinUpgrade::ins();
    const GameData* data = GameData::Instance();
    if (!upgrade || !data) return;
    const int level = upgrade->GetLevelPersistent().GetValue();
    int reached = -1;
    for (int i = 0; i < static_cast<int>(data->ShowRaceOnAddCoin.size()); ++i)
        if (data->ShowRaceOnAddCoin[static_cast<std::size_t>(i)] <= level) reached = i;
    if (lastShownRaceIndex.GetValue() < reached) {
        raceOfferKept.SetValue(true);
        Show();
        lastShownRaceIndex.SetValue(reached);
    }
}

void RacePanel::Show() {
    GenericUIPanel<RacePanel>::Show();
    SetRaceToRacePanel();
    ShowOfferButton(false);
    WriteOfferTexts();
    // A running race can only be gone back to; there is no offer to put off.
    SetShown(LaterButton, !HasRace());
    if (HasRace()) {
        StartCountDown();
        return;
    }
    UpdatePositions(0);
    if (CountDownText) CountDownText->text = FormatHoursMinutes(static_cast<double>(RaceHours()) * 3600.0);
}

void RacePanel::OnStartClick() {
    if (!HasRace()) SetRace();
    else TransitionToIngame();
}

void RacePanel::OnLaterClick() {
    if (HasRace()) return;
    Hide();
    // The track belongs to the offer while no race runs; it leaves with it.
    SetShown(race, false);
    ShowOfferButton(raceOfferKept.GetValue());
}

void RacePanel::OnOfferClick() {
    if (HasRace() || !raceOfferKept.GetValue()) {
        ShowOfferButton(false);
        return;
    }
    Show();
}

void RacePanel::ShowOfferButton(bool value) { SetShown(OfferButton, value); }

void RacePanel::WriteOfferTexts() {
    const GameData* data = GameData::Instance();
    if (TargetText) TargetText->text = "Target: " + FormatPrice(data ? data->raceTargetAmount : 0.0) + "$";
    if (!PrizesText) return;
    std::string prizes;
    const int places = data ? static_cast<int>(data->racePrizes.size()) : 0;
    for (int i = 0; i < places && i < static_cast<int>(PlaceNames.size()); ++i) {
        const double prize = data->racePrizes[static_cast<std::size_t>(i)];
        if (!(prize > 0) || !std::isfinite(prize)) continue;
        if (!prizes.empty()) prizes += "   ";
        prizes += PlaceNames[static_cast<std::size_t>(i)] + " " + FormatPrice(prize) + "$";
    }
    PrizesText->text = prizes;
}

void RacePanel::SetRace() {
    raceOfferKept.SetValue(false);
    ShowOfferButton(false);
    AttachMoney();
    raceStartDate.SetValue(ToRoundTripText(Context::Current()->clock.UtcNow()));
    Statistics::CountRaceRun();
    StartCountDown();
    TransitionToIngame();
}

void RacePanel::TransitionToIngame() {
    if (race && InGameRacePosition) {
        Tween::KillTarget(&race->GetTransform());
        Tween::Move(race->GetTransform(), WorldPositionOf(*InGameRacePosition), kTransitionSeconds);
    }
    SetShown(PlayerProgressUI, true);
    WriteProgressText();
    Hide();
}

void RacePanel::SetRaceToRacePanel() {
    if (race) {
        race->Owner().SetActive(true);
        Tween::KillTarget(&race->GetTransform());
        race->GetTransform().SetPosition(*InitialRaceTransformPosition);
    }
    SetShown(PlayerProgressUI, false);
}

void RacePanel::OnMoneyChanged(double prev, double after) {
    // Spending never lowers the progress.
    if (!(after > prev)) return;
    *playerRaceProgress += after - prev;
    playerRaceProgressPref.SetValue(*playerRaceProgress);
    WriteProgressText();
}

void RacePanel::OnNotationChanged() {
    WriteOfferTexts();
    WriteProgressText();
}

void RacePanel::WriteProgressText() {
    // Written at every payment while a race runs; only a viewer reads it.
    if (PlayerProgressText && Context::Current()->presented) PlayerProgressText->text = FormatAmount("0.0", *playerRaceProgress) + "$";
}

float RacePanel::PlayerFraction() const {
    const GameData* data = GameData::Instance();
    const double targetAmount = data ? data->raceTargetAmount : 0.0;
    if (!(targetAmount > 0)) return 1.f;  // no target to run toward: the player stands at the finish
    return static_cast<float>(*playerRaceProgress / targetAmount);
}

void RacePanel::UpdatePositions(float position) {
    const float player = PlayerFraction();
    const Positions p = DeterminePositions(position, player);
    if (!race) return;
    race->SetPlace(p.opponent1Index, p.opponent1Value, false);
    race->SetPlace(p.opponent2Index, p.opponent2Value, false);
    race->SetPlace(p.opponent3Index, p.opponent3Value, false);
    race->SetPlace(p.playerIndex, player, true);
}

void RacePanel::StartCountDown() { Extensions::SafeStartCoroutine(*this, *raceCountDownCooutine, RaceCountDownRoutine()); }

bool RacePanel::ReadTiming(double& remainingSeconds, float& timeFraction) const {
    const std::string text = raceStartDate.GetValue().value_or("");
    const std::optional<DateTime> start = ParseRoundTripText(text);
    if (!start) {
        Log::Error("RacePanel: \"RaceStartDate\" holds " + Log::Excerpt(text) +
                   ", which is not a round-trip date; the race ends now as if its time had run out");
        return false;
    }
    const double hours = RaceHours();
    // On UTC throughout: the end is fixed by the stored start whatever the local offset does meanwhile.
    const DateTime end = start->ToUniversal().AddHours(hours);
    remainingSeconds = end.SecondsSince(Context::Current()->clock.UtcNow());
    const double totalMinutes = hours * 60.0;
    timeFraction = totalMinutes > 0 ? static_cast<float>(1.0 - (remainingSeconds / 60.0) / totalMinutes) : 1.f;
    return true;
}

Routine RacePanel::RaceCountDownRoutine() {
    double remaining = 0;
    float fraction = 1;
    if (!ReadTiming(remaining, fraction)) {
        ShowFinal(1);
        co_return;
    }
    const GameData* data = GameData::Instance();
    const double targetAmount = data ? data->raceTargetAmount : 0.0;
    for (;;) {
        if (remaining <= 1.0) break;
        // The start text can only change through this panel; should it vanish, the race is simply gone.
        if (!HasRace()) co_return;
        if (!ReadTiming(remaining, fraction)) {
            fraction = 1;
            break;
        }
        UpdatePositions(fraction);
        if (CountDownText) CountDownText->text = FormatHoursMinutes(remaining);
        Log::Info(FormatGeneral(*playerRaceProgress, 7, Locale::Invariant()));
        if (*playerRaceProgress >= targetAmount) break;
        co_await WaitSeconds(1.0f);
    }
    ShowFinal(fraction);
}

double RacePanel::PrizeFor(int place) const {
    const GameData* data = GameData::Instance();
    const int size = data ? static_cast<int>(data->racePrizes.size()) : 0;
    if (place < 0 || place >= size) {
        Log::Error("RacePanel: racePrizes has " + std::to_string(size) + " entries, none for place " + std::to_string(place + 1) +
                   "; that place wins nothing");
        return 0;
    }
    const double prize = data->racePrizes[static_cast<std::size_t>(place)];
    if (!(prize >= 0) || !std::isfinite(prize)) {
        Log::Error("RacePanel: racePrizes[" + std::to_string(place) + "] is " + FormatGeneral(prize, 7, Locale::Invariant()) +
                   ", not a prize of 0 or more; that place wins nothing");
        return 0;
    }
    return prize;
}

void RacePanel::ShowFinal(float pos) {
    const Positions p = DeterminePositions(pos, PlayerFraction());
    *finalPlayerIndex = p.playerIndex;
    SetShown(PlayerProgressUI, false);
    SetShown(FinishPanel, true);

    const double prize = PrizeFor(*finalPlayerIndex);
    const bool wins = prize > 0;
    // Exactly one of the two controls, whatever an earlier race left shown.
    SetShown(ClaimButton, wins);
    if (ClaimButton) ClaimButton->interactable = wins;
    SetShown(ContinueButton, !wins);
    Hide();

    // The message and the prize line follow what this place is paid, as the controls do.
    if (FinalPanelText) FinalPanelText->text = wins ? WinText : NoPrizeText;
    if (RacePrizeText) {
        RacePrizeText->text = wins ? "+" + FormatPrice(prize) + "$" : std::string();
        RacePrizeText->Owner().SetActive(wins);
    }
    // The track comes back to its panel spot with the final standings, above the finish message.
    SetRaceToRacePanel();
    UpdatePositions(pos);

    for (int i = 0; i < static_cast<int>(FinishPlaceIcons.size()); ++i)
        SetShown(FinishPlaceIcons[static_cast<std::size_t>(i)], i == *finalPlayerIndex);
}

void RacePanel::OnClaimClicked() {
    const double prize = PrizeFor(*finalPlayerIndex);
    if (ClaimButton) ClaimButton->interactable = false;
    // Counted where the race closes in the store, so a finish panel shown again counts no second win.
    if (*finalPlayerIndex == 0) Statistics::CountRaceWon();
    // The race is closed in the store at the moment it pays, so a game closed within the delay
    // cannot offer the same prize again at its next start; only the panel waits for the money to fly.
    ClearStoredRace();
    if (MoneyDisplayer* wallet = MoneyDisplayer::ins()) {
        RectTransform* from = RacePrizeText ? dynamic_cast<RectTransform*>(&RacePrizeText->GetTransform()) : nullptr;
        wallet->AddMoney(prize, from, 1.0f, MoneySource::RacePrizes);
    }
    Extensions::InvokeAfterSeconds(*this, kClaimResetDelaySeconds, [this] { CloseFinish(); });
}

void RacePanel::OnContinueClicked() { ResetRace(); }

void RacePanel::ClearStoredRace() {
    Extensions::SafeStopCoroutine(*this, *raceCountDownCooutine);
    *playerRaceProgress = 0;
    playerRaceProgressPref.SetValue(0);
    raceStartDate.SetValue(std::nullopt);
    DetachMoney();
}

void RacePanel::ResetRace() {
    ClearStoredRace();
    CloseFinish();
}

void RacePanel::CloseFinish() {
    SetShown(FinishPanel, false);
    // A race offered or started meanwhile (during the claim's delay) keeps its track.
    if (IsShown() || HasRace()) return;
    SetRaceToRacePanel();
    SetShown(race, false);
}

void RacePanel::AttachMoney() {
    if (*_moneyAttached) return;
    MoneyDisplayer::OnMoneyChanged.Add(this, &RacePanel::OnMoneyChanged);
    *_moneyAttached = true;
}

void RacePanel::DetachMoney() {
    if (!*_moneyAttached) return;
    MoneyDisplayer::OnMoneyChanged.Remove(this, &RacePanel::OnMoneyChanged);
    *_moneyAttached = false;
}
