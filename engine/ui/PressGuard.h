// engine/ui/PressGuard.h
// Keeps a panel from taking presses in its first moments on screen.
#pragma once

#include "engine/GameObject.h"
#include "engine/Routine.h"

// A panel that appears under a moving pointer would take the press meant for whatever was there a
// moment before. For `seconds` of game time after its object comes to be shown, this turns off the
// interactable flag of the canvas group on the same object, so every button below it refuses presses
// and draws in its disabled tint; then it turns the flag back on. Each showing starts the guard
// afresh. Needs a CanvasGroup beside it; lives as long as its object.
class PressGuard : public Component {
public:
    static constexpr float kDefaultSeconds = 0.35f;
    float seconds = kDefaultSeconds;

    // Refusing presses right now.
    bool IsGuarding() const { return *_guarding; }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    static Routine GuardRoutine(PressGuard* self);
    void SetGuarding(bool value);

    NotCopied<bool> _guarding;
    NotCopied<RoutineHandle> _routine;
};
