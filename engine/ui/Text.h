#pragma once
// A label. The layout is kept until the text, its settings or its rectangle change.
#include <string>
#include <string_view>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Text final : public Graphic {
public:
    Text() { raycastTarget_ = false; }  // labels on buttons let the button take the pointer

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view t);
    // Room for texts up to `chars` bytes (and their layout), for a label whose text grows while it
    // is on screen: setting and laying out such a text then allocates nothing.
    void ReserveText(size_t chars);
    Font::Style FontStyle() const { return style_; }
    void SetFontStyle(Font::Style s) { Change(style_, s); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int s) { Change(fontSize_, s < 1 ? 1 : s); }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { Change(alignment_, a); }
    HorizontalWrapMode HorizontalOverflow() const { return hOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { Change(hOverflow_, m); }
    VerticalWrapMode VerticalOverflow() const { return vOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m) { Change(vOverflow_, m); }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { Change(lineSpacing_, s); }
    bool ResizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool v) { Change(bestFit_, v); }
    int ResizeTextMinSize() const { return minSize_; }
    int ResizeTextMaxSize() const { return maxSize_; }
    void SetResizeTextMinSize(int s) { Change(minSize_, s); }
    void SetResizeTextMaxSize(int s) { Change(maxSize_, s); }

    // An outline drawn behind the glyphs, `distance` canvas units to each diagonal side.
    bool HasOutline() const { return outline_; }
    void SetOutline(bool on, Color color = Color::Black(), Vec2 distance = {1.5f, 1.5f}) {
        if (outline_ == on && outlineColor_ == color && outlineDistance_ == distance) return;
        outline_ = on;
        outlineColor_ = color;
        outlineDistance_ = distance;
        SetVerticesDirty();
    }
    Color OutlineColor() const { return outlineColor_; }

    // The layout in the current rectangle (laid out now if anything changed).
    const TextLayout& Layout();
    // Size the text needs on one line without wrapping (or with the current width when wrapping).
    float PreferredWidth();
    float PreferredHeight();

    void PopulateMesh(UiMeshBuilder& mb, const Rect& rect) override;

private:
    template <typename T>
    void Change(T& field, T v) {
        if (field != v) {
            field = v;
            dirty_ = true;
            SetVerticesDirty();
        }
    }
    const TextLayout& LayoutIn(const Rect& rect);
    Font* GetFont() const { return Font::Get(style_); }

    std::string text_;
    Font::Style style_ = Font::Style::Regular;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;
    bool outline_ = false;
    Color outlineColor_ = Color::Black();
    Vec2 outlineDistance_{1.5f, 1.5f};

    TextLayout layout_;
    Rect layoutRect_;
    bool dirty_ = true;
};

}  // namespace engine::ui
