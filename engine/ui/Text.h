// engine/ui/Text.h
// A run of text laid into its rect: content, colour, size, weight, alignment and wrapping.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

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

    // The colour's alpha.
    float Opacity() const { return color.a; }
    void SetOpacity(float opacity) { color.a = opacity; }
};
