// events/Race.cpp
// Marker placement along the track widget.
#include "events/Race.h"

#include <string>

#include "engine/Log.h"

// Places one marker at an unclamped fraction of the track: with raceLength 400, percent 0.25 gives
// x = 100.
void Race::SetPlace(int index, float percent, bool isYou) {
    if (index < 0 || index >= static_cast<int>(places.size()) || !places[static_cast<std::size_t>(index)]) {
        // One flag covers every bad index, so calls repeated by a running countdown log once.
        if (*_reportedBadIndex) return;
        *_reportedBadIndex = true;
        Log::Error("Race: no place marker " + std::to_string(index) + " (the widget has " + std::to_string(places.size()) +
                   "); such markers are not moved");
        return;
    }
    RectTransform& marker = *places[static_cast<std::size_t>(index)];
    marker.SetAnchoredPosition(Vec2{raceLength * percent, 0});
    // Reads the x just set above, so the marker must move first.
    if (isYou && youPlace) youPlace->SetAnchoredPosition(Vec2{marker.AnchoredPosition().x, youPlace->AnchoredPosition().y});
}
