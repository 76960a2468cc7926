// services/Rater.cpp
#include "services/Rater.h"

#include "economy/MergeUpgrade.h"
#include "game/GameManager.h"

void Rater::OnFirstFrame() {
    // Once the prompt has been tried there is nothing to watch for, so no subscription is made.
    if (IsRateShowed.GetValue()) return;
    if (MergeUpgrade* merge = MergeUpgrade::ins()) {
        merge->OnUpgraded.Add(this, &Rater::OnMergeUpgraded);
        *_subscribed = true;
    }
}

void Rater::OnDestroyed() { Unsubscribe(); }

void Rater::Unsubscribe() {
    if (!*_subscribed) return;
    *_subscribed = false;
    if (MergeUpgrade::IsRegistered())
        if (MergeUpgrade* merge = MergeUpgrade::ins()) merge->OnUpgraded.Remove(this, &Rater::OnMergeUpgraded);
}

void Rater::OnMergeUpgraded() {
    MergeUpgrade* merge = MergeUpgrade::ins();
    if (merge && merge->GetLevelPersistent().GetValue() >= 2) {
        // Tried once per installation, whatever the store then does.
        if (GameManager* manager = GameManager::ins()) manager->ShowRateUs();
        IsRateShowed.SetValue(true);
    }
    // Unsubscribes on either outcome. A level still below 2 here leaves the flag unset, and the
    // next look comes in a later run.
    Unsubscribe();
}
