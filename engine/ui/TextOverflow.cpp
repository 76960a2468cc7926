// engine/ui/TextOverflow.cpp
#include "engine/ui/TextOverflow.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {
// Climbs from the object to its root, then joins the names in reverse, giving for example
// "Canvas/Panel/Label".
std::string PathOf(const GameObject& object) {
    std::vector<const std::string*> names;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) names.push_back(&t->Owner().name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}
}  // namespace

std::vector<TextOverflow> FindTextOverflows(UiSystem& ui) {
    std::vector<Graphic*> drawn;
    ui.CollectDrawOrder(drawn);
    std::vector<TextOverflow> out;
    for (const Graphic* g : drawn) {
        const auto* text = dynamic_cast<const Text*>(g);
        // Written as a negated comparison so that a NaN alpha is skipped too; these tests come
        // before Layout(), which may have to lay the text out.
        if (!text || text->text.empty() || !(text->EffectiveColor().a > 0.002f) || !text->Rect()) continue;
        const TextLayout& layout = text->Layout();
        // A cut text is measured again after shortening and can then fit, so fits alone would miss
        // it.
        if (layout.fits && !layout.cut) continue;
        out.push_back({text, PathOf(text->Owner())});
    }
    return out;
}
