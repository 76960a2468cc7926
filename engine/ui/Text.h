// engine/ui/Text.h
// A run of text laid into its rect: content, colour, size, weight, alignment and wrapping.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

// Where the text sits in its rect.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Text the front end shapes and draws; headless it is only state. Not a raycast target unless asked,
// so labels never block the buttons under them. Lives as long as its object.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 36;  // canvas units
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    bool wordWrap = true;  // wrap at the rect's width; otherwise overflow sideways
    // Best fit: shrink to the rect down to minFontSize, then cut the end with an ellipsis.
    bool bestFit = false;
    int minFontSize = 1;

    // What is drawn: the text resolved for its rect now (laid out again only when the text, the
    // rect's size or a setting above changed). Front ends draw exactly this; headless it is
    // worked out only when asked. Without a rect the box is unbounded.
    const TextLayout& Layout() const;

    // The colour's alpha.
    float Opacity() const { return color.a; }
    void SetOpacity(float opacity) { color.a = opacity; }

private:
    // What the cached layout was made from.
    struct LayoutKey {
        std::string text;
        float boxWidth = -1, boxHeight = -1;
        int fontSize = 0, minFontSize = 0;
        bool bestFit = false, wordWrap = false, bold = false;
    };
    mutable LayoutKey _layoutKey;
    mutable TextLayout _layout;
};
