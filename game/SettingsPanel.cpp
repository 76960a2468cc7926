// game/SettingsPanel.cpp
#include "game/SettingsPanel.h"

#include "economy/InGameUI.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Formats.h"
#include "foundation/Prefs.h"
#include "game/ProgressReplacement.h"
#include "platform/PlatformServices.h"

namespace {
// Kept through a reset: how the player likes the game, not how far they got.
constexpr const char* kSettingKeys[] = {PrefKeys::IsSoundOn, PrefKeys::NumberNotation, PrefKeys::OfflineEarningsOn, PrefKeys::ReduceMotion};

// A view left unset in the scene is skipped, so callers need no check of their own.
void SetShown(const Ref<Transform>& view, bool shown) {
    if (view) view->Owner().SetActive(shown);
}

// The fallback counts only when GetInt gives no value. Any stored number other than 1 reads as
// off, even where the fallback is true: 0 and 2 both give false.
bool Flag(const char* key, bool fallback) {
    const auto v = Context::Current()->prefs().GetInt(key);
    return v ? *v == 1 : fallback;
}
}  // namespace

// The confirmations are hidden separately from the panel because they are views of their own:
// OfferImport can show one while the panel is closed.
void SettingsPanel::OnFirstFrame() {
    SetShown(resetConfirm, false);
    SetShown(importConfirm, false);
    Hide();
}

// Starts from a clean slate: an old message, an open confirmation and an unanswered import offer
// are all dropped. The values are refreshed before Show so that the panel does not appear with
// stale ones.
void SettingsPanel::Open() {
    Say("");
    SetShown(resetConfirm, false);
    SetShown(importConfirm, false);
    _offered->reset();
    ShowValues();
    Show();
}

// Dropping the offer with its confirmation keeps the two in step; a later ConfirmImport then finds
// nothing to apply.
void SettingsPanel::Close() {
    SetShown(resetConfirm, false);
    SetShown(importConfirm, false);
    _offered->reset();
    Hide();
}

void SettingsPanel::ShowSwitch(const Ref<Text>& label, bool on) {
    Text* text = label.get();
    if (!text) return;
    text->text = on ? onText : offText;
    // The label sits on the switch's face, which takes the colour of the state.
    if (Transform* face = text->GetTransform().Parent())
        if (Image* image = face->Owner().GetComponent<Image>()) image->color = on ? onColor : otherColor;
}

void SettingsPanel::ShowValues() {
    // The HUD's flag wins while there is a HUD, since ToggleSound switches through it. The
    // fallbacks here must match those in the toggles, or the first tap on a setting never stored
    // would write the state already shown.
    ShowSwitch(soundText, InGameUI::ins() ? InGameUI::ins()->IsSoundOn : Flag(PrefKeys::IsSoundOn, true));
    ShowSwitch(offlineText, Flag(PrefKeys::OfflineEarningsOn, true));
    ShowSwitch(motionText, Flag(PrefKeys::ReduceMotion, false));
    const NumberNotation::Kind chosen = NumberNotation::Current();
    // The button's index is compared with the enum's numeric value, so notationChoices must be
    // filled in the order of NumberNotation::Kind.
    for (std::size_t i = 0; i < notationChoices.size(); ++i)
        if (Image* face = notationChoices[i].get()) face->color = static_cast<std::size_t>(chosen) == i ? chosenColor : otherColor;
}

void SettingsPanel::Say(const std::string& line) {
    if (messageText) messageText->text = line;
}

void SettingsPanel::ToggleSound() {
    // Through the HUD's switch, so the flag every coin reads and the HUD's button agree.
    if (InGameUI* hud = InGameUI::ins()) hud->OnAudioButtonClick();
    else Context::Current()->prefs().SetInt(PrefKeys::IsSoundOn, Flag(PrefKeys::IsSoundOn, true) ? 0 : 1);
    ShowValues();
}

void SettingsPanel::ChooseNotation(NumberNotation::Kind kind) {
    NumberNotation::Set(kind);
    ShowValues();
}

void SettingsPanel::ToggleOfflineEarnings() {
    // With nothing stored the flag reads as on, so the first tap writes 0.
    Context::Current()->prefs().SetInt(PrefKeys::OfflineEarningsOn, Flag(PrefKeys::OfflineEarningsOn, true) ? 0 : 1);
    ShowValues();
}

void SettingsPanel::ToggleReduceMotion() {
    // The fallback is off here, so the first tap writes 1, the one value IsMotionReduced accepts.
    Context::Current()->prefs().SetInt(PrefKeys::ReduceMotion, Flag(PrefKeys::ReduceMotion, false) ? 0 : 1);
    ShowValues();
}

void SettingsPanel::AskReset() {
    Say("");
    SetShown(resetConfirm, true);
}

void SettingsPanel::CancelReset() { SetShown(resetConfirm, false); }

// Builds a replacement holding only the settings in kSettingKeys and hands it over. Progress is
// reset by being left out, so a new setting that should survive must be added to that list.
void SettingsPanel::ConfirmReset() {
    SetShown(resetConfirm, false);
    ProgressReplacement reset;
    reset.why = ProgressReplacement::Why::Reset;
    const PreferenceStore& store = Context::Current()->prefs();
    // A setting never stored stays absent instead of being written with a default, so its fallback
    // still applies afterwards.
    for (const char* key : kSettingKeys)
        if (auto v = store.Get(key)) reset.values.emplace(key, *v);
    ProgressReplacements::Request(std::move(reset));
}

void SettingsPanel::ExportToClipboard() {
    const std::string code = SaveCode::Export(Context::Current()->prefs());
    if (PlatformServices::Current().clipboard().SetText(code)) {
        Say("Save code copied to the clipboard.");
        // Only the length is logged, not the code itself.
        Log::Info("Save code exported to the clipboard (" + std::to_string(code.size()) + " characters)");
    } else {
        Say("The clipboard refused the save code.");
        Log::Error("Save code export: the clipboard refused the text");
    }
}

void SettingsPanel::ImportFromClipboard() {
    Say("");
    // Looked up again when the text arrives: in the browser that is frames later.
    PlatformServices::Current().clipboard().RequestText([](std::optional<std::string> text) {
        // The callback captures no panel pointer, so a panel destroyed in the meantime is not
        // touched. Missing text goes through the same check as any other code.
        if (SettingsPanel* panel = SettingsPanel::ins()) panel->OfferImport(text.value_or(""));
    });
}

// A refused code returns before _offered is touched, so an earlier offer stands; an accepted one
// replaces it.
bool SettingsPanel::OfferImport(const std::string& code, std::string* why) {
    SaveCode::ReadResult read = SaveCode::Read(code);
    if (!read.values) {
        Say(read.error);
        Log::Info("Save code refused: " + read.error);
        if (why) *why = read.error;
        return false;
    }
    Say("");
    Log::Info("Save code offered for import; nothing changes until the player confirms");
    // The summary has to be made before the move below takes the values out of the read result.
    if (importSummary) importSummary->text = DescribeSummary(SaveCode::Summarise(*read.values));
    *_offered = std::move(read.values);
    SetShown(importConfirm, true);
    return true;
}

void SettingsPanel::CancelImport() {
    SetShown(importConfirm, false);
    _offered->reset();
}

void SettingsPanel::ConfirmImport() {
    // Without a pending offer there is nothing to apply, so a repeated confirmation does nothing.
    if (!_offered->has_value()) return;
    SetShown(importConfirm, false);
    ProgressReplacement import;
    import.why = ProgressReplacement::Why::Import;
    import.values = std::move(**_offered);
    // Moving the values out leaves the optional engaged. Without this reset the check at the top
    // would pass again and request an import of moved-from values.
    _offered->reset();
    ProgressReplacements::Request(std::move(import));
}

std::string SettingsPanel::DescribeSummary(const SaveCode::Summary& s) {
    // Levels are stored from 0 and shown from 1. Widening before the addition keeps the largest
    // 32-bit level from overflowing: 2147483647 is shown as 2147483648.
    const auto level = [](std::int32_t l) { return std::to_string(static_cast<long long>(l) + 1); };
    std::string out = "Money: " + FormatAmount("0.0", s.money) + "$\n";
    out += "Levels: income " + level(s.incomeLevel) + ", speed " + level(s.speedLevel) + ", add coin " + level(s.addCoinLevel) +
        ", merge " + level(s.mergeLevel) + "\n";
    out += "Coins on the track: " + std::to_string(s.coins) + "\n";
    // The day counts from 0 and a negative one means none claimed, so 0 reads "day 1 claimed".
    out += s.collectedDay >= 0 ? "Daily reward: day " + std::to_string(s.collectedDay + 1) + " claimed\n"
                               : std::string("Daily reward: none claimed yet\n");
    out += s.raceRunning ? "Race: running, " + FormatAmount("0.0", s.raceProgress) + "$ earned" : std::string("Race: none running");
    return out;
}
