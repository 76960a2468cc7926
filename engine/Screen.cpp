// engine/Screen.cpp
#include "engine/Screen.h"

#include "engine/ContextLocal.h"

namespace {
// Holds the screen size that Screen reports, 1080 by 1920 until SetSize changes it.
struct ScreenSize {
    int width = 1080;
    int height = 1920;
};
ContextLocal<ScreenSize> g_screen;
}  // namespace

int Screen::width() { return g_screen->width; }
int Screen::height() { return g_screen->height; }
void Screen::SetSize(int width, int height) {
    // Zero and negative sizes become 1.
    g_screen->width = width > 0 ? width : 1;
    g_screen->height = height > 0 ? height : 1;
}
