// engine/ui/TextLayout.h
// A text resolved for its box: the size it is drawn at and its lines as drawn, measured headless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What every front end draws for a Text, so that all of them draw exactly what was measured: the
// lines at fontSize in the text's face, each aligned in the box by the text's alignment.
struct TextLayout {
    float fontSize = 0;              // canvas units; at most the text's own size
    std::vector<std::string> lines;  // after line breaks and any ellipsis; none for an empty text
    float width = 0;                 // the widest line, canvas units
    float height = 0;                // lines x line height, canvas units
    bool cut = false;                // the end was replaced by an ellipsis to make it fit
    bool fits = true;                // the block lies inside the box
};

struct TextLayoutRequest {
    float boxWidth = 0;
    float boxHeight = 0;
    int fontSize = 36;
    // With bestFit, the size shrinks (whole units) until the text fits, down to minFontSize; what
    // still does not fit there is cut with an ellipsis. Without it the text keeps its size and may spill.
    bool bestFit = false;
    int minFontSize = 1;
    bool wrap = true;  // break lines at spaces to stay within the box's width
    bool bold = false;
};

// Lays `text` out into `out`, reusing its storage. Explicit "\n" (or "\r\n") always breaks a line.
void LayOutText(std::string_view text, const TextLayoutRequest& request, TextLayout& out);

// The ellipsis that ends a cut text.
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
