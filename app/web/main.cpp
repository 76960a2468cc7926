// app/web/main.cpp
// The browser game's entry: start the game on the page's canvas and hand the frames to the browser.
// The page calls the exported functions below for visibility, leaving, and its tests' questions.
#include <cstdlib>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/web/WebApp.h"

namespace {
WebApp* g_app = nullptr;  // lives as long as the tab
std::string g_reply;      // the last answer handed to the page, kept until the next question

void Frame(void*) {
    static bool first = true;
    g_app->Frame();
    if (first) EM_ASM({ Module.spiralmillFirstFrame(); });
    first = false;
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    g_app->SetHidden(event->hidden != 0);
    return EM_FALSE;
}
}  // namespace

extern "C" {
void spiralmill_link_sdl_helpers();  // sdl-helpers.js

EMSCRIPTEN_KEEPALIVE const char* spiralmill_state() {
    g_reply = g_app ? g_app->StateJson() : std::string(R"({"started":false})");
    return g_reply.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* spiralmill_controls() {
    g_reply = g_app ? g_app->ControlsJson() : std::string("{}");
    return g_reply.c_str();
}
EMSCRIPTEN_KEEPALIVE void spiralmill_leave() {
    if (g_app) g_app->Leave();
}
EMSCRIPTEN_KEEPALIVE void spiralmill_pasted(const char* text) {
    if (g_app && text) g_app->Pasted(text);
}
}

int main() {
    // The page's files are packed at the root of the module's file system; sound goes to Web Audio.
    setenv("SPIRALMILL_ASSETS", "/assets", 0);
    setenv("SDL_AUDIODRIVER", "emscripten", 0);
    spiralmill_link_sdl_helpers();
    g_app = new WebApp();
    if (!g_app->Start()) return 1;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    EM_ASM({ Module.spiralmillStarted(); });
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
    return 0;
}
