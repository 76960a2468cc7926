// Fixture: content reads the game and opens a window of its own.
#pragma once
#include "coins/Coin.h"
#include <SDL.h>
