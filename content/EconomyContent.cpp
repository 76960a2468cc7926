// content/EconomyContent.cpp
// Builds the economy part of the game's content.
#include "content/BuildContext.h"

void ContentParts::BuildEconomy(BuildContext&) {}
