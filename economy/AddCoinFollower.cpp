// economy/AddCoinFollower.cpp
#include "economy/AddCoinFollower.h"

#include "economy/AddCoinUpgrade.h"
#include "foundation/Prefs.h"

// Ties a HUD part to the add-coin upgrade and remembers which upgrade it joined, so that
// destruction unsubscribes from that same one; the handler runs once here even when there is no
// upgrade.
void AddCoinFollower::OnCreate() {
    if (AddCoinUpgrade* upgrade = AddCoinUpgrade::ins()) {
        upgrade->OnUpgraded.Add(this, &AddCoinFollower::OnAddCoinUpgraded);
        *_joined = upgrade;
    }
    OnAddCoinUpgraded();
}

void AddCoinFollower::OnDestroyed() {
    if (AddCoinUpgrade* upgrade = _joined->get()) upgrade->OnUpgraded.Remove(this, &AddCoinFollower::OnAddCoinUpgraded);
    _joined->Reset();
}

// While no upgrade exists the level is read straight from the store, with 0 as the default.
int AddCoinFollower::StoredAddCoinLevel() {
    AddCoinUpgrade* upgrade = AddCoinUpgrade::ins();
    return upgrade ? upgrade->GetLevelPersistent().GetValue() : IntPref(PrefKeys::AddCoinUpgrade, 0).GetValue();
}
