// Fixture: content reads the game and opens a window of its own.
#pragma once
#include <SDL.h>
#include "coins/Coin.h"
