// events/IncomeBoost.h
// The income boost: while it runs, every payout and the shown income rate are multiplied by its amount.
#pragma once

#include "events/Boost.h"

// The scene's one income boost; adds nothing to the boost behaviour. Lives with the HUD.
class IncomeBoost : public Boost<IncomeBoost> {};
