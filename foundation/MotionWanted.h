// foundation/MotionWanted.h
// Whether the game's decorative motion plays now: punches, pulses and pops that only look.
#pragma once

// True while something shows the game (Context::presented) and the player has not asked for less
// motion ("ReduceMotion" 1). When false, callers skip the tween and put its end state in place at
// once, so what the game does is the same either way.
bool MotionWanted();
