#pragma once
// What the renderer hands its backend each frame, and the backend interface (OpenGL or null).
// The frame is built once by RenderSystem (culling, batching, particles, UI) so that both backends
// see exactly the same work; the null backend draws nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"

namespace engine {

struct UiDrawData;

struct InstanceData {
    float model[16];  // column-major local-to-world
    Color tint;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

struct ParticleInstance {
    Vec3 position;  // world
    float size;
    Color color;
};

struct ParticleBatch {
    Material::BlendMode blend = Material::BlendMode::Additive;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct RenderFrame {
    int width = 0, height = 0;
    bool hasCamera = false;
    Mat4 view, projection, viewProjection;
    Vec3 cameraPosition;
    Vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    Color clearColor = Color::Black();
    double time = 0;                // game seconds: moves scrolling pictures (Material::imageScroll)
    const Material* sky = nullptr;  // drawn behind everything when set
    // Lighting and fog of the frame.
    Vec3 sunDirection;
    Color sunColor, ambient;
    bool fog = false;
    RenderSettings::FogMode fogMode = RenderSettings::FogMode::Linear;
    Color fogColor;
    float fogDensity = 0, fogStart = 0, fogEnd = 0;

    std::vector<DrawBatch> opaque;       // sorted by material, then mesh
    std::vector<DrawBatch> transparent;  // blob shadows and see-through surfaces, after the opaque ones
    std::vector<InstanceData> instances;
    // Draws that show nothing (every vertex on one point) but set up the driver's program and state
    // for a mesh and material before it is first seen: drawn before the opaque batches.
    std::vector<DrawBatch> warmOpaque, warmTransparent;
    std::vector<ParticleBatch> particleBatches;
    std::vector<ParticleInstance> particles;
    const UiDrawData* ui = nullptr;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool IsNull() const { return false; }
    virtual void DrawFrame(const RenderFrame& frame) = 0;
    // The pixels of the frame just drawn (RGBA, rows top to bottom). False when there are none.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) { return false; }
    // A mesh was freed: drop its GPU copy.
    virtual void ReleaseMesh(uint64_t meshId) {}
    // Samples per pixel of the picture (multisample anti-aliasing; 0: none).
    virtual int Multisamples() const { return 0; }
};

// The sample counts a multisampled render target asks for in turn: `wanted` (rounded down to 8, 4 or
// 2), then none. `tryCreate(samples)` makes the target with that many samples (0: the plain one); the
// first that succeeds wins. Returns the samples of the target made, or -1 when none could be made.
int ChooseMultisamples(int wanted, const std::function<bool(int samples)>& tryCreate);

// Asks the renderer to pick the anti-aliasing itself (DefaultMultisamples).
inline constexpr int kAutoMultisamples = -1;
// The samples worth their cost on a GL renderer named `renderer` (GL_RENDERER): 4 on graphics
// hardware, none on a software rasteriser, where the multisampled target alone costs more than the
// whole scene drawn without it.
int DefaultMultisamples(std::string_view renderer);

std::unique_ptr<RenderBackend> CreateNullRenderBackend();
// Needs a current OpenGL 3.3 core (or ES 3.0) context. Logs and returns null when it cannot start.
// The scene is drawn `multisamples` times per pixel where the context offers it, and once per pixel
// where it does not; kAutoMultisamples (the default) takes DefaultMultisamples() of the context.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(int multisamples = kAutoMultisamples);

}  // namespace engine
