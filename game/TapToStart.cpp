// game/TapToStart.cpp
// The tap-to-start panel: one tap starts the game and hides the panel for good.
#include "game/TapToStart.h"

void TapToStart::OnCreate() {
    GenericUIPanel<TapToStart>::OnCreate();
    if (Button* b = button.get()) {
        b->onClick.Add(this, &TapToStart::OnClick);
        *_boundButton = Ref<Button>(b);
    }
}

void TapToStart::OnDestroyed() {
    if (Button* b = _boundButton->get()) b->onClick.Remove(this, &TapToStart::OnClick);
    _boundButton->Reset();
}

void TapToStart::OnClick() {
    if (OnTapToStart.HasSubscribers()) OnTapToStart.Invoke();
    Hide();
}
