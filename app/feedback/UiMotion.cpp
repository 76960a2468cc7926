// app/feedback/UiMotion.cpp
#include "app/feedback/UiMotion.h"

#include <algorithm>
#include <cmath>

#include "app/feedback/SoundCues.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PressGuard.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {
// Panels come and go with levels; looking for them twice a second is plenty and costs nothing per frame.
constexpr float kRescanSeconds = 0.5f;

// Something covering most of the screen (the tap-to-start layer) is not a button to squash.
bool CoversScreen(const Transform& t) {
    const auto* rect = dynamic_cast<const RectTransform*>(&t);
    if (!rect) return true;
    Vec3 c[4];
    rect->GetWorldCorners(c);
    const float w = std::fabs(c[2].x - c[0].x), h = std::fabs(c[2].y - c[0].y);
    const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
    return w >= screenW * 0.9f && h >= screenH * 0.6f;
}

template <class F>
void Walk(GameObject& object, F& visit) {
    visit(object);
    for (Transform* child : object.GetTransform().Children()) Walk(child->Owner(), visit);
}
}  // namespace

void UiMotion::Update(bool motion, float realSeconds, SoundCues& cues) {
    if (Transform* spring = _spring.get(); spring && motion && Tween::CountTarget(spring) == 0)
        Tween::PunchScale(*spring, Vec3{0.08f, 0.08f, 0}, 0.32f, 4, 0.5f);
    _spring.Reset();
    FollowPress(motion, cues);

    _sinceScan += realSeconds;
    if (_sinceScan >= kRescanSeconds) FindPanels();
    for (Panel& p : _panels) {
        const GameObject* object = p.object.get();
        const bool shown = object && object->ActiveInHierarchy();
        if (shown && !p.shown) Pop(p, motion);
        p.shown = shown;
    }
}

void UiMotion::FollowPress(bool motion, SoundCues& cues) {
    GameObject* pressed = UiSystem::Current().PressedObject();
    if (pressed == _pressed.get()) return;
    _pressed = Ref<GameObject>(pressed);
    const Button* button = pressed ? pressed->GetComponent<Button>() : nullptr;
    if (!button || !button->IsInteractable()) return;
    cues.Click();
    Transform& t = pressed->GetTransform();
    if (!motion || CoversScreen(t) || Tween::CountTarget(&t) > 0) return;
    _held = Ref<Transform>(&t);
    _heldRest = t.LocalScale();
    _squash = Tween::Scale(t, Vec3{_heldRest.x * kHeldScale, _heldRest.y * kHeldScale, _heldRest.z}, 0.08f);
}

void UiMotion::BeforeRelease() {
    Transform* held = _held.get();
    _held.Reset();
    if (!held) return;
    Tween::Kill(_squash);
    held->SetLocalScale(_heldRest);
    _spring = Ref<Transform>(held);
}

void UiMotion::FindPanels() {
    _sinceScan = 0;
    std::vector<Panel> found;
    auto visit = [&](GameObject& object) {
        if (!object.GetComponent<PressGuard>()) return;
        Panel p;
        p.object = Ref<GameObject>(&object);
        p.group = Ref<CanvasGroup>(object.GetComponent<CanvasGroup>());
        const Transform& t = object.GetTransform();
        if (t.ChildCount() > 0) p.card = Ref<Transform>(t.GetChild(0));
        p.shown = object.ActiveInHierarchy();
        // A panel already known keeps what was seen of it, so a scan never misses a showing.
        for (const Panel& known : _panels)
            if (known.object.get() == &object) p.shown = known.shown;
        found.push_back(p);
    };
    if (Context* context = Context::Current())
        for (GameObject* root : context->scene().Roots()) Walk(*root, visit);
    _panels = std::move(found);
}

void UiMotion::Pop(Panel& panel, bool motion) {
    if (CanvasGroup* group = panel.group.get()) {
        Tween::KillTarget(group);
        Tween::To<float>(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.f, kFadeSeconds)
            .From(0.f)
            .SetEase(Ease::OutQuad);
    }
    Transform* card = panel.card.get();
    if (!motion || !card || Tween::CountTarget(card) > 0) return;
    const Vec3 rest = card->LocalScale();
    Tween::Scale(*card, rest, kPanelSeconds).From(Vec3{rest.x * kPanelStartScale, rest.y * kPanelStartScale, rest.z}).SetEase(Ease::OutBack);
}
