// Fixture: an engine test that leans on the game.
#pragma once
#include "engine/Clock.h"
#include "tests/support/TestGame.h"
#include "economy/MoneyDisplayer.h"
