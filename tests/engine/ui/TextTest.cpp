/*
 * Checks text from UTF-8 decoding through line layout to the quads and atlases used for drawing.
 * The layout tests call LayoutText directly and compare lines, baselines and glyph positions with
 * values derived from the font's own metrics, so they hold no fixed glyph widths. SingleLineWidth
 * supplies the measuring stick: rectangles are sized from it and results compared with it. The
 * last test goes through a Text widget and the full UI build instead. Here y points up, so later
 * lines have smaller baselines.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "support/UiFixture.h"

namespace {

using namespace engine::ui;
using engine::Rect;

const Font& Regular() {
    const Font* f = Font::Get(Font::Style::Regular);
    EXPECT_NE(f, nullptr);
    return *f;
}

// Rebuilds a line from its glyph range, so it shows which characters layout assigned to it, spaces
// included. The cast to char limits it to ASCII text.
std::string LineText(const TextLayout& l, int line) {
    std::string s;
    const TextLine& tl = l.lines[static_cast<size_t>(line)];
    for (int i = tl.firstGlyph; i < tl.firstGlyph + tl.glyphCount; ++i)
        s += static_cast<char>(l.glyphs[static_cast<size_t>(i)].codepoint);
    return s;
}

// Lays the text out with horizontal overflow in a huge rectangle, so neither wrapping nor
// truncation can affect the width. It is meant for text without newlines.
float SingleLineWidth(const std::string& text, float size) {
    TextSettings s;
    s.fontSize = size;
    s.rect = {0, 0, 1e5f, 1e5f};
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayout l;
    LayoutText(Regular(), text, s, l);
    return l.width;
}

TEST(TextLayout, WrapsAtSpacesInsideLongWordsAndAtNewlines) {
    const Font& f = Regular();
    const float size = 20;
    const float twoWords = SingleLineWidth("alpha beta", size);
    TextSettings s;
    s.fontSize = size;
    // Two units of slack let "alpha beta" fit without rounding trouble, while leaving far too
    // little room for "gamma".
    s.rect = {0, 0, twoWords + 2, 500};
    TextLayout l;
    LayoutText(f, "alpha beta gamma\ndelta", s, l);
    ASSERT_EQ(l.lines.size(), 3u);
    // The space at the break stays among this line's glyphs though its width is left out, whereas
    // the newline ends up in neither line.
    EXPECT_EQ(LineText(l, 0), "alpha beta ");
    EXPECT_EQ(LineText(l, 1), "gamma");
    EXPECT_EQ(LineText(l, 2), "delta");
    EXPECT_NEAR(l.lines[0].width, twoWords, 0.01f);  // the trailing space does not count
    const float lineHeight = f.LineHeight(size);
    // The first baseline hangs one ascent below the top edge at 500.
    EXPECT_NEAR(l.lines[0].baseline, 500 - f.Ascent(size), 0.01f);
    EXPECT_NEAR(l.lines[1].baseline - l.lines[2].baseline, lineHeight, 0.01f);
    EXPECT_FLOAT_EQ(l.glyphs[static_cast<size_t>(l.lines[1].firstGlyph)].x, 0);  // "gamma" starts the line

    // A word wider than the line is broken inside.
    s.rect.width = SingleLineWidth("abcd", size) + 0.5f;
    // The half unit of slack admits four letters but not a fifth, and with no space to break at,
    // the split has to fall between letters.
    LayoutText(f, "abcdefgh", s, l);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(LineText(l, 0), "abcd");
    EXPECT_EQ(LineText(l, 1), "efgh");
}

TEST(TextLayout, NineAlignments) {
    const Font& f = Regular();
    const float size = 30;
    const Rect r{100, 200, 400, 300};
    const float w = SingleLineWidth("Go!", size);
    // Descent is negative, below the baseline, so subtracting it adds to the height of the block.
    const float ascent = f.Ascent(size), descent = f.Descent(size);
    const float xs[3] = {r.x, r.x + (r.width - w) / 2, r.x + r.width - w};
    const float top = r.y + r.height;
    const float blockHeight = ascent - descent;
    // Top puts the ascent against the upper edge and bottom puts the descent on the lower one. For
    // the middle row, r.y + (height + block) / 2 is the top of the centred block, and the baseline
    // is one ascent below that.
    const float baselines[3] = {top - ascent, r.y + (r.height + blockHeight) / 2 - ascent, r.y - descent};
    // The cast below relies on TextAnchor running left, centre, right within top, middle, bottom.
    // The remainder picks the column and the quotient the row: 5 is column 2, row 1, so middle
    // right.
    for (int a = 0; a < 9; ++a) {
        TextSettings s;
        s.fontSize = size;
        s.rect = r;
        s.alignment = static_cast<TextAnchor>(a);
        TextLayout l;
        LayoutText(f, "Go!", s, l);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NEAR(l.lines[0].x, xs[a % 3], 0.01f) << "alignment " << a;
        EXPECT_NEAR(l.lines[0].baseline, baselines[a / 3], 0.01f) << "alignment " << a;
        EXPECT_NEAR(l.glyphs[0].x, xs[a % 3], 0.01f);
    }
}

TEST(TextLayout, TruncationOverflowAndBestFit) {
    const Font& f = Regular();
    TextSettings s;
    s.fontSize = 20;
    // Room for one and a half lines: the first fits and the second does not, so with the default
    // vertical mode only one line survives and the flag is set.
    s.rect = {0, 0, 1000, f.LineHeight(20) * 1.5f};
    TextLayout l;
    LayoutText(f, "one\ntwo\nthree", s, l);
    EXPECT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.truncated);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    LayoutText(f, "one\ntwo\nthree", s, l);
    EXPECT_EQ(l.lines.size(), 3u);
    EXPECT_FALSE(l.truncated);

    // Best fit: the largest whole size at which the text fits on its line.
    s = TextSettings{};
    // Starting from fresh settings matters, since the vertical overflow chosen above would
    // otherwise carry over.
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 80;
    s.rect = {0, 0, 150, 40};
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    LayoutText(f, "COINS 12345", s, l);
    const int used = static_cast<int>(l.fontSize);
    // Strictly between the limits, so it was the fit that decided the size and not the clamping to
    // minSize or maxSize.
    EXPECT_GT(used, 8);
    EXPECT_LT(used, 80);
    EXPECT_LE(SingleLineWidth("COINS 12345", static_cast<float>(used)), 150.0f);
    // One size up must fail on width or on height. Together with the width check above, this shows
    // that the search did not stop too early.
    const bool nextFits =
        SingleLineWidth("COINS 12345", static_cast<float>(used + 1)) <= 150.0f &&
        f.Ascent(static_cast<float>(used + 1)) - f.Descent(static_cast<float>(used + 1)) <= 40.0f;
    EXPECT_FALSE(nextFits);
}

TEST(TextLayout, Utf8AndUnknownGlyphs) {
    std::vector<uint32_t> cps;
    // One, two and three byte sequences followed by a stray byte. C3 A9 carries the bits 00011 and
    // 101001, which join to 0xE9. FF can never occur in UTF-8 and becomes the replacement
    // character 0xFFFD instead of being dropped.
    DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xFF", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0xFFFD}));
    EXPECT_TRUE(Regular().HasGlyph(0x20AC));
    EXPECT_FALSE(Regular().HasGlyph(0x4E00));  // not in the baked set: drawn as '?'
}

class TextDrawTest : public testsupport::UiTest {};

TEST_F(TextDrawTest, GlyphQuadsSitInTheLabelAndAtlasesAreShared) {
    Text* t = CreateText(Root(), "CoinsText", "12 34", 32, TextAnchor::MiddleCenter);
    t->GetRectTransform()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    Font* font = Font::Get(Font::Style::Regular);
    // Counted before the first build, so that any atlas made for this size shows up in the
    // comparison further down.
    const int atlasesBefore = font->AtlasCount();
    const engine::UiDrawData& d = ui->BuildUiDrawData(1280, 720);
    ASSERT_EQ(d.commands.size(), 1u);
    EXPECT_EQ(d.commands[0].indexCount, 4u * 6u);  // four glyphs, the space draws nothing
    ASSERT_NE(d.commands[0].texture, nullptr);
    EXPECT_EQ(d.commands[0].texture->format, engine::UiTexture::Format::Alpha8);
    const Rect box = t->GetRectTransform()->ScreenRect();
    for (const engine::UiVertex& v : d.vertices) {
        EXPECT_TRUE(box.Contains(v.pos)) << v.pos.x << "," << v.pos.y;
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
    }
    EXPECT_EQ(ReadText("CoinsText"), "12 34");

    // Same size bucket: no new atlas. An outline draws each glyph four more times.
    t->SetText("99");
    t->SetOutline(true);
    const engine::UiDrawData& d2 = ui->BuildUiDrawData(1280, 720);
    // Two glyphs of six indices, each drawn once for itself and four times for the outline: 2 * 6
    // * 5 = 60.
    EXPECT_EQ(d2.commands[0].indexCount, 2u * 6u * 5u);
    // Both builds together may add one atlas at most, as the new text and its outline share the
    // first label's size.
    EXPECT_LE(font->AtlasCount(), atlasesBefore + 1);
    const int atlases = font->AtlasCount();
    ui->BuildUiDrawData(1280, 720);
    // Rebuilding an unchanged label must find its glyphs already in place; an atlas added here
    // would mean growth on every frame.
    EXPECT_EQ(font->AtlasCount(), atlases);
}

}  // namespace
