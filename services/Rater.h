// services/Rater.h
// Watches the merge upgrade and starts the store's review flow once per installation.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "foundation/Prefs.h"

// A small scene component beside the game manager; looks at one merge upgrade per run at most, and
// remembers under "IsRateShowed" that the prompt was tried (never cleared).
class Rater : public Component {
public:
    BoolPref IsRateShowed{PrefKeys::IsRateShowed, false};

    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void OnMergeUpgraded();
    void Unsubscribe();

    NotCopied<bool> _subscribed;
};
