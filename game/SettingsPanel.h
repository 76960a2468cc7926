// game/SettingsPanel.h
// The player's settings behind the HUD's gear: sound, notation, earnings while away, reduced motion,
// resetting progress, and carrying the save out and in as a save code.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "foundation/GenericUIPanel.h"
#include "foundation/NumberNotation.h"
#include "foundation/SaveCode.h"

class Image;
class Text;

// A scene singleton for the whole run; every setting is read from the store when shown and written to
// it at once, so the panel holds no copy of its own. A reset and an import each wait behind a
// confirmation, and each keeps the current save aside before anything is replaced (ProgressReplacement).
class SettingsPanel : public GenericUIPanel<SettingsPanel> {
public:
    // Set in the scene.
    Ref<Text> soundText, offlineText, motionText;
    std::array<Ref<Image>, 3> notationChoices;  // short, full, scientific
    Color chosenColor, otherColor;              // a notation button's face, chosen or not
    Color onColor;                              // a switch's face while on (off: otherColor)
    Ref<Text> messageText;                      // one line: the code copied, or why an import was refused
    Ref<Transform> resetConfirm;                // the reset's confirmation
    Ref<Transform> importConfirm;               // the import's confirmation
    Ref<Text> importSummary;                    // what the code brings
    std::string onText = "On", offText = "Off";

    void Open();
    void Close();
    void ToggleSound();
    void ChooseNotation(NumberNotation::Kind kind);
    void ChooseShortNotation() { ChooseNotation(NumberNotation::Kind::Short); }
    void ChooseFullNotation() { ChooseNotation(NumberNotation::Kind::Full); }
    void ChooseScientificNotation() { ChooseNotation(NumberNotation::Kind::Scientific); }
    void ToggleOfflineEarnings();
    void ToggleReduceMotion();
    void AskReset();
    void ConfirmReset();
    void CancelReset();
    // Copies the current save's code to the clipboard and says so.
    void ExportToClipboard();
    // Reads a code from the clipboard and offers it (OfferImport).
    void ImportFromClipboard();
    // Checks `code`; a sound one opens the confirmation with what it brings (over the panel, or alone
    // when the panel is closed), anything else shows the one line that says why on the panel (also
    // given in `why`) and changes nothing.
    bool OfferImport(const std::string& code, std::string* why = nullptr);
    void ConfirmImport();
    void CancelImport();

    // What the confirmation offers now, if it is up.
    const std::optional<SaveCode::Values>& OfferedImport() const { return *_offered; }
    static std::string DescribeSummary(const SaveCode::Summary& summary);

    void OnFirstFrame() override;

private:
    void ShowValues();
    void ShowSwitch(const Ref<Text>& label, bool on);
    void Say(const std::string& line);

    NotCopied<std::optional<SaveCode::Values>> _offered;
};
