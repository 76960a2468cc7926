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
#include "events/Race.h"
#include "events/RacePanel.h"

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
        // A panel already known keeps what was seen of it, so a scan never misses a showing; one seen
        // for the first time counts as hidden until now, so a panel up at the start pops in too.
        for (const Panel& known : _panels)
            if (known.object.get() == &object) p.shown = known.shown;
        found.push_back(p);
    };
    if (Context* context = Context::Current())
        for (GameObject* root : context->scene().Roots()) Walk(*root, visit);
    _panels = std::move(found);
}

namespace {
void FadeUp(CanvasGroup& group) {
    CanvasGroup* g = &group;
    Tween::KillTarget(g);
    Tween::To<float>(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.f, UiMotion::kFadeSeconds)
        .From(0.f);
}

void Grow(Transform& t) {
    if (Tween::CountTarget(&t) > 0) return;
    const Vec3 rest = t.LocalScale();
    const float s = UiMotion::kPanelStartScale;
    Tween::Scale(t, rest, UiMotion::kPanelSeconds).From(Vec3{rest.x * s, rest.y * s, rest.z}).SetEase(Ease::OutBack);
}

// The race's track is drawn over its panels without being inside them; it comes in with them.
Transform* CompanionOf(const GameObject& panel) {
    const RacePanel* race = RacePanel::ins();
    Race* track = race ? race->race.get() : nullptr;
    if (!track || !track->Owner().ActiveInHierarchy() || panel.GetTransform().Parent() != &race->GetTransform()) return nullptr;
    return &track->GetTransform();
}
}  // namespace

void UiMotion::Pop(Panel& panel, bool motion) {
    if (CanvasGroup* group = panel.group.get()) FadeUp(*group);
    const GameObject* object = panel.object.get();
    Transform* companion = object ? CompanionOf(*object) : nullptr;
    if (companion) {
        // A group of its own to fade by; with its defaults it changes nothing of what takes presses.
        CanvasGroup* group = companion->Owner().GetComponent<CanvasGroup>();
        if (!group) group = companion->Owner().AddComponent<CanvasGroup>();
        FadeUp(*group);
    }
    if (!motion) return;
    if (Transform* card = panel.card.get()) Grow(*card);
    if (companion) Grow(*companion);
}
