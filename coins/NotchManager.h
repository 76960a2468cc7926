// coins/NotchManager.h
// Holds the notches of the level and switches on as many as the income upgrade's level allows.
#pragma once

#include <vector>

#include "coins/Notch.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"

// On the parent of the notches inside the level; lives as long as the level. Notches are only ever
// switched on, in hierarchy order, one per income level.
class NotchManager : public Component {
public:
    std::vector<Ref<Notch>> notches;  // filled on the first frame
    int x = 0;                        // kept for the scene; nothing reads it
    Ref<Transform> lookTransform;     // kept for the scene; nothing reads it

    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void SetIncome();
    NotCopied<bool> _subscribed;
};
