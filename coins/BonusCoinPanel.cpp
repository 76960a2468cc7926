// coins/BonusCoinPanel.cpp
#include "coins/BonusCoinPanel.h"

#include <algorithm>

#include "coins/BonusCoin.h"
#include "coins/CoinManager.h"
#include "economy/AddCoinUpgrade.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/tween/Tween.h"
#include "foundation/GameData.h"
#include "foundation/MotionWanted.h"

namespace {
// Live as a coin on the track: neither destroyed nor on its way out (an idle coin that removed
// itself is still there until the end of its frame).
bool IsLive(const Ref<SpecialCoin>& coin) { return coin && !coin->Owner().IsDestroyPending(); }
}  // namespace

void SpecialCoinPanel::OnCreate() {
    Boost<SpecialCoinPanel>::OnCreate();
    cam = Ref<Camera>(Camera::Main());
    rectTransform = Ref<RectTransform>(dynamic_cast<RectTransform*>(&GetTransform()));
    Hide();
    OnBoostChanged.Add(this, &SpecialCoinPanel::OnCoinBoostChanged);
    if (AddCoinUpgrade* addCoin = AddCoinUpgrade::ins()) {
        addCoin->OnUpgraded.Add(this, &SpecialCoinPanel::OnAddCoinUpgrade);
        *_listeningToAddCoin = true;
    } else {
        Log::Error("SpecialCoinPanel: no AddCoinUpgrade in the scene; the special coin is never offered");
    }
}

void SpecialCoinPanel::OnDestroyed() {
    Boost<SpecialCoinPanel>::OnDestroyed();
    if (*_listeningToAddCoin && AddCoinUpgrade::IsRegistered())
        if (AddCoinUpgrade* addCoin = AddCoinUpgrade::ins()) addCoin->OnUpgraded.Remove(this, &SpecialCoinPanel::OnAddCoinUpgrade);
    *_listeningToAddCoin = false;
}

int SpecialCoinPanel::LastShownCoinIndex() const { return lastShownCoinIndex.GetValue(); }

void SpecialCoinPanel::OnAddCoinUpgrade() {
    if (IsLive(currentCoin)) return;
    AddCoinUpgrade* addCoin = AddCoinUpgrade::ins();
    const GameData* data = GameData::Instance();
    if (!addCoin || !data) return;
    const int level = addCoin->GetLevelPersistent().GetValue();
    const std::vector<int>& marks = data->AddCoinMarksForSpecialCoin;
    int index = -1;
    for (int i = static_cast<int>(marks.size()) - 1; i >= 0; --i) {
        if (marks[static_cast<std::size_t>(i)] <= level) {
            index = i;
            break;
        }
    }
    if (lastShownCoinIndex.GetValue() < index) {
        CreateIdleSpecialCoin();
        lastShownCoinIndex.SetValue(index);
    }
}

void SpecialCoinPanel::CreateIdleSpecialCoin() {
    CoinManager* roster = CoinManager::ins();
    if (!roster) {
        Log::Error("SpecialCoinPanel: no coin roster in the scene; no special coin offered");
        return;
    }
    auto* prefab = dynamic_cast<SpecialCoin*>(specialCoinPrefab.get());
    if (!prefab) {
        Log::Error("SpecialCoinPanel: specialCoinPrefab is not set to a SpecialCoin template; no special coin offered");
        return;
    }
    auto* coin = dynamic_cast<SpecialCoin*>(roster->CreateCoin(prefab, true));
    currentCoin = Ref<SpecialCoin>(coin);
    if (coin) coin->isIdle = true;
}

void SpecialCoinPanel::OnCoinBoostChanged() {
    const bool boosted = IsBoosted();
    CoinManager* roster = CoinManager::ins();
    // A boost can also start with no special coin to replace (the offer came back after a cooldown,
    // or the idle coin ran out meanwhile): then there is nothing to take out.
    // An idle coin that removed itself this frame is already out of the roster.
    if (IsLive(currentCoin)) {
        SpecialCoin* coin = currentCoin.get();
        if (roster) roster->RemoveCoin(coin);
        coin->ReleaseToPool();
        Owner().GetScene().Destroy(&coin->Owner());
    }
    currentCoin.Reset();
    if (!boosted) return;
    // The player has earned the boost: the active coin rides for its duration in every case.
    auto* prefab = dynamic_cast<SpecialCoin*>(specialCoinPrefab.get());
    if (roster && prefab) {
        currentCoin = Ref<SpecialCoin>(dynamic_cast<SpecialCoin*>(roster->CreateCoin(prefab, true)));
    } else {
        Log::Error("SpecialCoinPanel: no coin roster or special coin template; the special coin boost runs without its coin");
    }
    Hide();
}

void SpecialCoinPanel::Show() {
    if (!activeImage) return;
    activeImage->Owner().SetActive(true);
    Transform& button = *activeImage;
    Tween::KillTarget(&button);
    if (MotionWanted()) Tween::Scale(button, 1.0f, 0.5f).From(0.0f);
    else button.SetLocalScale({1, 1, 1});
}

void SpecialCoinPanel::Hide() {
    if (activeImage) activeImage->Owner().SetActive(false);
}

void SpecialCoinPanel::SetPosition(Vec3 worldPosition) {
    if (activeImage) activeImage->SetAnchoredPosition(KeptInside(GetScreenPosition(worldPosition) + Vec2{0, liftAbovePiece}));
}

Vec2 SpecialCoinPanel::KeptInside(Vec2 position) const {
    RectTransform* rect = rectTransform.get();
    RectTransform* button = activeImage.get();
    if (!rect || !button) return position;
    // The button follows the piece round the track, which swings past the screen's edges: the button
    // stops at them, centred on the piece's path whenever that fits.
    const Vec2 area = rect->Size(), size = button->Size(), pivot = button->Pivot();
    const auto keep = [](float v, float low, float high) { return high < low ? (low + high) * 0.5f : std::clamp(v, low, high); };
    return Vec2{keep(position.x, size.x * pivot.x, area.x - size.x * (1 - pivot.x)),
                keep(position.y, bottomInset + size.y * pivot.y, area.y - size.y * (1 - pivot.y))};
}

Vec2 SpecialCoinPanel::GetScreenPosition(Vec3 worldPosition) const {
    Camera* camera = cam.get();
    RectTransform* rect = rectTransform.get();
    if (!camera || !rect) return Vec2{0, 0};
    const Vec3 viewport = camera->WorldToViewportPoint(worldPosition);
    const Vec2 size = rect->Size();
    return Vec2{viewport.x * size.x, viewport.y * size.y};
}
