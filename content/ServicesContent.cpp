// content/ServicesContent.cpp
// Builds the services part of the game's content.
#include "content/BuildContext.h"

void ContentParts::BuildServices(BuildContext&) {}
