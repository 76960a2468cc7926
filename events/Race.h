// events/Race.h
// The race's track widget: four place markers and the player's marker along a track of set length.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"

// Set up in the scene and moved by RacePanel between its panel spot and the in-game screen; lives
// as long as the scene. Markers are placed by anchored position inside the widget.
class Race : public Component {
public:
    std::vector<Ref<RectTransform>> places;  // index 0 for first place
    Ref<RectTransform> youPlace;             // follows the marker the player holds
    float raceLength = 0;                    // UI units; a fraction p sits at raceLength * p

    // Puts marker `index` at `percent` of the track (vertical 0); with isYou the player's marker
    // moves to the same horizontal spot, keeping its own height. A bad index is reported and skipped.
    void SetPlace(int index, float percent, bool isYou);

private:
    NotCopied<bool> _reportedBadIndex;
};
