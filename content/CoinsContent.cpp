// content/CoinsContent.cpp
// Builds the coins part of the game's content.
#include "content/BuildContext.h"

void ContentParts::BuildCoins(BuildContext&) {}
