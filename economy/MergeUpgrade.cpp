// economy/MergeUpgrade.cpp
#include "economy/MergeUpgrade.h"

#include <limits>

#include "coins/CoinManager.h"

// Offers a free merge while the roster can merge: roster changes set the offer, and a click
// withdraws it before buying.
void MergeUpgrade::OnCreate() {
    Upgrade<MergeUpgrade>::OnCreate();
    maxLevel = std::numeric_limits<int>::max();
    UpdateButton();
    CoinManager::OnCoinsChanged.Add(this, &MergeUpgrade::OnCoinsChanged);
}

void MergeUpgrade::OnDestroyed() {
    Upgrade<MergeUpgrade>::OnDestroyed();
    CoinManager::OnCoinsChanged.Remove(this, &MergeUpgrade::OnCoinsChanged);
}

void MergeUpgrade::OnCoinsChanged(CoinManager* roster) {
    if (!roster) roster = CoinManager::ins();
    // Without any roster there is nothing to merge, so the offer is hidden.
    isShown = roster && roster->Mergeable();
    UpdateButton();
}

void MergeUpgrade::OnClick() {
    // Cleared before the purchase, so that a roster change raised during it can offer the next
    // merge without being overwritten here.
    isShown = false;
    Upgrade<MergeUpgrade>::OnClick();
}
