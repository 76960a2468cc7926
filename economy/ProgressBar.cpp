// economy/ProgressBar.cpp
#include "economy/ProgressBar.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Replaces the singleton's creation step: the bar registers the first time ins() is read.
void ProgressBar::OnCreate() {
    OnProgressUpdated.Add(this, &ProgressBar::UpdateBar);
    UpdateProgressMapped.Add(this, &ProgressBar::MapBetweenValues);
}

void ProgressBar::OnDestroyed() {
    OnProgressUpdated.Remove(this, &ProgressBar::UpdateBar);
    UpdateProgressMapped.Remove(this, &ProgressBar::MapBetweenValues);
}

void ProgressBar::UpdateBar(float ratio) {
    if (fillImage) fillImage->SetFillAmount(ratio);
}

void ProgressBar::MapBetweenValues(float val, float valMin, float valMax, float targetMin, float targetMax) {
    if (!fillImage) return;
    if (valMax == valMin) {
        // An empty source range: a step at its one value instead of a division by zero.
        fillImage->SetFillAmount(val >= valMax ? targetMax : targetMin);
        return;
    }
    fillImage->SetFillAmount((val - valMin) / (valMax - valMin) * (targetMax - targetMin) + targetMin);
}

void ProgressBar::SetLevelText(int index) {
    if (currentLevelText) currentLevelText->text = std::to_string(index);
    if (nextLevelText) nextLevelText->text = std::to_string(static_cast<long long>(index) + 1);
}

void ProgressBar::Hide() { Owner().SetActive(false); }
void ProgressBar::Show() { Owner().SetActive(true); }
