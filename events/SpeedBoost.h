// events/SpeedBoost.h
// The speed boost: while it runs, the blade speed is multiplied by its amount.
#pragma once

#include "events/Boost.h"

// The scene's one speed boost; adds nothing to the boost behaviour. Lives with the HUD.
class SpeedBoost : public Boost<SpeedBoost> {};
