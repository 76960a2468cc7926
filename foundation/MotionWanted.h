// foundation/MotionWanted.h
// Whether the game's decorative motion plays now: punches, pulses and pops that only look.
#pragma once

// True while something shows the game (Context::presented) and the player has not asked for less
// motion ("ReduceMotion" 1). When false, callers skip the tween and put its end state in place at
// once, so what the game does is the same either way.
bool MotionWanted();
// The player's own setting alone ("ReduceMotion" 1), for drawing that plays whether or not the game's
// motion is wanted (the renderer's glow holds still).
bool MotionReduced();
