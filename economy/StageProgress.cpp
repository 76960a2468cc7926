// economy/StageProgress.cpp
#include "economy/StageProgress.h"

#include <algorithm>
#include <climits>

#include "economy/ProgressBar.h"
#include "foundation/GameData.h"

// Turns the stored add-coin level into a stage number and a fill, and sends the fill through
// ProgressBar's static event rather than to the bar directly.
void StageProgress::OnAddCoinUpgraded() {
    ProgressBar* bar = GetComponent<ProgressBar>();
    if (!bar) return;
    const GameData* data = GameData::Instance();
    const long long mark = data ? data->ShowNextStageCoinUpgrade : 0;
    if (mark <= 0) {
        bar->Hide();
        return;
    }
    const long long level = std::max(0, StoredAddCoinLevel());
    // With a mark of 10, level 23 is stage 2, shown as 3, and fills (23 - 20) / 10 = 0.3.
    const long long stage = level / mark;  // counted from 0; shown from 1
    bar->SetLevelText(static_cast<int>(std::min<long long>(stage + 1, INT_MAX - 1)));
    ProgressBar::UpdateProgressMapped.Invoke(static_cast<float>(level), static_cast<float>(stage * mark),
                                             static_cast<float>((stage + 1) * mark), 0.f, 1.f);
}
