// content/LiveContent.cpp
// Builds the live events' part of the game's content: the daily reward calendar and the race.
#include "content/BuildContext.h"

void ContentParts::BuildLive(BuildContext&) {}
