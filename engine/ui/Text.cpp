// engine/ui/Text.cpp
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

// Serves the cached layout while the key matches the text, box and settings, so anything new that
// affects layout must join both key and request. The returned reference is overwritten by the next
// relayout.
const TextLayout& Text::Layout() const {
    const RectTransform* rect = Rect();
    // Size() settles the rect first. Infinity equals itself, so a text without a rect still hits
    // the cache.
    const Vec2 box = rect ? rect->Size() : Vec2{INFINITY, INFINITY};
    LayoutKey& k = _layoutKey;
    if (k.text == text && k.boxWidth == box.x && k.boxHeight == box.y && k.fontSize == fontSize && k.minFontSize == minFontSize &&
        k.bestFit == bestFit && k.wordWrap == wordWrap && k.bold == bold)
        return _layout;
    k.text.assign(text);
    k.boxWidth = box.x;
    k.boxHeight = box.y;
    k.fontSize = fontSize;
    k.minFontSize = minFontSize;
    k.bestFit = bestFit;
    k.wordWrap = wordWrap;
    k.bold = bold;
    TextLayoutRequest request;
    request.boxWidth = box.x;
    request.boxHeight = box.y;
    request.fontSize = fontSize;
    request.bestFit = bestFit;
    request.minFontSize = minFontSize;
    request.wrap = wordWrap && rect;
    request.bold = bold;
    LayOutText(text, request, _layout);
    return _layout;
}
