// platform/PlatformServices.cpp
#include "platform/PlatformServices.h"

PlatformServices& PlatformServices::Current() { return PlatformServicesFrame::Current(); }

void PlatformServices::Step(Context& context) {
    // Real time: an ad keeps playing (and counting down) while the game's clock stands still.
    if (_ads) _ads->Update(context.time.unscaledFrameDelta);
    social.Update();
    review.Update();
}
