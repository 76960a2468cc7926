// app/web/WebApp.cpp
#include "app/web/WebApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/GameKeys.h"
#include "app/desktop/GameScreen.h"
#include "app/feedback/AudioOutput.h"
#include "app/feedback/Feedback.h"
#include "app/render/GameRenderer.h"
#include "content/ControlRegistry.h"
#include "content/Game.h"
#include "content/KeyActions.h"
#include "content/StateReport.h"
#include "engine/Context.h"
#include "engine/Time.h"
#include "engine/data/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "platform/PlatformServices.h"

namespace {
constexpr const char* kCanvas = "#canvas";
// A frame longer than this (a stall, a tab in the background) counts as this long, so the game never leaps.
constexpr double kLongestFrame = 0.1;

// Goes to the console and to the page. UTF8ToString makes a JavaScript string during the call, so
// the pointer need not outlive it.
void Say(const std::string& text) {
    std::fprintf(stderr, "spiralmill: %s\n", text.c_str());
    EM_ASM({ Module.spiralmillNote(UTF8ToString($0)); }, text.c_str());
}

nlohmann::json Box(float x, float y, float w, float h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }
}  // namespace

WebApp::WebApp() = default;

// Takes things down in an order the members' own destructors would not give: those run after this
// body, when SDL has already quit. The screen goes while the GL context still exists, the context
// before its window, and the scope before the game whose context it was given.
WebApp::~WebApp() {
    _feedback.reset();
    _audio.reset();
    _screen.reset();
    if (_gl) SDL_GL_DeleteContext(_gl);
    if (_window) SDL_DestroyWindow(_window);
    _scope.reset();
    _game.reset();
    SDL_Quit();
}

bool WebApp::Start() {
    if (!OpenCanvas()) return false;
    GameOptions options;
    options.storePath = _store.Path();
    options.commitObserver = &_store;
    options.clipboard = &_clipboard;
    _game = std::make_unique<Game>(options);
    _scope = std::make_unique<ContextScope>(_game->context());
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    // Set before the game starts, so its interface begins at the canvas's real pixel size; at
    // least 1 each way, even for a canvas with no area.
    UiSystem::Current().SetScreenSize(std::max(1, width), std::max(1, height));
    std::string error;
    if (!_game->Start(&error)) {
        Say("the game cannot start: " + error);
        return false;
    }
    // The store as opened goes to IndexedDB at once: a fresh file, or one moved aside as unreadable,
    // is kept even before the first batch is committed.
    if (_store.Persistent()) _store.SaveNow();
    else _store.SayNotKept();
    _screen = std::make_unique<GameScreen>(Resources::DefaultDirectory());
    _screen->Resize(width, height);
    _audio = std::make_unique<AudioOutput>();
    _feedback = std::make_unique<Feedback>();
    _screen->SetFeedback(_feedback.get());
    return true;
}

bool WebApp::OpenCanvas() {
    // Touches reach the game as touches only: a tap is one press, never a press and a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        Say(std::string("the page cannot draw (") + SDL_GetError() + ")");
        return false;
    }
    emscripten_get_element_css_size(kCanvas, &_cssWidth, &_cssHeight);
    _pixelRatio = emscripten_get_device_pixel_ratio();
    // Emscripten provides OpenGL ES 3.0 as WebGL 2, hence the version asked for here.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Multisampled first; a browser without it still gets a picture, only with harder edges.
    for (int samples : {4, 0}) {
        // SDL reads these attributes when it creates the window and context, so they are set
        // before both, and each try makes a window of its own.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        // Not resizable: the page's stylesheet sizes the canvas and FollowCanvasSize sets its pixels.
        _window = SDL_CreateWindow("spiralmill", 0, 0, std::max(1, static_cast<int>(_cssWidth)), std::max(1, static_cast<int>(_cssHeight)),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        if (_window) _gl = SDL_GL_CreateContext(_window);
        if (_gl) break;
        // Clears away the failed try. After two failures _window is null again, so the destructor
        // has nothing left to destroy.
        if (_window) SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (!_gl) {
        Say(std::string("this browser gives no WebGL 2 (") + SDL_GetError() + ")");
        return false;
    }
    SDL_GL_MakeCurrent(_window, _gl);
    // CSS size times pixel ratio, rounded to the nearest pixel: 411.4 CSS pixels at a ratio of
    // 2.625 make 1079.925, so 1080. FollowCanvasSize must round the same way, or the first frame
    // would resize the canvas for nothing.
    const int width = std::max(1, static_cast<int>(std::lround(_cssWidth * _pixelRatio)));
    const int height = std::max(1, static_cast<int>(std::lround(_cssHeight * _pixelRatio)));
    emscripten_set_canvas_element_size(kCanvas, width, height);
    return true;
}

void WebApp::FollowCanvasSize() {
    // A resize, a rotation or a move to a screen of another pixel ratio: the canvas is redrawn at its
    // new size in device pixels.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // Stored even when the pixel size turns out unchanged, because pointer positions are scaled by
    // them: zooming the page can turn 800 CSS pixels at ratio 1 into 400 at ratio 2, both 800
    // device pixels. The floor of 1 keeps ToOutput from dividing by zero.
    _cssWidth = std::max(1.0, cssWidth);
    _cssHeight = std::max(1.0, cssHeight);
    _pixelRatio = ratio;
    // Setting a canvas's size clears it, even to the same numbers, so that is done only on a real
    // change.
    if (width == _screen->Width() && height == _screen->Height()) return;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    _screen->Resize(width, height);
}

// Input and the clipboard's answer come first, then the canvas size, the game's step and the
// drawing, so the picture shows what this frame's input did. While hidden it returns before
// reading the clock or polling events.
void WebApp::Frame() {
    if (!_game || _hidden) return;
    const double now = emscripten_get_now();
    // Milliseconds become seconds, held between 0 and kLongestFrame: 20 ms gives 0.02, a 350 ms
    // stall gives 0.1, and a clock that stepped back gives 0. With no earlier frame to measure
    // from, the step is a sixtieth of a second.
    const double dt = _lastFrameMs > 0 ? std::clamp((now - _lastFrameMs) / 1000.0, 0.0, kLongestFrame) : 1.0 / 60.0;
    _lastFrameMs = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    _clipboard.DeliverPasted();
    FollowCanvasSize();
    _game->Tick(dt);
    // Scaled time first, real time second: at a time scale of 0 the first is 0 while the second
    // still advances.
    _feedback->AfterTick(static_cast<float>(dt * Time::timeScale()), static_cast<float>(dt));
    _audio->Update(dt);
    _screen->Update();
    _screen->KeepSizes();
    _screen->Draw(*_game, Time::time());
}

void WebApp::SetHidden(bool hidden) {
    // A repeated report of the same state does nothing, so it neither commits again nor resets the
    // frame clock.
    if (hidden == _hidden || !_game) return;
    _hidden = hidden;
    if (hidden) {
        _game->Pause();  // commits what is pending; the commit's save follows at once
        _store.SaveNow();
    }
    // Without this, the first frame after the tab returns would measure the whole hidden spell and
    // step by the longest frame, 0.1 s, instead of a sixtieth.
    _lastFrameMs = 0;
}

// Leaves _hidden alone, so frames go on if the page stays after all.
void WebApp::Leave() {
    if (!_game) return;
    _game->Pause();
    _store.SaveNow();
}

// Uses the CSS size last measured: Frame handles events before FollowCanvasSize. On a canvas 400
// CSS pixels wide and 1000 output pixels wide, x = 100 becomes 250. Y keeps its direction, growing
// downwards.
void WebApp::ToOutput(float cssX, float cssY, float& x, float& y) const {
    x = cssX * static_cast<float>(_screen->Width() / _cssWidth);
    y = cssY * static_cast<float>(_screen->Height() / _cssHeight);
}

void WebApp::StartSoundOnce() {
    // The browser lets a page make sound only once the player has touched it.
    if (_soundAsked) return;
    // Records that sound was asked for, not that it opened, so a failed opening is not tried
    // again. StateJson reports the two separately.
    _soundAsked = true;
    _audio->Open();
}

void WebApp::HandleEvent(const SDL_Event& event) {
    Context& ctx = _game->context();
    float x = 0, y = 0;
    switch (event.type) {
        case SDL_KEYDOWN:
            // Repeats from a held key are dropped here and below. The two lookups are independent,
            // so one press can both reach the game's input and trigger an action.
            if (const auto key = GameKeyFor(event.key.keysym.sym, false); key && !event.key.repeat) ctx.input.PressKey(*key);
            // The player's keys, as on the desktop: a key with nothing to do is ignored.
            if (const auto action = KeyActionFor(event.key.keysym.sym); action && !event.key.repeat) KeyActions::Press(*action, false);
            break;
        case SDL_KEYUP:
            if (const auto key = GameKeyFor(event.key.keysym.sym, false)) ctx.input.ReleaseKey(*key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // The event is a union, so the field to read depends on its type. Mouse events that
            // SDL made from touches are dropped here as well, since the finger cases below handle
            // those touches.
            if (event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID : event.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL gives mouse positions in window units; the window is the canvas's CSS size at start.
            int ww = 1, wh = 1;
            SDL_GetWindowSize(_window, &ww, &wh);
            const int mx = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
            const int my = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
            // Window units to the canvas's present CSS pixels, then to output pixels. With a
            // window 800 wide, a canvas now 1200 CSS pixels wide and a ratio of 2, a mouse at 400
            // is at CSS 600 and output 1200.
            ToOutput(static_cast<float>(mx * _cssWidth / std::max(1, ww)), static_cast<float>(my * _cssHeight / std::max(1, wh)), x, y);
            if (event.type == SDL_MOUSEMOTION) {
                _screen->PointerMove(*_game, x, y);
            } else if (event.button.button == SDL_BUTTON_LEFT) {
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    StartSoundOnce();
                    _screen->PointerDown(*_game, x, y);
                } else {
                    _screen->PointerUp(*_game, x, y);
                }
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger plays; a second one resting on the screen meanwhile does nothing.
            if (event.type == SDL_FINGERDOWN && _fingerDown) break;
            // Moves and lifts count only for the finger being followed. When it lifts, a second
            // finger still resting on the screen is not taken up: the pointer needs a new touch.
            if (event.type != SDL_FINGERDOWN && (!_fingerDown || event.tfinger.fingerId != _finger)) break;
            // SDL gives finger positions as fractions of the window, 0 to 1, so they scale
            // straight to output pixels without ToOutput: 0.5 on a screen 1000 wide is 500.
            x = event.tfinger.x * static_cast<float>(_screen->Width());
            y = event.tfinger.y * static_cast<float>(_screen->Height());
            if (event.type == SDL_FINGERDOWN) {
                _fingerDown = true;
                _finger = event.tfinger.fingerId;
                StartSoundOnce();
                _screen->PointerDown(*_game, x, y);
            } else if (event.type == SDL_FINGERMOTION) {
                _screen->PointerMove(*_game, x, y);
            } else {
                _fingerDown = false;
                _screen->PointerUp(*_game, x, y);
            }
            break;
        }
        default: break;
    }
}

std::string WebApp::StateJson() {
    if (!_game) return R"({"started":false})";
    nlohmann::json state = StateReport::Build(_game->context());
    state["started"] = true;
    state["storage"] = _store.Persistent() ? "indexeddb" : "memory";
    state["store"] = _game->context().prefs().Describe();
    // The sizes are those of the last measurement, so they can trail the page until the next
    // frame.
    state["canvas"] = {{"css", {_cssWidth, _cssHeight}}, {"pixels", {_screen->Width(), _screen->Height()}}, {"ratio", _pixelRatio}};
    state["sound"] = {{"asked", _soundAsked}, {"open", _audio->IsOpen()}};
    return state.dump();
}

std::string WebApp::ControlsJson() {
    // Each control's box in CSS pixels of the canvas, as a finger on the page would find it.
    nlohmann::json out = nlohmann::json::object();
    if (!_game) return out.dump();
    const float toCssX = static_cast<float>(_cssWidth / _screen->Width());
    const float toCssY = static_cast<float>(_cssHeight / _screen->Height());
    const float height = static_cast<float>(_screen->Height());
    for (const std::string& name : ControlRegistry::Names()) {
        Button* button = ControlRegistry::Find(name);
        // A name with no button, or whose button has no RectTransform, is left out of the answer.
        const auto* rect = button ? dynamic_cast<const RectTransform*>(&button->GetTransform()) : nullptr;
        if (!rect) continue;
        Vec3 c[4];
        rect->GetWorldCorners(c);
        // The smallest and largest of the four corners give an upright box around the control,
        // whatever order or rotation the corners have.
        const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        // World y grows upwards and CSS y downwards, so the box's top comes from maxY. With 1000
        // output pixels over 500 CSS pixels, corners from y = 700 to 800 give a top of (1000 -
        // 800) * 0.5 = 100 and a height of 50.
        nlohmann::json box = Box(minX * toCssX, (height - maxY) * toCssY, (maxX - minX) * toCssX, (maxY - minY) * toCssY);
        // Hidden and disabled controls are listed too; the caller must look at these two flags
        // before pressing one.
        box["shown"] = button->Owner().ActiveInHierarchy();
        box["interactable"] = button->IsInteractable();
        out[name] = box;
    }
    const AdNetwork* ads = PlatformServices::Current().ads();
    if (_screen->Ads().IsCovering(ads)) {
        const SDL_FRect close = _screen->Ads().CloseButton();
        // The close button is already measured from the top, as SDL draws, so it is scaled but not
        // flipped.
        nlohmann::json box = Box(close.x * toCssX, close.y * toCssY, close.w * toCssX, close.h * toCssY);
        // With no ad to describe, the box goes out without these two flags.
        if (const auto ad = ads->OnScreen()) {
            box["canClose"] = ad->canClose;
            box["rewardEarned"] = ad->rewardEarned;
        }
        out["AdClose"] = box;
    }
    return out.dump();
}
