// app/desktop/DesktopApp.h
// The desktop front end: the window (or a headless picture), the frame loop, input, and who draws what.
#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "app/desktop/DebugPanel.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/SdlClipboard.h"

class AdOverlay;
class AudioOutput;
class Canvas;
class ContextScope;
class Feedback;
class Game;
class GameScreen;
class RecentLog;
class ReviewPrompt;

// One run of the game on the desktop, from the store's preparation to the last flush. Windowed it
// plays at the game's frame rate until the window closes; headless (a screenshot was asked for) it
// runs a fixed number of frames at a fixed step in an offscreen GL ES context and saves the last one.
// The game's context is current on this thread for as long as the app lives, so a test can read the
// game after Run.
class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // 0 when it ran to its end; 1 when the game or the picture failed; 2 when there is no display.
    int Run();

    // After (or during) Run.
    Game* game() { return _game.get(); }
    // The headless picture (null when windowed).
    SDL_Surface* Picture() const { return _surface; }
    int FailedActions() const { return _failedActions; }
    const FrameStats& Stats() const { return _stats; }
    const AdOverlay* Ads() const;
    const ReviewPrompt* Review() const;

private:
    bool PrepareStore();
    bool OpenWindow();
    bool OpenHeadless();
    // The GL ES 3.0 context on the window, with 4x multisampling where the driver offers it.
    bool CreateContext(const char* purpose);
    void OutputSize(int& width, int& height) const;
    bool StartGame();
    void SetUpDrawing();
    void Loop();

    void Resize(int width, int height);
    void HandleEvent(const SDL_Event& event);
    SDL_FPoint WindowToOutput(int x, int y) const;
    void RunTimedActions(int frame);
    bool AdAction(const std::string& action, std::string* why);
    void Render();
    void TakePicture();
    bool SavePicture();
    void PrintControls() const;

    DesktopOptions _options;
    SdlClipboard _clipboard;  // outlives every game it is lent to
    // Declared before the game: the game's log writes to it until the game is gone.
    std::unique_ptr<RecentLog> _recentLog;
    std::unique_ptr<Game> _game;
    std::unique_ptr<ContextScope> _scope;

    bool _sdlStarted = false;
    SDL_Window* _window = nullptr;
    SDL_GLContext _gl = nullptr;
    SDL_Surface* _surface = nullptr;  // the headless picture, read back after the last frame
    std::unique_ptr<GameScreen> _screen;
    std::unique_ptr<DebugPanel> _panel;
    std::unique_ptr<AudioOutput> _audio;
    std::unique_ptr<Feedback> _feedback;  // motion and interface sounds; made once the game has started

    int _width = 0;  // output pixels
    int _height = 0;
    bool _running = false;
    int _failedActions = 0;
    FrameStats _stats;
};
