// tests/engine/ui/TextLayoutTests.cpp
// Text measured headless and fitted to its rect: best fit shrinks, then cuts; lines wrap at spaces.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextOverflow.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

TextLayout Lay(std::string_view text, TextLayoutRequest r) {
    TextLayout out;
    LayOutText(text, r, out);
    return out;
}

// The length is checked first because the subtraction is unsigned: for a shorter string it would
// wrap round, and compare would throw on a start beyond the end.
bool EndsWithEllipsis(const std::string& s) {
    return s.size() >= kEllipsis.size() && s.compare(s.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0;
}

// Widths and line heights are per unit of font size, so a caller multiplies them by the size: a
// line of bold text at 40 is about 1.164 * 40 = 46.6 high.
TEST(FontMetrics, MeasuresFromTheRealFacesAndTreatsUnknownCharactersAsWidest) {
    const FontFace& bold = FontFace::Bold();
    EXPECT_GT(bold.Width("W"), bold.Width("i"));
    EXPECT_GT(bold.Width("Income"), FontFace::Regular().Width("Income")) << "bold is wider";
    EXPECT_GE(bold.Width("\xE4\xB8\xAD"), bold.Width("W")) << "a code point outside the table";
    EXPECT_GT(bold.Width(kEllipsis), 0.f);
    EXPECT_NEAR(bold.LineHeight(), 2384.f / 2048.f, 1e-4f);
}

TEST(TextLayout, BestFitShrinksToTheLargestWholeSizeThatFitsThenCutsAtTheMinimum) {
    struct Case {
        const char* text;
        float boxWidth, boxHeight;
        int fontSize, minFontSize;
        bool wrap;
        bool cut;
    };
    const Case cases[] = {
        {"123.4", 560, 110, 76, 38, false, false},                          // fits as it is
        {"123456800.0", 560, 110, 76, 38, false, false},                    // shrinks on one line
        {"1800000$", 220, 90, 40, 20, false, false},                        // shrinks inside the button
        {"x2 Income (ad)", 300, 110, 52, 26, true, false},                  // wraps and shrinks until the block fits
        {"1e30 and a great deal more text", 120, 40, 30, 15, false, true},  // cut at the minimum
        {"one two three four five six seven eight nine ten", 200, 40, 30, 15, true, true},
    };
    for (const Case& c : cases) {
        // Best fit is on in these cases, so the font size is the upper limit and the minimum size
        // the lower one.
        TextLayoutRequest r{c.boxWidth, c.boxHeight, c.fontSize, true, c.minFontSize, c.wrap, true};
        const TextLayout fitted = Lay(c.text, r);
        SCOPED_TRACE(c.text);
        // A cut text also reports that it fits, since what is left of it does. Callers who need
        // the whole text must look at the cut flag too.
        EXPECT_TRUE(fitted.fits);
        EXPECT_EQ(fitted.cut, c.cut);
        EXPECT_LE(fitted.width, c.boxWidth + 0.01f);
        EXPECT_LE(fitted.height, c.boxHeight + 0.01f);
        EXPECT_GE(fitted.fontSize, static_cast<float>(c.minFontSize));
        EXPECT_LE(fitted.fontSize, static_cast<float>(c.fontSize));
        if (c.cut) {
            EXPECT_EQ(fitted.fontSize, static_cast<float>(c.minFontSize));
            EXPECT_TRUE(EndsWithEllipsis(fitted.lines.back())) << fitted.lines.back();
        } else {
            // A wrapped line drops the space it broke at, so joining the lines with single spaces
            // must give the original text back.
            std::string joined;
            for (const std::string& line : fitted.lines) joined += (joined.empty() ? "" : " ") + line;
            EXPECT_EQ(joined, c.text) << "every word is drawn";
        }
        // The result is shown to be the largest by laying the text out again one whole size up
        // with best fit off. Texts that kept their full size have no larger size to try, and cut
        // ones did not fit even at the minimum.
        if (!c.cut && fitted.fontSize < static_cast<float>(c.fontSize)) {
            r.fontSize = static_cast<int>(fitted.fontSize) + 1;
            r.bestFit = false;
            EXPECT_FALSE(Lay(c.text, r).fits) << "one size larger would not fit";
        }
    }
}

TEST(TextLayout, WithoutBestFitATextKeepsItsSizeAndSpills) {
    // With best fit off the minimum of 20 plays no part. The text is neither shrunk nor cut, and
    // the measured width exceeds the box.
    const TextLayout spilled = Lay("8.396662E+08$", {220, 90, 40, false, 20, false, true});
    EXPECT_FALSE(spilled.fits);
    EXPECT_FALSE(spilled.cut);
    EXPECT_EQ(spilled.fontSize, 40.f);
    ASSERT_EQ(spilled.lines.size(), 1u);
    EXPECT_EQ(spilled.lines[0], "8.396662E+08$");
    EXPECT_GT(spilled.width, 220.f);
}

TEST(TextLayout, BoxesTooSmallForAnythingReportThatItDoesNotFit) {
    struct Case {
        const char* text;
        float boxWidth, boxHeight;
        bool fits, cut;
    };
    // The two flags are independent: a box too narrow leads to a cut, while one too low for a line
    // cannot be helped by removing characters, so that text is neither cut nor fitting. The last
    // row lacks the final byte of a three-byte UTF-8 character.
    const Case cases[] = {
        {"", 0, 0, true, false},              // nothing to draw
        {"      ", 1, 1, false, true},        // only spaces, no room even for the ellipsis
        {"Claim", 400, 5, false, false},      // wide enough, too low: nothing to cut
        {"Claim", 0, 100, false, true},       // a rect squashed to nothing
        {"\xE2\x80", 400, 100, true, false},  // a broken character still measures
    };
    for (const Case& c : cases) {
        const TextLayout fitted = Lay(c.text, {c.boxWidth, c.boxHeight, 40, true, 20, true, true});
        EXPECT_EQ(fitted.fits, c.fits) << "'" << c.text << "' in " << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(fitted.cut, c.cut) << "'" << c.text << "' in " << c.boxWidth << "x" << c.boxHeight;
    }
}

TEST(TextLayout, LinesBreakAtSpacesAndAtLineFeedsAndAWordLongerThanALineKeepsItsOwn) {
    // The carriage return and line feed count as one break and neither may stay in the line, hence
    // the exact comparison of the first line. The second sentence has to wrap at least once.
    const TextLayout wrapped = Lay("Day seven!\r\nYour next speed boost runs extra long.", {820, 320, 56, false, 28, true, true});
    ASSERT_GE(wrapped.lines.size(), 3u);
    EXPECT_EQ(wrapped.lines[0], "Day seven!");
    for (const std::string& line : wrapped.lines) EXPECT_LE(FontFace::Bold().Width(line) * 56.f, 820.01f) << line;

    // The long word is not split. It gets a line between its neighbours and is wider than the 100
    // box, so the layout as a whole does not fit.
    const TextLayout longWord = Lay("a Supercalifragilistic b", {100, 500, 30, false, 15, true, true});
    ASSERT_EQ(longWord.lines.size(), 3u);
    EXPECT_EQ(longWord.lines[1], "Supercalifragilistic");
    EXPECT_FALSE(longWord.fits);
}

// TEST_F takes its suite name from the fixture type, so a derived type gives these tests their own
// suite.
struct TextInRect : uitest::UiScene {};

TEST_F(TextInRect, LayoutFollowsTheRectAndTheTextAndTheOverflowWalkFindsWhatDoesNotFit) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("Price", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 90}});
    Text* label = rect->Owner().AddComponent<Text>();
    label->text = "1800000$";
    label->fontSize = 40;
    label->bold = true;
    label->wordWrap = false;
    EXPECT_EQ(label->Layout().fontSize, 40.f);
    EXPECT_TRUE(FindTextOverflows(UiSystem::Current()).empty());

    // No frame step runs in this test. Layout() itself has to notice that the rect or the label's
    // fields have changed since the last call.
    rect->SetSizeDelta({150, 90});
    EXPECT_FALSE(label->Layout().fits) << "laid out again for the narrower rect";
    const auto spills = FindTextOverflows(UiSystem::Current());
    // This stops the test before an empty result is indexed. The path below joins the object names
    // from the canvas down.
    ASSERT_EQ(spills.size(), 1u);
    EXPECT_EQ(spills[0].path, "Canvas/Price");

    label->bestFit = true;
    label->minFontSize = 20;
    EXPECT_TRUE(label->Layout().fits);
    EXPECT_LT(label->Layout().fontSize, 40.f);
    EXPECT_TRUE(FindTextOverflows(UiSystem::Current()).empty());

    label->text = "1800000000000$";
    EXPECT_TRUE(label->Layout().cut) << "too long even at the minimum";
    EXPECT_EQ(FindTextOverflows(UiSystem::Current()).size(), 1u) << "a cut text is not shown whole";

    label->SetOpacity(0);
    EXPECT_TRUE(FindTextOverflows(UiSystem::Current()).empty()) << "an invisible text is not on screen";
    // The text is made visible again so that the inactive object alone accounts for the empty
    // result that follows.
    label->SetOpacity(1);
    rect->Owner().SetActive(false);
    EXPECT_TRUE(FindTextOverflows(UiSystem::Current()).empty());
}

}  // namespace
