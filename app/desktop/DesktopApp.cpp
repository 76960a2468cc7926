// app/desktop/DesktopApp.cpp
#include "app/desktop/DesktopApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <SDL_image.h>

#include "app/desktop/GameKeys.h"
#include "app/desktop/GameScreen.h"
#include "app/desktop/RecentLog.h"
#include "app/desktop/StoreSetup.h"
#include "app/feedback/AudioOutput.h"
#include "app/feedback/Feedback.h"
#include "app/render/GameRenderer.h"
#include "content/ControlRegistry.h"
#include "content/Game.h"
#include "content/KeyActions.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/data/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/SettingsPanel.h"
#include "platform/PlatformServices.h"

namespace {
// A frame longer than this (a stall, a dragged window) counts as this long, so the game never leaps.
constexpr double kLongestFrame = 0.1;
constexpr int kDefaultFrameRate = 60;

// Asked afresh at each use, so a change the game makes to its target rate takes effect in the next
// frame.
int FrameRate() {
    const int fps = Time::targetFrameRate();
    return fps > 0 ? fps : kDefaultFrameRate;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
}  // namespace

DesktopApp::DesktopApp(DesktopOptions options) : _options(std::move(options)) {}

// Null until SetUpDrawing has created the screen, so callers must check.
const AdOverlay* DesktopApp::Ads() const { return _screen ? &_screen->Ads() : nullptr; }
const ReviewPrompt* DesktopApp::Review() const { return _screen ? &_screen->Review() : nullptr; }

DesktopApp::~DesktopApp() {
    // The panel and the renderer hold GL objects; they go while their context is still there.
    _panel.reset();
    _feedback.reset();
    _audio.reset();
    _screen.reset();
    // SDL needs the context deleted before its window, and both must go before SDL_Quit.
    if (_gl) SDL_GL_DeleteContext(_gl);
    if (_window) SDL_DestroyWindow(_window);
    if (_surface) SDL_FreeSurface(_surface);
    // The scope was made from the game's context, so it has to end before the game that owns that
    // context is destroyed.
    _scope.reset();
    _game.reset();
    if (_sdlStarted) SDL_Quit();
}

// Each step relies on the one before: the store is prepared before the game opens it, the output
// size is known before the scene is built, and drawing is set up once both a GL context and a
// started game exist. A window that cannot open returns 2; other failures return 1.
int DesktopApp::Run() {
    if (!PrepareStore()) return 1;
    if (_options.Headless()) {
        if (!OpenHeadless()) return 1;
    } else if (!OpenWindow()) {
        return 2;
    }
    if (!StartGame()) return 1;
    SetUpDrawing();
    Loop();
    _game->Pause();  // saves what is pending, as a phone does when the game goes away
    // Comes before the picture is saved, so the list is printed even when saving fails.
    if (_options.listControls) PrintControls();
    if (_options.Headless() && !SavePicture()) return 1;
    return 0;
}

// ----- start-up -----

bool DesktopApp::PrepareStore() {
    // Without a path the store lives in memory and there are no files to prepare; StartGame puts
    // the preset values in instead.
    if (!_options.game.storePath) return true;
    const std::string& path = *_options.game.storePath;
    std::string error;
    if (!StoreSetup::PrepareFolder(path, &error)) {
        std::fprintf(stderr, "spiralmill: %s\n", error.c_str());
        return false;
    }
    // The old file is moved away before presets are written. The other way round, the presets
    // would leave with the old progress and the game would start without them.
    if (_options.reset) {
        std::string movedTo;
        if (!StoreSetup::MoveAside(path, &movedTo, &error)) {
            std::fprintf(stderr, "spiralmill: %s\n", error.c_str());
            return false;
        }
        if (!movedTo.empty()) std::fprintf(stderr, "spiralmill: starting afresh; the old progress is kept in %s\n", movedTo.c_str());
    }
    if (!StoreSetup::PresetFile(path, _options.setPrefs, &error)) {
        std::fprintf(stderr, "spiralmill: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool DesktopApp::OpenWindow() {
    // Without a display named anywhere SDL is not even asked (its probing prints on its own; a console
    // user names a driver through SDL_VIDEODRIVER). With one that cannot be reached SDL falls back to
    // windows nobody can see, which counts as no display unless that driver was asked for by name.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // The display test comes first, so SDL_Init is not called when neither a display nor a driver
    // is named. A driver named by the user skips the display test.
    const bool ok = (HasDisplay() || (asked && *asked)) && SDL_Init(SDL_INIT_VIDEO) == 0;
    // Set on success only; the destructor uses it to decide whether SDL_Quit is due.
    if (ok) _sdlStarted = true;
    const char* driver = ok ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (!ok || (invisible && !(asked && *asked))) {
        std::fprintf(stderr,
                     "spiralmill: no display to open a window on (%s); --screenshot FILE.png draws without one, "
                     "and spiralmill-sim runs the game headless\n",
                     ok || !HasDisplay() ? "no X11 or Wayland display" : SDL_GetError());
        return false;
    }
    if (!CreateContext("a window")) return false;
    // Asked of the window instead of taken from the options: on a high-density screen the drawable
    // can have more pixels than the size requested.
    OutputSize(_width, _height);
    return true;
}

// Leaves either both _window and _gl set with the context current, or both null. It reads the
// headless option itself, so purpose only serves the error message.
bool DesktopApp::CreateContext(const char* purpose) {
    const bool headless = _options.Headless();
    const Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    const int x = headless ? 0 : SDL_WINDOWPOS_CENTERED, y = headless ? 0 : SDL_WINDOWPOS_CENTERED;
    // Multisampled first; a driver without it still gets a picture, only with harder edges.
    for (int samples : {4, 0}) {
        // SDL reads these attributes when it creates the window, so they are set before it, and
        // again for each attempt.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        _window = SDL_CreateWindow("spiralmill", x, y, _options.windowWidth, _options.windowHeight, flags);
        if (_window) _gl = SDL_GL_CreateContext(_window);
        if (_gl) break;
        // The window goes too when its context fails, because its pixel format was chosen with the
        // multisample settings. The next pass makes a new one without them.
        if (_window) SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (!_gl) {
        std::fprintf(stderr, "spiralmill: no OpenGL ES 3.0 context for %s (%s)%s\n", purpose, SDL_GetError(),
                     headless ? "" : "; --screenshot FILE.png draws without a display");
        return false;
    }
    SDL_GL_MakeCurrent(_window, _gl);
    // The loop paces itself to the game's frame rate; waiting for the display as well would halve it.
    SDL_GL_SetSwapInterval(0);
    return true;
}

void DesktopApp::OutputSize(int& width, int& height) const {
    if (_options.Headless()) {
        width = _options.windowWidth;
        height = _options.windowHeight;
        return;
    }
    // Drawable pixels, not window units: a 540 wide window on a double-density screen reports
    // 1080.
    SDL_GL_GetDrawableSize(_window, &width, &height);
}

bool DesktopApp::OpenHeadless() {
    // No display is used even when there is one: the picture must not depend on the machine. SDL's
    // offscreen driver gives a GL ES context through EGL on Mesa's software rasteriser.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The 0 means "do not overwrite", so an audio driver already set in the environment is kept,
    // whereas the video driver is forced. Both have to be set before SDL starts.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "spiralmill: SDL did not start (%s)\n", SDL_GetError());
        return false;
    }
    _sdlStarted = true;
    if (!CreateContext("a picture")) return false;
    _width = _options.windowWidth;
    _height = _options.windowHeight;
    return true;
}

bool DesktopApp::StartGame() {
    _recentLog = std::make_unique<RecentLog>();
    // A copy, so the log sink and clipboard that belong to this run do not end up in the stored
    // options.
    GameOptions game = _options.game;
    game.logSink = _recentLog.get();
    game.clipboard = &_clipboard;
    _game = std::make_unique<Game>(game);
    // Makes the game's context the current one, which the lookups through Current() below and in
    // later frames depend on. It stays until the destructor.
    _scope = std::make_unique<ContextScope>(_game->context());
    // A store in memory is empty until the game starts on it, so values go in first-hand.
    std::string error;
    // Values for a store on disk were already written by PrepareStore. Here they go in after the
    // game exists but before Start, so its first reads see them.
    if (!_options.game.storePath && !StoreSetup::Preset(_game->context().prefs(), _options.setPrefs, &error)) {
        std::fprintf(stderr, "spiralmill: %s\n", error.c_str());
        return false;
    }
    // The screen size is known before the scene is built, so every canvas starts at the right size.
    UiSystem::Current().SetScreenSize(_width, _height);
    if (!_game->Start(&error)) {
        std::fprintf(stderr, "spiralmill: the game cannot start: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Needs the GL context from CreateContext and the context scope from StartGame.
void DesktopApp::SetUpDrawing() {
    _screen = std::make_unique<GameScreen>(Resources::DefaultDirectory());
    _audio = std::make_unique<AudioOutput>();
    // A headless run leaves the output closed, but the loop still updates it, so the voice count
    // keeps working.
    if (!_options.Headless()) _audio->Open();
    _feedback = std::make_unique<Feedback>();
    _screen->SetFeedback(_feedback.get());
    if (_options.debug && _window) {
        _panel = std::make_unique<DebugPanel>();
        // A panel that fails to start is dropped, so elsewhere a null test on _panel is all that
        // is needed.
        if (_panel->Init(_window, _gl)) _panel->SetVisible(true);
        else _panel.reset();
    }
    // Comes last because it works through _screen. It also brings _width and _height in line with
    // the size the screen settled on.
    Resize(_width, _height);
}

// ----- the frame loop -----

void DesktopApp::Loop() {
    const bool headless = _options.Headless();
    // Minus one stands for no limit; the loop then ends only when _running is cleared.
    const int frames = _options.frames.value_or(-1);
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    _running = true;
    for (int frame = 0; _running && (frames < 0 || frame < frames); ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!headless) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) HandleEvent(event);
            // Leaves at once on quit, so the game does not advance another step after the player
            // closed it.
            if (!_running) break;
        }
        // Runs before the tick, so a scripted press takes effect in the frame it names.
        RunTimedActions(frame);
        // A headless run keeps this fixed step, so its game time depends on the frame count and
        // not on the machine's speed. The first window frame uses it too, having no earlier frame
        // to measure from.
        double dt = 1.0 / FrameRate();
        // Measured from start to start, so it includes the delay at the end of the last frame. A
        // stall of 250 ms counts as 100 ms.
        if (!headless && frame > 0) dt = std::clamp(static_cast<double>(start - previous) / ticksPerSecond, 0.0, kLongestFrame);
        previous = start;
        _game->Tick(dt);
        // Passes scaled and real time: at time scale 0.5 a step of 0.016 gives 0.008 and 0.016.
        _feedback->AfterTick(static_cast<float>(dt * Time::timeScale()), static_cast<float>(dt));
        _audio->Update(dt);
        _screen->Update();
        _screen->KeepSizes();

        // Headless, only the picture's frame is drawn (and the one before, for the panel's first frame).
        const bool lastFrame = frames >= 0 && frame + 1 >= frames;
        // With 10 frames the picture is frame 9. When there is a panel, frame 8 is drawn as well,
        // and earlier ones are only simulated.
        const bool drawn = !headless || lastFrame || (_panel && frame + 2 >= frames);
        if (drawn) Render();
        if (headless) {
            if (lastFrame) TakePicture();
            // Skips the swap and the pacing, so a headless run goes as fast as it can.
            continue;
        }
        SDL_GL_SwapWindow(_window);

        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerSecond;
        _stats.frameMilliseconds = static_cast<float>(spent * 1000.0);
        const double period = 1.0 / FrameRate();
        // Waits out the rest of the frame. At 60 frames a second, 5.2 ms of work leaves 11.47,
        // which is cut to 11 whole milliseconds; the next frame measures its real length, so game
        // time does not drift.
        if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
        const double whole = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerSecond;
        // A running average in which each new frame weighs a tenth, to keep the figure readable.
        // It starts at 0, so the first frame at 60 shows 6 and it climbs from there.
        if (whole > 0) _stats.fps = _stats.fps * 0.9f + static_cast<float>(1.0 / whole) * 0.1f;
    }
}

void DesktopApp::Resize(int width, int height) {
    _screen->Resize(width, height);
    // Reads the size back from the screen instead of trusting the arguments, so pointer positions
    // and the picture use the size that is really drawn.
    _width = _screen->Width();
    _height = _screen->Height();
}

// ----- input -----

SDL_FPoint DesktopApp::WindowToOutput(int x, int y) const {
    int ww = 1, wh = 1;
    if (_window) SDL_GetWindowSize(_window, &ww, &wh);
    return {static_cast<float>(x) * static_cast<float>(_width) / static_cast<float>(std::max(1, ww)),
            static_cast<float>(y) * static_cast<float>(_height) / static_cast<float>(std::max(1, wh))};
}

void DesktopApp::HandleEvent(const SDL_Event& event) {
    // The panel's own keys work whether or not it has the keyboard.
    if (event.type == SDL_KEYDOWN && _panel && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_F1 || event.key.keysym.sym == SDLK_BACKQUOTE)) {
        _panel->Toggle();
        return;
    }
    // The panel has first claim on mouse and keyboard. What it keeps goes no further, so typing a
    // value there does not also press game controls.
    if (_panel && _panel->ProcessEvent(event)) return;
    Context& ctx = _game->context();
    switch (event.type) {
        case SDL_QUIT: _running = false; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = 0, h = 0;
                    OutputSize(w, h);
                    Resize(w, h);
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST:
                // Only pauses; the loop goes on ticking and drawing while the window is in the
                // background.
                case SDL_WINDOWEVENT_MINIMIZED: _game->Pause(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // One key may be in both tables, and then it does both things: it is held down for the
            // game's input and it presses a control. Auto-repeat is ignored for both, so holding a
            // key counts once.
            if (const auto key = GameKeyFor(event.key.keysym.sym, _options.debug); key && !event.key.repeat) ctx.input.PressKey(*key);
            // A key the player's table knows acts as the press of its control; one with nothing to do is ignored.
            if (const auto action = KeyActionFor(event.key.keysym.sym); action && !event.key.repeat)
                KeyActions::Press(*action, _options.debug);
            break;
        case SDL_KEYUP:
            // Uses the same lookup as the press, with the same debug setting, so a key that went
            // down can be matched when it comes up.
            if (const auto key = GameKeyFor(event.key.keysym.sym, _options.debug)) ctx.input.ReleaseKey(*key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                const SDL_FPoint p = WindowToOutput(event.button.x, event.button.y);
                _screen->PointerDown(*_game, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION: {
            const SDL_FPoint p = WindowToOutput(event.motion.x, event.motion.y);
            // Sent whether or not a button is held; the screen has to tell hovering from dragging.
            _screen->PointerMove(*_game, p.x, p.y);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                const SDL_FPoint p = WindowToOutput(event.button.x, event.button.y);
                _screen->PointerUp(*_game, p.x, p.y);
            }
            break;
        default: break;
    }
}

// ----- scripted actions -----

void DesktopApp::RunTimedActions(int frame) {
    // After the first frame, when the panels have settled: the confirmation shows over the game.
    if (frame == 1 && !_options.importCode.empty()) {
        // A failed import is reported but not counted among the failed actions, and the run
        // carries on.
        std::string why;
        SettingsPanel* settings = SettingsPanel::ins();
        if (!settings) std::fprintf(stderr, "spiralmill: --import-code: this game has no settings panel\n");
        else if (!settings->OfferImport(_options.importCode, &why)) std::fprintf(stderr, "spiralmill: --import-code: %s\n", why.c_str());
    }
    // Every entry is compared on each frame, so the list need not be sorted and several may share
    // a frame. They run in list order, ad actions before presses, so a press can act on what an ad
    // action has just changed.
    for (const TimedAction& a : _options.adActions) {
        if (a.frame != frame) continue;
        std::string why;
        if (!AdAction(a.name, &why)) {
            ++_failedActions;
            std::fprintf(stderr, "spiralmill: --ad-action %s@%d: %s\n", a.name.c_str(), a.frame, why.c_str());
        }
    }
    for (const TimedAction& p : _options.presses) {
        if (p.frame != frame) continue;
        std::string why;
        if (!ControlRegistry::Press(p.name, &why)) {
            ++_failedActions;
            std::fprintf(stderr, "spiralmill: --press %s@%d: %s\n", p.name.c_str(), p.frame, why.c_str());
        }
    }
}

// On false, why always holds a reason for the caller to print.
bool DesktopApp::AdAction(const std::string& action, std::string* why) {
    AdNetwork* ads = PlatformServices::Current().ads();
    if (!ads) {
        *why = "this game runs without ads";
        return false;
    }
    if (action == "show-rewarded" || action == "show-interstitial") {
        // As if the game asked for it: for pictures of the overlay without playing up to an offer.
        const bool rewarded = action == "show-rewarded";
        FullscreenAds& format = rewarded ? ads->Rewarded() : ads->Interstitial();
        const std::string& unit = rewarded ? ads->Config().rewardedUnitId : ads->Config().interstitialUnitId;
        // Readiness is checked first, so Show is not called on a unit with no loaded ad, and the
        // caller learns whether one was shown.
        const bool shown = format.IsReady(unit);
        if (shown) format.Show(unit, "desktop");
        else *why = "no loaded ad to show";
        return shown;
    }
    // There are three outcomes: no value for an unknown name, false for a known action with
    // nothing to act on, and true when it was done. The first two get different messages.
    const std::optional<bool> acted = ads->ManualAction(action);
    if (!acted) {
        *why = "unknown action (init, fill, nofill, reward, close, finish, click, fail-display, show-rewarded, show-interstitial)";
        return false;
    }
    const bool done = *acted;
    if (!done) *why = "nothing to act on";
    return done;
}

// ----- drawing -----

void DesktopApp::Render() {
    _screen->Draw(*_game, Time::time());
    const RenderStats& drawn = _screen->Renderer().Stats();
    _stats.renderers = drawn.renderers;
    _stats.particleEffects = drawn.particleEffects;
    _stats.uiGraphics = drawn.uiGraphics;
    _stats.drawCalls = drawn.drawCalls;
    _stats.audioVoices = _audio->ActiveVoices();
    _stats.audioOpen = _audio->IsOpen();
    if (_panel) _panel->Frame(*_recentLog, _stats);
}

void DesktopApp::TakePicture() {
    std::vector<std::uint8_t> pixels;
    // Reads what Render has just drawn, so this must follow it within the same frame.
    _screen->Renderer().ReadPixels(pixels);
    if (_surface) SDL_FreeSurface(_surface);
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
    // On failure _surface stays null, and SavePicture reports that there is no picture.
    if (!_surface) return;
    // Copied row by row because a surface may pad its rows, making the pitch larger than width *
    // 4. The order of the rows is kept as ReadPixels delivers it.
    for (int y = 0; y < _height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(_surface->pixels) + static_cast<std::ptrdiff_t>(y) * _surface->pitch,
                    pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) * 4,
                    static_cast<std::size_t>(_width) * 4);
}

bool DesktopApp::SavePicture() {
    if (!_surface) {
        std::fprintf(stderr, "spiralmill: no picture was drawn\n");
        return false;
    }
    if (IMG_SavePNG(_surface, _options.screenshot.c_str()) != 0) {
        std::fprintf(stderr, "spiralmill: the picture could not be saved to %s (%s)\n", _options.screenshot.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Meant for scripts to read: each control gets one line, and one without a button or a rectangle
// is listed as missing instead of being left out.
void DesktopApp::PrintControls() const {
    // One line per control: name, then its rectangle in output pixels from the top left, shown, interactable.
    for (const std::string& name : ControlRegistry::Names()) {
        Button* button = ControlRegistry::Find(name);
        const auto* rect = button ? dynamic_cast<const RectTransform*>(&button->GetTransform()) : nullptr;
        if (!rect) {
            std::printf("control %s missing\n", name.c_str());
            continue;
        }
        Vec3 c[4];
        rect->GetWorldCorners(c);
        // Takes the extremes of all four corners, so a rotated or mirrored control still gets an
        // upright box around it.
        const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        // World y grows upwards and the output is counted from the top, hence height minus maxY:
        // on a 960 high output a top edge at 900 prints as 60.
        std::printf("control %s %d %d %d %d %s %s\n", name.c_str(), static_cast<int>(std::lround(minX)),
                    static_cast<int>(std::lround(static_cast<float>(_height) - maxY)), static_cast<int>(std::lround(maxX - minX)),
                    static_cast<int>(std::lround(maxY - minY)), button->Owner().ActiveInHierarchy() ? "shown" : "hidden",
                    button->IsInteractable() ? "interactable" : "-");
    }
    // Pushes the list out now, since output to a pipe is buffered and would otherwise appear after
    // later error messages.
    std::fflush(stdout);
}
