#pragma once
// What the UI toolkit hands the renderer each frame: textured, coloured triangles in screen pixels
// (origin at the lower-left corner, y up), grouped into commands that share a texture and a clip rect.
// The renderer uploads a texture when it first sees its id or when its version changes.
// Colours use straight (not premultiplied) alpha: the GL renderer blends with SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA. An Alpha8 texture reads as white with the texel as alpha (glyphs), multiplied
// by the vertex colour; RGBA8 texels are multiplied by the vertex colour. Texture row 0 is sampled
// at v = 0. Commands draw in order; a clip rect (pixels, y up) becomes a scissor rectangle.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct UiTexture {
    enum class Format { Alpha8, RGBA8 };
    uint32_t id = 0;       // 0 is the built-in white texture
    uint32_t version = 0;  // bump when the pixels change
    int width = 0, height = 0;
    Format format = Format::RGBA8;
    std::vector<uint8_t> pixels;
};

struct UiVertex {
    Vec2 pos;  // pixels
    Vec2 uv;
    Color color;
};

struct UiDrawCommand {
    const UiTexture* texture = nullptr;  // null: plain colour
    Rect clip;                           // pixels; width 0 = no clipping
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawData {
    int screenWidth = 0, screenHeight = 0;
    // Changes whenever the contents change: a renderer may keep what it uploaded for the same version.
    uint64_t version = 0;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// The UI registers a provider; the renderer asks it for the frame's draw data after the 3D scene.
class UiDrawSource {
public:
    virtual ~UiDrawSource() = default;
    virtual const UiDrawData& BuildUiDrawData(int screenWidth, int screenHeight) = 0;
};
void SetUiDrawSource(UiDrawSource* source);
UiDrawSource* GetUiDrawSource();

}  // namespace engine
