// economy/InGameUI.h
// The HUD panel shown during play: the income rate, the tap reminder and the sound switch.
#pragma once

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "foundation/GenericUIPanel.h"
#include "foundation/NumberNotation.h"
#include "foundation/Prefs.h"

class Image;
class SpeedState;
class Text;

// A scene singleton panel for the whole run. Recomputes the money-per-second rate on every blade
// move, shows the reminder after an idle stretch, and holds the sound flag every coin reads.
class InGameUI : public GenericUIPanel<InGameUI> {
public:
    Ref<GameObject> infoArea;  // the tap reminder
    Ref<Text> moneyText;       // the income rate
    float lastTapTime = 0;     // game time of the last tap
    bool isReminderShown = true;

    // The sound switch: raised after every press; read by every coin before it plays a sound.
    // Kept in the store (1 or 0), so that a player who turned sound off finds it off after a restart;
    // only a stored 0 means off, so a damaged value leaves sound on.
    Event<> AudioButtonClick;
    bool IsSoundOn = true;
    IntPref SoundPref{PrefKeys::IsSoundOn, 1};
    Ref<Image> soundOn;
    Ref<Image> soundOff;

    void OnAudioButtonClick();

    // The rate a blade speed state gives now: coins, income level and both boosts included.
    static float ComputeIncomeRate(const SpeedState& state);
    // The rate at a blend between the low (0) and high (1) speed, with or without the boosts running now.
    static float ComputeIncomeRate(float normalizedSpeed, bool withBoosts);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void OnMove(float position, SpeedState* state);
    void OnTap();
    void ShowReminder();
    void HideReminder();
    void ShowSoundImages();
    void ShowRate(float rate);

    // The rate and separator on the label now: an unchanged rate is not formatted again each frame.
    NotCopied<float> _shownRate;
    NotCopied<char> _shownSeparator;
    NotCopied<NumberNotation::Kind> _shownNotation;
};
