// engine/ui/TextOverflow.h
// Finds the texts on screen that are not shown whole inside their rects.
#pragma once

#include <string>
#include <vector>

class Text;
class UiSystem;

// One text the player cannot read whole: it spills out of its rect, or it was cut with an ellipsis.
struct TextOverflow {
    const Text* text = nullptr;
    std::string path;  // object names from the top canvas down, joined by "/"
};

// Walks every drawn text (enabled, on active objects in enabled canvases, not faded out, not empty)
// and lists the ones whose resolved layout does not fit or was cut, in draw order.
std::vector<TextOverflow> FindTextOverflows(UiSystem& ui);
