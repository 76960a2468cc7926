// game/TapToStart.h
// The full-screen panel that holds the blade still until the player's first tap.
#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "foundation/GenericUIPanel.h"

// The scene's one tap-to-start panel; lives with the HUD. Its button's click raises OnTapToStart
// (which starts the blade and counts as a press) and hides the panel.
class TapToStart : public GenericUIPanel<TapToStart> {
public:
    static inline StaticEvent<> OnTapToStart;

    // The panel's button, set in the scene; its clicks call OnClick.
    Ref<Button> button;

    void OnClick();

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    NotCopied<Ref<Button>> _boundButton;
};
