/*
 * Loads TrueType files, answers layout metrics from them and bakes glyph atlases on demand.
 * LoadFile fills an Impl that the metric methods read directly, while AtlasFor rasterises the
 * whole Charset at one of a fixed set of sizes and keeps the result in the font. Metrics and
 * atlases both scale by the em size, so measured text and drawn text agree. The sorted Charset is
 * shared state: HasGlyph searches it, and each atlas stores its glyphs in that order.
 */
#include "engine/ui/Font.h"

// The rectangle packer must come first: stb_truetype then packs with it instead of its fallback
// packer, which drops glyphs.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/ui/UiMeshBuilder.h"

namespace engine::ui {

// stb_truetype does not copy the file: info points into data, so the bytes must stay unchanged in
// memory for as long as info is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Pixel sizes atlases are baked at; a text uses the smallest bucket at least as large as it needs.
constexpr float kBuckets[] = {10, 12, 14, 16, 18, 20, 24, 28,  32,  36,
                              40, 48, 56, 64, 72, 84, 96, 112, 128, 160};
}  // namespace

const std::vector<uint32_t>& Font::Charset() {
    static const std::vector<uint32_t> set = [] {
        std::vector<uint32_t> v;
        for (uint32_t c = 32; c < 127; ++c) v.push_back(c);
        // Codes 127 to 159 are control characters and have nothing to draw.
        for (uint32_t c = 160; c < 256; ++c) v.push_back(c);
        for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u,
                           0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2606u, 0x2713u,
                           0x2715u, 0x221Eu, 0x25B2u, 0x25B6u, 0x25BCu, 0x25C0u, 0x2665u, 0xFFFDu})
            v.push_back(c);
        // HasGlyph and Atlas::Find use binary search, which needs ascending order, and the list
        // above is not in order (0x221E comes after 0x2715).
        std::sort(v.begin(), v.end());
        return v;
    }();
    return set;
}

std::unique_ptr<Font> Font::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Errorf("Font: cannot open \"", path, "\"");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (impl->data.empty() || offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Log::Errorf("Font: \"", path, "\" is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    std::unique_ptr<Font> f(new Font());
    f->impl_ = std::move(impl);
    f->path_ = path;
    return f;
}

// Both faces live in function statics, so callers share them and must not delete the result. The
// tried flags limit each file to one load attempt, even a failed one. Regular is loaded first
// whatever the style, so it is ready to stand in for bold; bold is read only when asked for or
// when regular failed.
Font* Font::Get(Style style) {
    static std::unique_ptr<Font> regular, bold;
    static bool triedRegular = false, triedBold = false;
    if (!triedRegular) {
        triedRegular = true;
        regular = LoadFile(kRegularPath);
    }
    if (style == Style::Bold) {
        if (!triedBold) {
            triedBold = true;
            bold = LoadFile(kBoldPath);
        }
        return bold ? bold.get() : regular.get();
    }
    if (regular) return regular.get();
    if (!triedBold) {
        triedBold = true;
        bold = LoadFile(kBoldPath);
    }
    return bold.get();
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

float Font::Ascent(float size) const {
    // Font units become caller units through size / units per em: with 1000 units per em, an
    // ascent of 800 at size 20 gives 16.
    return static_cast<float>(impl_->ascent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
float Font::Descent(float size) const {
    return static_cast<float>(impl_->descent) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
float Font::LineGap(float size) const {
    return static_cast<float>(impl_->lineGap) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
float Font::Advance(uint32_t cp, float size) const {
    int adv = 0, lsb = 0;
    // An unavailable codepoint is measured as '?', the glyph drawn in its place, so the width
    // matches.
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(HasGlyph(cp) ? cp : '?'), &adv, &lsb);
    return static_cast<float>(adv) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
float Font::Kerning(uint32_t a, uint32_t b, float size) const {
    int k = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b));
    return static_cast<float>(k) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}
bool Font::HasGlyph(uint32_t cp) const {
    const auto& set = Charset();
    // Being in the font is not enough, since atlases hold only the Charset. Glyph index 0 is the
    // font's missing-glyph shape.
    return std::binary_search(set.begin(), set.end(), cp) &&
           stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

const Font::Glyph* Font::Atlas::Find(uint32_t cp) const {
    // lower_bound gives the first entry not below cp, which may be a different codepoint or the
    // end, hence the check. The position found also indexes glyphs.
    auto it = std::lower_bound(codepoints.begin(), codepoints.end(), cp);
    if (it == codepoints.end() || *it != cp) return nullptr;
    return &glyphs[static_cast<size_t>(it - codepoints.begin())];
}

const Font::Atlas* Font::AtlasFor(float pixels) {
    // Sizes above the last bucket use the largest: 13 pixels picks 14, 200 picks 160. The 0.01
    // tolerance lets 14.005 stay at 14 instead of jumping to 16.
    float bucket = kBuckets[std::size(kBuckets) - 1];
    for (float b : kBuckets)
        if (b >= pixels - 0.01f) {
            bucket = b;
            break;
        }
    // Exact float comparison works because both values come from kBuckets.
    for (const auto& a : atlases_)
        if (a->pixelSize == bucket) return a.get();

    const auto& set = Charset();
    std::vector<int> cps(set.begin(), set.end());
    std::vector<stbtt_packedchar> packed(set.size());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes stb scale by the em rather than by ascent minus descent, as the
    // metric methods do.
    range.font_size = STBTT_POINT_SIZE(bucket);
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();
    // Small text gets double horizontal resolution for smoother placement between pixels; larger
    // sizes do without, which keeps their atlases smaller.
    const unsigned int over = bucket <= 36 ? 2 : 1;

    auto atlas = std::make_unique<Atlas>();
    // Tries square textures from 256 up, doubling until every glyph fits, with a fresh buffer each
    // time.
    for (int size = 256; size <= 4096; size *= 2) {
        std::vector<uint8_t> pixelsBuf(static_cast<size_t>(size) * static_cast<size_t>(size));
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixelsBuf.data(), size, size, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, over, 1);
        int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, &range, 1);
        // Ends the packing before the result is checked, so stb's working memory is also freed on
        // a failed attempt.
        stbtt_PackEnd(&pc);
        if (!ok) continue;
        atlas->pixelSize = bucket;
        atlas->texture.id = NewUiTextureId();
        atlas->texture.version = 1;
        atlas->texture.format = UiTexture::Format::Alpha8;
        atlas->texture.width = size;
        atlas->texture.height = size;
        atlas->texture.pixels = std::move(pixelsBuf);
        atlas->codepoints = set;
        atlas->glyphs.resize(set.size());
        for (size_t i = 0; i < set.size(); ++i) {
            stbtt_aligned_quad q;
            float x = 0, y = 0;
            // The pen starts at 0,0 for each glyph, making the box relative to the baseline. A
            // quad from y0 = -9 to y1 = 2 becomes -2 to 9, and t0 and t1 swap with it to keep the
            // glyph upright.
            stbtt_GetPackedQuad(packed.data(), size, size, static_cast<int>(i), &x, &y, &q, 0);
            // stb's quads have y down from the baseline; ours have y up. Row 0 of the atlas is v = 0.
            atlas->glyphs[i] = Glyph{q.x0, -q.y1, q.x1, -q.y0, q.s0, q.t1, q.s1, q.t0};
        }
        // The vector holds pointers, so atlases handed out earlier stay valid when it grows.
        atlases_.push_back(std::move(atlas));
        return atlases_.back().get();
    }
    Log::Errorf("Font: could not bake an atlas for \"", path_, "\" at ", bucket, " px");
    return nullptr;
}

}  // namespace engine::ui
