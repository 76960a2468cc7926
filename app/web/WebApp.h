// app/web/WebApp.h
// The browser front end: the page's canvas (WebGL 2 through SDL's emscripten driver), one game frame
// per animation frame, touch, mouse and keys, and the store kept in IndexedDB.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <SDL.h>

#include "app/web/BrowserClipboard.h"
#include "app/web/BrowserStore.h"

class AudioOutput;
class Feedback;
class ContextScope;
class Game;
class GameScreen;

// One game in one tab, alive until the tab goes. The browser calls Frame at its display's rate; the
// canvas fills the page in CSS pixels and is drawn at the device's pixel ratio.
class WebApp {
public:
    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // False (with a line on the console and the page) when there is no WebGL 2 or the game cannot start.
    bool Start();
    void Frame();
    // The tab was hidden (commit and save) or shown again (the next frame's step starts afresh).
    void SetHidden(bool hidden);
    // The page is going away: what is pending is committed and saved.
    void Leave();
    // The page's answer to the game's wish to read the clipboard.
    void Pasted(std::string text) { _clipboard.Pasted(std::move(text)); }

    // For the page and its tests: the game's state, and where each control is in CSS pixels.
    std::string StateJson();
    std::string ControlsJson();

private:
    bool OpenCanvas();
    void FollowCanvasSize();
    void HandleEvent(const SDL_Event& event);
    // A pointer position in CSS pixels of the canvas, to output pixels.
    void ToOutput(float cssX, float cssY, float& x, float& y) const;
    void StartSoundOnce();

    BrowserStore _store;
    BrowserClipboard _clipboard;  // outlives every game it is lent to
    std::unique_ptr<Game> _game;
    std::unique_ptr<ContextScope> _scope;
    SDL_Window* _window = nullptr;
    SDL_GLContext _gl = nullptr;
    std::unique_ptr<GameScreen> _screen;
    std::unique_ptr<AudioOutput> _audio;
    std::unique_ptr<Feedback> _feedback;  // motion and interface sounds; made once the game has started

    double _cssWidth = 1, _cssHeight = 1;  // the canvas on the page
    double _pixelRatio = 1;
    double _lastFrameMs = 0;  // 0: the next frame is the first after a start or a hidden spell
    bool _hidden = false;
    bool _soundAsked = false;  // sound starts with the first press, as the browser allows
    SDL_FingerID _finger = 0;  // the touch that drives the pointer; others are ignored
    bool _fingerDown = false;
};
