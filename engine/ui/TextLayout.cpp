/*
 * Turns UTF-8 text into positioned glyphs and lines inside a rectangle. LayoutText decodes the
 * text into a buffer kept per thread, then runs LayoutAt once at the set size, or several times
 * when best fit searches for a size. Each pass overwrites the whole result: it first breaks the
 * glyphs into raw lines measured from x = 0, then decides how many lines stay, and last moves the
 * glyphs of those lines to their aligned places. Y grows upwards, so later lines get smaller
 * baselines.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine::ui {

// The lead byte gives the length and the top bits, and each continuation byte adds six more. E2 82
// AC starts with 2, becomes 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07u;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (len > 1) {
            // Checked before the loop reads ahead, so a sequence cut off at the end of the text is
            // never read past its last byte.
            bool ok = i + len <= s.size();
            for (size_t k = 1; ok && k < len; ++k) {
                auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80)
                    ok = false;
                else
                    cp = (cp << 6) | (cc & 0x3Fu);
            }
            // Only the lead byte is given up, and decoding resumes at the very next one: C3 41
            // yields U+FFFD and then 'A'.
            if (!ok) {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
        }
        out.push_back(cp);
        i += len;
    }
}

namespace {

// One pass at one size. Returns true when everything fits (for best fit).
bool LayoutAt(const Font& font, const std::vector<uint32_t>& cps, const TextSettings& s, float size,
              TextLayout& out) {
    out.fontSize = size;
    out.lines.clear();
    out.glyphs.clear();
    // Room for a short label from its first layout on, so that a number that gains a digit (a clock,
    // a score) is laid out again in the same blocks.
    if (out.glyphs.capacity() < std::max<size_t>(cps.size(), 32))
        out.glyphs.reserve(std::max<size_t>(cps.size(), 32) * 2);
    if (out.lines.capacity() < 4) out.lines.reserve(4);
    out.width = out.height = 0;
    out.truncated = false;

    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float maxWidth = s.rect.width;
    bool widthFits = true;

    // Break into lines of glyphs with pen positions relative to the line start.
    struct RawLine {
        int first, count;
        float width;
    };
    static thread_local std::vector<RawLine> raw;  // reused: relaying a label allocates nothing
    raw.clear();
    if (raw.capacity() < 64) raw.reserve(64);
    int lineStart = 0;
    float pen = 0;
    int lastSpace = -1;  // glyph index of the last space on this line
    uint32_t prev = 0;
    auto trailingWidth = [&](int first, int count) {
        // Width without trailing spaces.
        int end = first + count;
        while (end > first && out.glyphs[static_cast<size_t>(end - 1)].codepoint == ' ') --end;
        if (end == first) return 0.0f;
        const PlacedGlyph& g = out.glyphs[static_cast<size_t>(end - 1)];
        return g.x + g.advance;
    };
    // `end` is one past the last glyph. The caller moves lineStart afterwards, since the two kinds
    // of wrap and '\n' continue from different places.
    auto endLine = [&](int end) {
        int count = end - lineStart;
        raw.push_back({lineStart, count, trailingWidth(lineStart, count)});
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t cp = cps[i];
        if (cp == '\r') continue;
        if (cp == '\n') {
            endLine(static_cast<int>(out.glyphs.size()));
            lineStart = static_cast<int>(out.glyphs.size());
            pen = 0;
            lastSpace = -1;
            prev = 0;
            continue;
        }
        // As a space, a tab is one space wide and is also a place where the line may break.
        if (cp == '\t') cp = ' ';
        if (cp != ' ' && !font.HasGlyph(cp)) cp = '?';  // drawn and measured as '?'
        float kern = prev ? font.Kerning(prev, cp, size) : 0;
        float adv = font.Advance(cp, size);
        float x = pen + kern;
        const int index = static_cast<int>(out.glyphs.size());
        // Spaces never cause a break; they hang over the edge and are left out of the line's
        // width. The small tolerance absorbs float rounding, and index > lineStart keeps at least
        // one glyph on a line, however narrow the rectangle is.
        if (wrap && cp != ' ' && x + adv > maxWidth + 1e-3f && index > lineStart) {
            if (lastSpace >= lineStart) {
                // Break after the last space; the word moves down.
                endLine(lastSpace + 1);
                int moveFrom = lastSpace + 1;
                lineStart = moveFrom;
                // The part of the word already placed is moved back to start at 0. With width 50
                // and glyphs 10 wide, "ab cdef" overflows at 'e' (x = 50): 'c' and 'd' go from 30
                // and 40 to 0 and 10, and 'e' lands at 20.
                float shift = moveFrom < index ? out.glyphs[static_cast<size_t>(moveFrom)].x : x;
                for (int k = moveFrom; k < index; ++k) out.glyphs[static_cast<size_t>(k)].x -= shift;
                x -= shift;
                pen -= shift;
            } else {
                // A word longer than the line: break inside it.
                endLine(index);
                lineStart = index;
                x = 0;
                pen = 0;
                kern = 0;
            }
            lastSpace = -1;
        }
        out.glyphs.push_back(PlacedGlyph{cp, x, 0, adv});
        if (cp == ' ') lastSpace = index;
        pen = x + adv;
        prev = cp;
    }
    // Closes the last line even for empty text or after a final '\n', so raw holds at least one
    // line; raw.size() - 1 below depends on that.
    endLine(static_cast<int>(out.glyphs.size()));

    const float ascent = font.Ascent(size);
    const float descent = font.Descent(size);
    const float lineHeight = font.LineHeight(size) * s.lineSpacing;
    const float glyphHeight = ascent - descent;

    // Vertical room.
    size_t keep = raw.size();
    // The last line needs only its glyph height, not a full line step. With a step of 20, glyphs
    // 18 high and room for 40, two lines need 38 and stay, while a third would need 58. A
    // rectangle lower than one glyph keeps no line.
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        keep = 0;
        while (keep < raw.size() &&
               static_cast<float>(keep) * lineHeight + glyphHeight <= s.rect.height + 1e-3f)
            ++keep;
        if (keep < raw.size()) out.truncated = true;
    }
    const float blockHeight = keep == 0 ? 0 : static_cast<float>(keep - 1) * lineHeight + glyphHeight;
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    const float rectTop = s.rect.y + s.rect.height;
    float top = rectTop;
    // Leaves equal room above and below: a block of 40 in a height of 100 from y = 0 gets its top
    // at 70 and its bottom at 30.
    if (row == 1) top = s.rect.y + 0.5f * (s.rect.height + blockHeight);
    if (row == 2) top = s.rect.y + blockHeight;

    for (size_t li = 0; li < keep; ++li) {
        const RawLine& r = raw[li];
        TextLine line;
        line.firstGlyph = r.first;
        line.glyphCount = r.count;
        line.width = r.width;
        line.baseline = top - ascent - static_cast<float>(li) * lineHeight;
        line.x = s.rect.x;
        if (column == 1) line.x = s.rect.x + 0.5f * (s.rect.width - r.width);
        if (column == 2) line.x = s.rect.x + s.rect.width - r.width;
        for (int k = r.first; k < r.first + r.count; ++k) {
            PlacedGlyph& g = out.glyphs[static_cast<size_t>(k)];
            g.x += line.x;
            g.baseline = line.baseline;
        }
        out.width = std::max(out.width, r.width);
        if (r.width > maxWidth + 1e-3f) widthFits = false;
        out.lines.push_back(line);
    }
    // Glyphs of dropped lines are removed.
    if (keep < raw.size()) out.glyphs.resize(static_cast<size_t>(raw[keep].first));
    out.height = blockHeight;
    // Counts all the lines, not just the kept ones, so a size at which truncation drops lines does
    // not pass as a fit.
    const bool heightFits =
        static_cast<float>(raw.size() - 1) * lineHeight + glyphHeight <= s.rect.height + 1e-3f;
    return heightFits && widthFits;
}

}  // namespace

void LayoutText(const Font& font, std::string_view text, const TextSettings& s, TextLayout& out) {
    static thread_local std::vector<uint32_t> cps;
    if (cps.capacity() < 1024) cps.reserve(1024);
    DecodeUtf8(text, cps);
    if (!s.bestFit) {
        LayoutAt(font, cps, s, s.fontSize, out);
        return;
    }
    // The largest whole size that fits; the minimum when none does.
    int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
    // Trying the maximum first makes a text that has room enough cost a single pass.
    if (LayoutAt(font, cps, s, static_cast<float>(hi), out)) return;
    int best = lo;
    // A binary search, which takes it that whatever fits at one size also fits at smaller ones.
    // From 10 to 40 with 23 the largest fit, it tries 25, 17, 21, 23 and 24.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (LayoutAt(font, cps, s, static_cast<float>(mid), out)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The last size tried may have been one that failed (24 in that example), so the result is
    // laid out again at the chosen size.
    LayoutAt(font, cps, s, static_cast<float>(best), out);
}

}  // namespace engine::ui
