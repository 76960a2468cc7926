// engine/ui/PressGuard.cpp
#include "engine/ui/PressGuard.h"

#include "engine/ui/CanvasGroup.h"

void PressGuard::OnEnabled() {
    SetGuarding(true);
    StopRoutine(*_routine);
    *_routine = StartRoutine(GuardRoutine(this));
}

// A hidden panel's routine is stopped with its object; the next showing guards again from the start.
void PressGuard::OnDisabled() { SetGuarding(false); }

Routine PressGuard::GuardRoutine(PressGuard* self) {
    co_await WaitSeconds(self->seconds);
    self->SetGuarding(false);
}

void PressGuard::SetGuarding(bool value) {
    *_guarding = value;
    if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->interactable = !value;
}
