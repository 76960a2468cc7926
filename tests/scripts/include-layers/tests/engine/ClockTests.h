// Fixture: an engine test that leans on the game.
#pragma once
#include "economy/MoneyDisplayer.h"
#include "engine/Clock.h"
#include "tests/support/TestGame.h"
