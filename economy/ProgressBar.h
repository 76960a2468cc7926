// economy/ProgressBar.h
// A stage progress bar: a filled image with the current and the next level number, driven from outside.
#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "foundation/MonoSingleton.h"

class Image;
class Text;

// A scene singleton that a driver moves through its two game-wide callbacks or its operations.
// Its creation step replaces the singleton's: it is registered the first time ins() is read.
class ProgressBar : public MonoSingleton<ProgressBar> {
public:
    // (val, min, max, targetMin, targetMax): the fill from a value mapped between two ranges.
    using UpdateProgress = StaticEvent<float, float, float, float, float>;
    // Sets the fill directly from a ratio.
    static inline StaticEvent<float> OnProgressUpdated;
    static inline UpdateProgress UpdateProgressMapped;

    Ref<Image> fillImage;
    Ref<Text> currentLevelText;
    Ref<Text> nextLevelText;

    void UpdateBar(float ratio);
    void SetLevelText(int index);
    void Hide();
    void Show();

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void MapBetweenValues(float val, float valMin, float valMax, float targetMin, float targetMax);
};
