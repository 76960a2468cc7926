// coins/NotchManager.cpp
// Collects the notches on the first frame and switches on one per income level.
#include "coins/NotchManager.h"

#include <algorithm>

#include "economy/IncomeUpgrade.h"
#include "foundation/Prefs.h"

// Turns the income level into a number of active notches: the first frame gathers them, switches
// them off and applies the current level, and each later upgrade applies it again.
void NotchManager::OnFirstFrame() {
    std::vector<Notch*> found;
    Owner().GetComponentsInChildren(found, false);
    notches.clear();
    for (Notch* notch : found) notches.emplace_back(notch);
    // A notch on this very object is skipped, since deactivating it would take the manager and its
    // children down too.
    for (Ref<Notch>& notch : notches)
        if (notch && &notch->Owner() != &Owner()) notch->Owner().SetActive(false);
    SetIncome();
    if (IncomeUpgrade* income = IncomeUpgrade::ins()) {
        income->OnUpgraded.Add(this, &NotchManager::SetIncome);
        *_subscribed = true;
    }
}

void NotchManager::OnDestroyed() {
    if (!*_subscribed) return;
    if (IncomeUpgrade* income = IncomeUpgrade::ins()) income->OnUpgraded.Remove(this, &NotchManager::SetIncome);
    *_subscribed = false;
}

void NotchManager::SetIncome() {
    IncomeUpgrade* income = IncomeUpgrade::ins();
    const int level = income ? income->GetLevelPersistent().GetValue() : IntPref(PrefKeys::IncomeUpgrade, 0).GetValue();
    // Capped to keep the index inside the list: with 5 notches, level 3 activates indices 0 to 2,
    // level 8 all five.
    const int count = std::min(static_cast<int>(notches.size()), level);
    // Only ever switched on here, never off.
    for (int i = 0; i < count; ++i)
        if (Notch* notch = notches[static_cast<std::size_t>(i)].get()) notch->Owner().SetActive(true);
}
