// content/Palette.cpp
#include "content/Palette.h"

#include <utility>

#include "content/BuildContext.h"
#include "content/UiBuild.h"
#include "engine/Context.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"

namespace Palette {

// Goes through the build context for the asset, then opens a second field reader on its "ui"
// object. One table pairs each key with the member it fills, and one loop reads them. False means
// the reason is already recorded in `b`; `out` may then be partly filled.
bool ReadUi(BuildContext& b, UiPalette& out) {
    const nlohmann::json* json = b.Asset("Palette");
    if (!json) return false;
    JsonFields root(*json, Context::Current()->resources().PathOf("Palette"));
    const nlohmann::json* ui = root.Child("ui");
    if (!ui) return b.Fail(root.Error());
    JsonFields f(*ui, root.File(), "ui");
    // A new colour needs its member in UiPalette and a row here: a member without a row keeps its
    // initial value and raises no error.
    const std::pair<const char*, Color*> colors[] = {
        {"shelf", &out.shelf},
        {"panel", &out.panel},
        {"ribbon", &out.ribbon},
        {"buy", &out.buy},
        {"ad", &out.ad},
        {"quiet", &out.quiet},
        {"danger", &out.danger},
        {"hudButton", &out.hudButton},
        {"unaffordable", &out.unaffordable},
        {"gold", &out.gold},
        {"plate", &out.plate},
        {"barTrack", &out.barTrack},
        {"barFill", &out.barFill},
        {"soundOn", &out.soundOn},
        {"soundOff", &out.soundOff},
        {"badge", &out.badge},
        {"label", &out.label},
        {"ink", &out.ink},
        {"dim", &out.dim},
        {"dayActive", &out.dayActive},
        {"dayDisabled", &out.dayDisabled},
        {"daySelected", &out.daySelected},
        {"dayClaimed", &out.dayClaimed},
        {"raceTrack", &out.raceTrack},
        {"raceLane", &out.raceLane},
        {"racer", &out.racer},
        {"you", &out.you},
    };
    // The loop runs through the whole table whatever it meets; the reader is asked once, after it,
    // whether a colour failed.
    for (const auto& [name, color] : colors) UiBuild::ReadColor(f, name, *color);
    if (!f.Ok()) return b.Fail(f.Error());
    return true;
}

}  // namespace Palette
