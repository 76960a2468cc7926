// coins/BonusCoinPanel.h
// The special-coin boost: offers an idle special coin at set add-coin levels and, once won through a
// rewarded ad, replaces it by an active special coin for the boost's duration.
#pragma once

#include "engine/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "events/Boost.h"
#include "foundation/Prefs.h"

class Coin;
class SpecialCoin;

// The scene's one special-coin panel (a boost); its offer button (activeImage) follows the idle
// coin's piece on screen. Lives with the HUD; the offered mark index persists across runs.
class SpecialCoinPanel : public Boost<SpecialCoinPanel> {
public:
    Ref<Coin> specialCoinPrefab;       // a SpecialCoin template, set in the scene
    Ref<Camera> cam;                   // the main camera, taken on creation
    Ref<RectTransform> rectTransform;  // the panel's own rectangle, taken on creation
    Ref<SpecialCoin> currentCoin;      // the idle or active special coin, or none
    // The band along the panel's bottom edge the offer keeps clear of (the upgrade row and the
    // banner), in the panel's units.
    float bottomInset = 0;
    // How far above the piece the button's middle stands, in the panel's units: the player sees the
    // piece the button offers, not a button over it.
    float liftAbovePiece = 0;

    virtual void Show();
    virtual void Hide();
    void SetPosition(Vec3 worldPosition);
    void CreateIdleSpecialCoin();

    // The stored index of the last offered mark (-1 before the first offer).
    int LastShownCoinIndex() const;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    Vec2 GetScreenPosition(Vec3 worldPosition) const;
    // `position` moved just enough that the whole offer button lies inside the panel, above bottomInset.
    Vec2 KeptInside(Vec2 position) const;
    void OnCoinBoostChanged();
    void OnAddCoinUpgrade();

    IntPref lastShownCoinIndex{PrefKeys::LastShownSpecialCoinIndex, -1};
    NotCopied<bool> _listeningToAddCoin;
};
