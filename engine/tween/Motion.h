// engine/tween/Motion.h
// Whether anything shows this game's decorative motion: punches, pulses and pops that only look.
#pragma once

// Per game context, on by default. A front end that draws nothing (the simulator's bot) turns it off,
// and code that starts a tween only to be seen skips it and sets the end state at once: the game
// plays exactly the same, without paying for motion no one will see.
class Motion {
public:
    static void SetDrawn(bool drawn);
    static bool IsDrawn();
};
