#pragma once
// TrueType fonts for the UI (stb_truetype). Metrics come straight from the font, so text layout works
// without any graphics; glyph bitmaps are baked into one atlas per font and size bucket the first time
// a text of that size is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/UiDrawData.h"

namespace engine::ui {

class Font {
public:
    enum class Style { Regular, Bold };

    // The game's two faces (DejaVu Sans and DejaVu Sans Bold). A missing file is reported once and
    // the other face stands in; null only when neither can be read.
    static Font* Get(Style style);
    // Any TrueType file; null (with an error in the log naming the file) when it cannot be read.
    static std::unique_ptr<Font> LoadFile(const std::string& path);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return path_; }
    // Metrics for a font size (the em size, in the caller's units). Descent is negative.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineGap(float size) const;
    float LineHeight(float size) const { return Ascent(size) - Descent(size) + LineGap(size); }
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    // A glyph in an atlas: its box relative to the pen on the baseline (y up) at the atlas's pixel size,
    // and its texture coordinates.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Atlas {
        float pixelSize = 0;
        UiTexture texture;
        std::vector<uint32_t> codepoints;  // sorted
        std::vector<Glyph> glyphs;         // same order
        const Glyph* Find(uint32_t cp) const;
    };
    // The atlas to draw text that covers `pixels` screen pixels per em (baked on first use).
    const Atlas* AtlasFor(float pixels);
    int AtlasCount() const { return static_cast<int>(atlases_.size()); }
    // The codepoints every atlas holds; others are drawn as '?'.
    static const std::vector<uint32_t>& Charset();

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::vector<std::unique_ptr<Atlas>> atlases_;
};

}  // namespace engine::ui
