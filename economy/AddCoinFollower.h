// economy/AddCoinFollower.h
// A HUD part that follows the add-coin level, the game's progress measure.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"

class AddCoinUpgrade;

// Hears every add-coin level gained (bought or granted) from its creation to its destruction, and
// once at creation; reads the level from the store, so it is right even before the upgrade's own
// creation step.
class AddCoinFollower : public Component {
public:
    void OnCreate() override;
    void OnDestroyed() override;

    virtual void OnAddCoinUpgraded() = 0;

protected:
    static int StoredAddCoinLevel();

private:
    NotCopied<Ref<AddCoinUpgrade>> _joined;  // the upgrade whose OnUpgraded this follows
};
