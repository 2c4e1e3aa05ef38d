#pragma once
// Writes a widget's triangles into the frame's draw data: positions in the widget's own space are
// mapped to screen pixels, colours are multiplied by the inherited tint and alpha, and triangles that
// share a texture and clip rectangle go into one draw command.
#include "engine/render/UiDrawData.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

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

    UiDrawData& Data() { return out_; }

private:
    void Command();
    UiDrawData& out_;
    Affine2 map_;
    Color multiply_;
    Rect clip_;
    const UiTexture* texture_ = nullptr;
};

// Texture ids for UI textures (sprites, glyph atlases); 0 is the renderer's white texture.
uint32_t NewUiTextureId();

}  // namespace engine::ui
