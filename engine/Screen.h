// engine/Screen.h
// The size of the screen the game is shown on, in pixels; set by the front end (headless: portrait 1080x1920).
#pragma once

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};
