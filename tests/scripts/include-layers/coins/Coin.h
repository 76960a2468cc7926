// Fixture: a game header that includes the layers below it.
#pragma once
#include "economy/MoneyDisplayer.h"
#include "engine/Clock.h"
#include "foundation/MonoSingleton.h"
