/*
 * Lays out a string in a rectangle and turns the placed glyphs into textured quads. LayoutIn
 * caches its result, and both Layout and PopulateMesh go through it, so measuring and drawing with
 * the same rectangle share one layout. The preferred sizes are measured in separate layouts and
 * leave the cache alone.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Text::SetText(std::string_view t) {
    // Setting the same text again costs neither a new layout nor a new mesh.
    if (text_ == t) return;
    text_.assign(t);
    dirty_ = true;
    SetVerticesDirty();
}

void Text::ReserveText(size_t chars) {
    text_.reserve(chars);
    layout_.glyphs.reserve(chars);
    // Assumes about eight characters to a line: 80 characters reserve 11 lines.
    layout_.lines.reserve(chars / 8 + 1);
}

// The returned reference is to the cached member, so a later call with another rectangle
// overwrites what the caller sees.
const TextLayout& Text::LayoutIn(const Rect& rect) {
    if (!dirty_ && rect == layoutRect_) return layout_;
    Font* font = GetFont();
    layoutRect_ = rect;
    dirty_ = false;
    if (!font) {
        layout_ = TextLayout{};
        return layout_;
    }
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize_);
    s.rect = rect;
    s.alignment = alignment_;
    s.horizontalOverflow = hOverflow_;
    s.verticalOverflow = vOverflow_;
    s.lineSpacing = lineSpacing_;
    s.bestFit = bestFit_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    LayoutText(*font, text_, s, layout_);
    return layout_;
}

const TextLayout& Text::Layout() {
    RectTransform* rt = GetRectTransform();
    return LayoutIn(rt ? rt->GetRect() : Rect{});
}

float Text::PreferredWidth() {
    Font* font = GetFont();
    if (!font) return 0;
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize_);
    // A practically unlimited rectangle with overflow both ways, so the box doesn't limit the
    // measured width.
    s.rect = {0, 0, 1e6f, 1e6f};
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = lineSpacing_;
    TextLayout l;
    LayoutText(*font, text_, s, l);
    return l.width;
}

float Text::PreferredHeight() {
    Font* font = GetFont();
    if (!font) return 0;
    RectTransform* rt = GetRectTransform();
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize_);
    // Uses the current width, since wrapping decides how many lines there are; the width must
    // therefore be settled before the height is asked for.
    s.rect = {0, 0, rt ? rt->GetRect().width : 1e6f, 1e6f};
    s.horizontalOverflow = hOverflow_;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = lineSpacing_;
    TextLayout l;
    LayoutText(*font, text_, s, l);
    return l.height;
}

void Text::PopulateMesh(UiMeshBuilder& mb, const Rect& rect) {
    const TextLayout& l = LayoutIn(rect);
    // A clear label draws nothing (its layout is still kept for the size it asks for).
    if ((color_ * tint_).a <= 0 && (!outline_ || outlineColor_.a <= 0)) return;
    if (l.glyphs.empty()) return;
    Font* font = GetFont();
    if (!font) return;
    const float ppu = mb.PixelsPerUnit();
    // Picks the atlas by size in real pixels: 20 units at 2 pixels per unit ask for 40. The size
    // comes from the layout, which may differ from fontSize_ under best fit.
    const Font::Atlas* atlas = font->AtlasFor(l.fontSize * ppu);
    if (!atlas) return;
    mb.SetTexture(&atlas->texture);
    const float k = l.fontSize / atlas->pixelSize;  // atlas pixels to canvas units
    const Font::Glyph* fallback = atlas->Find('?');
    auto pass = [&](Vec2 offset, Color c) {
        for (const PlacedGlyph& pg : l.glyphs) {
            if (pg.codepoint == ' ') continue;
            const Font::Glyph* g = atlas->Find(pg.codepoint);
            // A character the atlas lacks is drawn as '?', or skipped if that is missing too.
            if (!g) g = fallback;
            if (!g) continue;
            Vec2 o{pg.x + offset.x, pg.baseline + offset.y};
            mb.Quad({o.x + g->x0 * k, o.y + g->y0 * k}, {o.x + g->x1 * k, o.y + g->y1 * k}, {g->u0, g->v0},
                    {g->u1, g->v1}, c);
        }
    };
    const Color main = color_ * tint_;
    if (outline_) {
        Color oc = outlineColor_;
        // Scaled by the text's own alpha, so the outline fades together with the label.
        oc.a *= main.a;
        const Vec2 d = outlineDistance_;
        // Four copies shifted diagonally form the outline. They go in before the main pass so that
        // the text is drawn over them.
        for (Vec2 off : {Vec2{d.x, d.y}, Vec2{-d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, -d.y}}) pass(off, oc);
    }
    pass({0, 0}, main);
}

}  // namespace engine::ui
