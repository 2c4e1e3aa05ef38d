#pragma once
// Writes a widget's triangles into the frame's draw data: positions in the widget's own space are
// mapped to screen pixels, colours are multiplied by the inherited tint and alpha, and triangles that
// share a texture and clip rectangle go into one draw command.
#include "engine/render/UiDrawData.h"
#include "engine/ui/UiGeometry.h"

#include <vector>

namespace engine::ui {

// One widget's triangles as last written, kept between frames with the placement they were written
// for: while neither the widget nor its placement changes, they are copied instead of made again.
struct UiMeshCache {
    struct Run {
        const UiTexture* texture = nullptr;
        uint32_t indexCount = 0;
    };
    bool valid = false;
    uint32_t version = 0;  // the widget's MeshVersion() when written
    Affine2 toScreen;
    Color multiply;
    Rect clip;
    Rect rect;
    std::vector<UiVertex> vertices;  // screen pixels, colours multiplied
    std::vector<uint32_t> indices;   // into `vertices`
    std::vector<Run> runs;           // consecutive indices that share a texture

    bool Fits(uint32_t v, const Affine2& m, Color mul, const Rect& c, const Rect& r) const {
        return valid && version == v && m.a == toScreen.a && m.b == toScreen.b && m.c == toScreen.c &&
               m.d == toScreen.d && m.tx == toScreen.tx && m.ty == toScreen.ty && mul == multiply &&
               c == clip && r == rect;
    }
};

class UiMeshBuilder {
public:
    explicit UiMeshBuilder(UiDrawData& out) : out_(out) {}

    // Placement for the next widget. `clip` width 0: no clipping.
    void Begin(const Affine2& toScreen, Color multiply, const Rect& clip);
    void SetTexture(const UiTexture* texture) { texture_ = texture; }
    const UiTexture* Texture() const { return texture_; }
    // Screen pixels per unit of the widget's own space (for picking a font size to rasterise).
    float PixelsPerUnit() const;

    uint32_t Vertex(Vec2 local, Vec2 uv, Color c);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    // An axis-aligned quad in the own space (min/max corners) with its UV corners.
    void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c);
    // Room for `quads` more quads in the recording under way (a label's glyphs), with some to spare.
    void ReserveQuads(size_t quads);

    UiDrawData& Data() { return out_; }

    // While capturing, what is written is also recorded into `cache` (emptied first).
    void BeginCapture(UiMeshCache* cache);
    void EndCapture() { capture_ = nullptr; }
    // Writes a recorded mesh again (after Begin() with the placement it was recorded for).
    void Replay(const UiMeshCache& cache);

private:
    void Command();
    UiMeshCache* capture_ = nullptr;
    uint32_t captureBase_ = 0;
    UiDrawData& out_;
    Affine2 map_;
    Color multiply_;
    Rect clip_;
    const UiTexture* texture_ = nullptr;
};

// Texture ids for UI textures (sprites, glyph atlases); 0 is the renderer's white texture.
uint32_t NewUiTextureId();

}  // namespace engine::ui
