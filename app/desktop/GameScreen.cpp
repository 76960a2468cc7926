// app/desktop/GameScreen.cpp
#include "app/desktop/GameScreen.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/ReviewPrompt.h"
#include "app/feedback/Feedback.h"
#include "app/render/GameRenderer.h"
#include "content/Game.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "platform/PlatformServices.h"

namespace {
// The layout's own shape (portrait 9:16) when the screen's canvas does not say.
constexpr float kDesignedAspect = 9.0f / 16.0f;
constexpr float kDegrees = 57.29577951308232f;
}  // namespace

GameScreen::GameScreen(const std::string& assetsDir) : _renderer(std::make_unique<GameRenderer>()) {
    _renderer->Init(assetsDir);
    _adOverlay = std::make_unique<AdOverlay>(_renderer->Screen(), _renderer->Text());
    _review = std::make_unique<ReviewPrompt>(_renderer->Screen(), _renderer->Text());
}

GameScreen::~GameScreen() = default;

void GameScreen::Resize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _renderer->SetSize(_width, _height);
    UiSystem::Current().SetScreenSize(_width, _height);
    if (Camera* camera = Camera::Main()) {
        camera->SetPixelSize(static_cast<float>(_width), static_cast<float>(_height));
        FitCamera(*camera);
    }
    if (Canvas* canvas = Canvas::Main()) FitScreenCanvas(*canvas);
}

void GameScreen::FitCamera(Camera& camera) {
    // A screen narrower than the layout (a phone in portrait) widens the view, so the track keeps
    // its width on screen instead of losing its sides; a wider one keeps the designed view.
    if (_fittedCamera.get() != &camera) {
        _fittedCamera = &camera;
        _designedFieldOfView = camera.fieldOfView;
    }
    const Canvas* canvas = Canvas::Main();
    const Vec2 reference = canvas ? canvas->ReferenceResolution() : Vec2{9, 16};
    const float designed = reference.y > 0 ? reference.x / reference.y : kDesignedAspect;
    const float aspect = static_cast<float>(_width) / static_cast<float>(_height);
    float fov = _designedFieldOfView;
    if (aspect < designed) fov = 2.0f * std::atan(std::tan(_designedFieldOfView * 0.5f / kDegrees) * designed / aspect) * kDegrees;
    camera.fieldOfView = fov;
}

void GameScreen::KeepSizes() {
    if (Camera* camera = Camera::Main(); camera &&
        (camera->PixelWidth() != static_cast<float>(_width) || camera->PixelHeight() != static_cast<float>(_height) ||
         _fittedCamera.get() != camera)) {
        camera->SetPixelSize(static_cast<float>(_width), static_cast<float>(_height));
        FitCamera(*camera);
    }
    if (Canvas* canvas = Canvas::Main(); canvas && (canvas->PixelWidth() != _width || canvas->PixelHeight() != _height)) {
        UiSystem::Current().SetScreenSize(_width, _height);
        FitScreenCanvas(*canvas);
    }
}

void GameScreen::FitScreenCanvas(Canvas& canvas) {
    // The screen's canvas may sit below a plain (non-UI) transform, such as a scene root; the screen
    // resize only lays out canvases at the top of the scene, so this one is covered over the screen
    // here in the same way: centred, sized in reference units, scaled to pixels.
    RectTransform* rect = canvas.Rect();
    if (!rect || !rect->Parent() || dynamic_cast<RectTransform*>(rect->Parent())) return;
    canvas.SetPixelSize(_width, _height);
    const float s = canvas.ScaleFactor();
    const Vec3 middle = rect->Parent()->InverseTransformPoint({static_cast<float>(_width) * 0.5f, static_cast<float>(_height) * 0.5f, 0});
    rect->SetLocalRotation(Quat::identity());
    rect->SetLocalScale({s, s, 1});
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(canvas.CanvasSize());
    rect->SetAnchoredPosition({middle.x, middle.y});
}

void GameScreen::Update() { _review->Update(PlatformServices::Current().review); }

void GameScreen::Draw(Game& game, float time) {
    _renderer->BeginFrame();
    if (Camera* camera = Camera::Main()) _renderer->DrawWorld(game.context().scene(), *camera, time);
    _renderer->DrawUi(UiSystem::Current());
    AdNetwork* ads = PlatformServices::Current().ads();
    _adOverlay->DrawBanner(ads);
    _review->Draw();
    _adOverlay->DrawFullscreen(ads);
    _renderer->EndFrame();
}

void GameScreen::PointerDown(Game& game, float x, float y) {
    if (_review->IsOpen()) {
        _review->Click(x, y);
        return;
    }
    if (_adOverlay->Click(PlatformServices::Current().ads(), x, y)) return;
    const Vec2 screen{x, static_cast<float>(_height) - y};
    UiSystem::Current().PointerDown(screen);
    game.context().input.SetPointer(screen, true);
    _pointerToGame = true;
}

void GameScreen::PointerMove(Game& game, float x, float y) {
    if (_review->IsOpen()) _review->Hover(x, y);
    const Vec2 screen{x, static_cast<float>(_height) - y};
    game.context().input.SetPointer(screen, _pointerToGame);
    if (_pointerToGame) UiSystem::Current().PointerMove(screen);
}

void GameScreen::PointerUp(Game& game, float x, float y) {
    if (!_pointerToGame) return;
    _pointerToGame = false;
    if (_feedback) _feedback->BeforeRelease();
    const Vec2 screen{x, static_cast<float>(_height) - y};
    UiSystem::Current().PointerUp(screen);
    game.context().input.SetPointer(screen, false);
}
