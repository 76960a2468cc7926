// Fixture: an engine header that reaches up into the game.
#pragma once
#include "engine/Clock.h"
#include "coins/Coin.h"
