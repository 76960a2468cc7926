// Fixture: a game header that includes the layers below it.
#pragma once
#include "engine/Clock.h"
#include "foundation/MonoSingleton.h"
#include "economy/MoneyDisplayer.h"
