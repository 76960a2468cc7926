// content/Palette.h
// The colours the screen UI is built in, read from assets/Palette.json ("ui"): the look is data.
#pragma once

#include "engine/math/Color.h"

struct BuildContext;

// One name for each role a colour plays on screen, so that a restyle is an edit of the asset.
struct UiPalette {
    Color shelf;         // the strip the upgrade cards stand on
    Color panel;         // cards, popups and frames
    Color ribbon;        // the band behind a panel's title
    Color buy;           // buttons that spend or claim
    Color ad;            // buttons that play an ad
    Color quiet;         // buttons that put off or close
    Color danger;        // buttons that throw something away
    Color hudButton;     // the faces of the HUD's round controls
    Color unaffordable;  // the cover over a buy button the wallet cannot pay
    Color gold;          // money
    Color plate;         // behind the money counter
    Color barTrack, barFill;
    Color soundOn, soundOff;
    Color badge;
    Color label;  // text on coloured faces and over the scene
    Color ink;    // text on a panel
    Color dim;    // behind a popup
    Color dayActive, dayDisabled, daySelected, dayClaimed;
    Color raceTrack, raceLane, racer, you;
};

namespace Palette {
// Reads the asset's "ui" colours into `out`; a missing or malformed colour fails the build with its name.
bool ReadUi(BuildContext& b, UiPalette& out);
}  // namespace Palette
