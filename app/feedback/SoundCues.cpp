// app/feedback/SoundCues.cpp
#include "app/feedback/SoundCues.h"

#include "economy/InGameUI.h"
#include "economy/MoneyDisplayer.h"
#include "engine/render/Audio.h"
#include "engine/ui/RectTransform.h"

namespace {
// Together with `this` this makes the key the constructor adds under and the destructor removes
// by.
constexpr int kMoneyTag = 1;
}

SoundCues::SoundCues() {
    MoneyDisplayer::OnMoneyChanged.Add(EventKey::Tagged(this, kMoneyTag),
                                       [this](double previous, double current) { OnMoneyChanged(previous, current); });
}

// The listener captured `this`, so it must leave the shared event before the object goes.
SoundCues::~SoundCues() { MoneyDisplayer::OnMoneyChanged.Remove(EventKey::Tagged(this, kMoneyTag)); }

// Without a HUD the switch reads as off, so cues are dropped, not saved up.
bool SoundCues::IsSoundOn() {
    const InGameUI* hud = InGameUI::ins();
    return hud && hud->IsSoundOn;
}

void SoundCues::Play(const char* clip, float volume, float pitch) {
    if (!IsSoundOn()) return;
    AudioRequest request;
    request.kind = AudioRequest::Kind::PlayOneShot;
    request.clip = clip;
    request.volume = volume;
    request.pitch = pitch;
    Audio::Push(std::move(request));
}

void SoundCues::Click() { Play("ui_click", 0.8f); }

void SoundCues::OnMoneyChanged(double previous, double current) {
    // Every purchase is paid through the wallet; income comes in too often to ring for.
    if (current < previous) Play("ui_chime");
}

void SoundCues::Update(float gameSeconds) {
    const MoneyDisplayer* wallet = MoneyDisplayer::ins();
    // Looked for each frame until the wallet and its spawn point exist; a parent of another type
    // leaves it null.
    if (!_flyLayer && wallet && wallet->_moneySpawnPosition)
        _flyLayer = Ref<RectTransform>(dynamic_cast<RectTransform*>(wallet->_moneySpawnPosition->Parent()));
    const RectTransform* layer = _flyLayer.get();
    const int icons = layer ? layer->ChildCount() : 0;
    // Only a rise counts: going from 0 to 8 icons chimes once, and icons leaving just lower the
    // count. A new claim restarts a pending whoosh.
    if (icons > _icons && wallet) {
        // A claim: the icons burst out now and leave for the wallet after the spread.
        Play("ui_chime");
        _whooshIn = wallet->delayAfterSpread;
    }
    _icons = icons;
    // Crossing below 0 both plays the whoosh and marks it done.
    if (_whooshIn >= 0) {
        _whooshIn -= gameSeconds;
        if (_whooshIn < 0) Play("ui_whoosh", 0.9f);
    }
}
