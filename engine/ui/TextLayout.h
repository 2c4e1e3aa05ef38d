#pragma once
// Lays a text out in a rectangle: line breaks (at spaces, inside over-long words, and at '\n'),
// alignment in nine ways, vertical truncation or overflow, and best fit (the largest size between a
// minimum and a maximum that fits). Pure measurement: no graphics needed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine::ui {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    float fontSize = 14;
    Rect rect;  // where the text goes (any origin)
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
};

struct PlacedGlyph {
    uint32_t codepoint = 0;
    float x = 0;  // pen position on the baseline
    float baseline = 0;
    float advance = 0;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float x = 0;      // left end of the line
    float width = 0;  // without trailing spaces
    float baseline = 0;
};

struct TextLayout {
    float fontSize = 0;  // the size used (differs from the settings with best fit)
    std::vector<TextLine> lines;
    std::vector<PlacedGlyph> glyphs;  // spaces included, line breaks not
    float width = 0;                  // widest line
    float height = 0;                 // from the first line's top to the last line's bottom
    bool truncated = false;           // lines were dropped because they did not fit
};

// Decodes UTF-8; invalid bytes become U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

void LayoutText(const Font& font, std::string_view text, const TextSettings& settings, TextLayout& out);

}  // namespace engine::ui
