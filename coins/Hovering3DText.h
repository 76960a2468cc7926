// coins/Hovering3DText.h
// The short-lived floating amount shown above every payment made in the world, handed out from a pool.
#pragma once

#include <memory>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ObjectPool.h"
#include "engine/math/Vector.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"
#include "foundation/HoveringTextData.h"

// A pooled world-space text under GameManager::Thrash(): taken, punched in, raised and faded, then
// released to its pool when the fade completes. Dies with the level like everything under Thrash;
// a dying text takes itself out of its pool's idle list so the pool never hands out a dead text.
class Hovering3DText : public Component {
public:
    float duration = 1;  // rise time, and the delay before the fade
    float fadeOutDuration = 0.5f;
    float height = 1;  // world units risen
    float punchScale = 0.3f;

    // Shows one text for `amount` at `position`, facing the main camera. None when the record has no
    // template (logged once).
    static Hovering3DText* Create(HoveringTextData& hoveringType, double amount, Vec3 position);
    // Starts the animation; `self` is released to the pool when the fade completes.
    void Initialize(double amount, Hovering3DText* self);

    // The shown text: "+" and the amount as "0.##" when positive, the amount alone otherwise.
    static std::string FormatAmount(double amount);
    // The same text written over `out`, which keeps its storage.
    static void WriteAmount(std::string& out, double amount);

    Text* visibleText() const { return _visibleText.get(); }
    void SetVisibleText(Text* text) { _visibleText = Ref<Text>(text); }
    std::shared_ptr<ObjectPool<Hovering3DText>> parentPool() const { return _parentPool->lock(); }

    void OnDestroyed() override;

private:
    friend struct HoveringTextData;
    void Release();

    Ref<Text> _visibleText;
    NotCopied<std::weak_ptr<ObjectPool<Hovering3DText>>> _parentPool;
    NotCopied<TweenHandle> _punch;
    NotCopied<TweenHandle> _rise;
    NotCopied<TweenHandle> _fade;
    NotCopied<Vec3> _baseScale;
    NotCopied<bool> _hasBaseScale;
};
