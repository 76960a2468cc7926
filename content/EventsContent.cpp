// content/EventsContent.cpp
// Builds the events part of the game's content.
#include "content/BuildContext.h"

void ContentParts::BuildEvents(BuildContext&) {}
