// engine/ui/TextLayout.cpp
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontMetrics.h"

namespace {

// Sizes and widths are compared with this much slack, so a text measured to fit exactly fits.
constexpr float kSlack = 0.01f;

// Puts line `index` of `out` to `text` (reusing its string).
void SetLine(TextLayout& out, std::size_t index, std::string_view text) {
    if (out.lines.size() <= index) out.lines.emplace_back();
    out.lines[index].assign(text);
}

// Breaks `text` into lines at "\n" and, when `maxWidthEms` is finite, greedily at spaces so that no
// line is wider than that (a word wider than a whole line keeps a line of its own). Returns the count.
std::size_t BreakLines(std::string_view text, const FontFace& face, float maxWidthEms, TextLayout& out) {
    std::size_t count = 0;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        std::string_view paragraph = text.substr(begin, end - begin);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);  // a "\r\n" break
        if (!std::isfinite(maxWidthEms) || face.Width(paragraph) <= maxWidthEms) {
            SetLine(out, count++, paragraph);
        } else {
            std::size_t lineBegin = 0, lineEnd = std::string_view::npos;  // npos: no word on the line yet
            for (std::size_t wordBegin = 0;;) {
                const std::size_t wordEnd = std::min(paragraph.find(' ', wordBegin), paragraph.size());
                if (lineEnd == std::string_view::npos || face.Width(paragraph.substr(lineBegin, wordEnd - lineBegin)) <= maxWidthEms) {
                    lineEnd = wordEnd;
                } else {
                    SetLine(out, count++, paragraph.substr(lineBegin, lineEnd - lineBegin));
                    lineBegin = wordBegin;
                    lineEnd = wordEnd;
                }
                if (wordEnd >= paragraph.size()) break;
                wordBegin = wordEnd + 1;
            }
            SetLine(out, count++, paragraph.substr(lineBegin, lineEnd - lineBegin));
        }
        if (end >= text.size()) break;
        begin = end + 1;
    }
    return count;
}

// Shortens `line` until it and the ellipsis are no wider than `maxWidthEms`, dropping trailing spaces.
void CutLine(std::string& line, const FontFace& face, float maxWidthEms) {
    while (!line.empty()) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        line += kEllipsis;
        if (face.Width(line) <= maxWidthEms) return;
        line.resize(line.size() - kEllipsis.size());
        if (line.empty()) break;
        std::size_t cut = line.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
    }
    line.assign(kEllipsis);
}

void Measure(const FontFace& face, std::size_t count, TextLayout& out) {
    out.lines.resize(count);
    float widest = 0;
    for (const std::string& line : out.lines) widest = std::max(widest, face.Width(line));
    out.width = widest * out.fontSize;
    out.height = static_cast<float>(count) * face.LineHeight() * out.fontSize;
}

bool Inside(const TextLayout& layout, const TextLayoutRequest& r) {
    return layout.width <= r.boxWidth + kSlack && layout.height <= r.boxHeight + kSlack;
}

}  // namespace

void LayOutText(std::string_view text, const TextLayoutRequest& r, TextLayout& out) {
    const FontFace& face = FontFace::For(r.bold);
    out.cut = false;
    if (text.empty()) {
        out.fontSize = static_cast<float>(r.fontSize);
        out.lines.clear();
        out.width = out.height = 0;
        out.fits = true;
        return;
    }
    const auto layAt = [&](int size) {
        out.fontSize = static_cast<float>(size);
        const float maxWidthEms = r.wrap && size > 0 ? (r.boxWidth + kSlack) / out.fontSize : INFINITY;
        Measure(face, BreakLines(text, face, maxWidthEms, out), out);
    };
    layAt(r.fontSize);
    out.fits = Inside(out, r);
    if (out.fits || !r.bestFit) return;

    const int smallest = std::clamp(r.minFontSize, 1, std::max(1, r.fontSize));
    // Without wrapping the block scales with the size, so the largest size that fits is known at once;
    // with wrapping the lines change with the size, so sizes are tried downwards.
    int size = r.fontSize - 1;
    if (!r.wrap && out.width > 0 && out.height > 0) {
        const float scale = std::min(r.boxWidth / out.width, r.boxHeight / out.height);
        size = std::min(size, static_cast<int>(std::floor(static_cast<float>(r.fontSize) * scale + kSlack)));
    }
    for (size = std::max(size, smallest); size >= smallest; --size) {
        layAt(size);
        if (Inside(out, r)) {
            out.fits = true;
            return;
        }
    }

    // Still too big at the smallest size: keep the lines that fit the height and end the last kept one,
    // and any line too wide, with an ellipsis.
    layAt(smallest);
    const float lineHeight = face.LineHeight() * out.fontSize;
    const auto keep = static_cast<std::size_t>(std::max(1.f, std::floor((r.boxHeight + kSlack) / lineHeight)));
    const float maxWidthEms = (r.boxWidth + kSlack) / out.fontSize;
    const bool dropped = out.lines.size() > keep;
    if (dropped) out.lines.resize(keep);
    out.cut = dropped;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        std::string& line = out.lines[i];
        const bool last = i + 1 == out.lines.size();
        // After dropped lines the last kept one ends in the ellipsis even when it fits.
        if (face.Width(line) > maxWidthEms || (last && dropped)) {
            CutLine(line, face, maxWidthEms);
            out.cut = true;
        }
    }
    Measure(face, out.lines.size(), out);
    out.fits = Inside(out, r);
}
