// Fixture: an engine header that reaches up into the game.
#pragma once
#include "coins/Coin.h"
#include "engine/Clock.h"
