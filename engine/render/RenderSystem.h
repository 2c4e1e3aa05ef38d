#pragma once
// The renderer: once per frame it culls the enabled renderers against the main camera, batches the
// visible ones that share a mesh and a material into instanced draws, gathers the particles of every
// living system, asks the UI for its draw data, and hands all of it to the backend (OpenGL, or the
// null backend for headless runs). The render path reuses its buffers: no heap allocation per frame
// once the scene has settled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class GameObject;
class MeshRenderer;
class Transform;

class RenderSystem final : public Subsystem {
public:
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int visibleRenderers = 0;
        int culledRenderers = 0;
        int fadedRenderers = 0;  // drawn see-through (Camera::SeeThrough)
        int batches = 0;
        int particles = 0;
        int uiCommands = 0;
    };

    explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;
    const char* SubsystemName() const override { return "render"; }
    FramePhase Phase() const override { return FramePhase::Render; }
    void RunFrame() override;
    void Shutdown() override;
    // World-space particles move with the scene (engine::WorldOrigin::Shift).
    void ShiftOrigin(float dx, float dy, float dz) override;

    // The renderer of the running engine, if it has one.
    static RenderSystem* Current();

    bool IsNullBackend() const { return backend_->IsNull(); }
    const char* BackendName() const { return backend_->Name(); }
    // Samples per pixel of the picture (0: no anti-aliasing).
    int Multisamples() const { return backend_->Multisamples(); }
    // Builds this frame's draw lists without drawing (RunFrame does this and then draws); headless,
    // only the camera, lighting and UI parts unless SetBuildDrawListsWhenHeadless(true).
    const RenderFrame& BuildFrame();
    const RenderFrame& LastFrame() const { return frame_; }
    const Stats& LastFrameStats() const { return stats_; }
    int64_t FramesRendered() const { return frames_; }
    // Whether the UI is asked for draw data in headless runs too (off: headless skips UI drawing).
    void SetBuildUiWhenHeadless(bool v) { buildUiHeadless_ = v; }
    // Whether headless frames cull, sort and batch the scene as a window would (off by default: with
    // no picture to draw, a headless frame only counts itself and its stats stay zero).
    void SetBuildDrawListsWhenHeadless(bool v) { buildListsHeadless_ = v; }
    bool BuildsDrawLists() const { return !backend_->IsNull() || buildListsHeadless_; }

    // Prepares the backend for every mesh and material under `root`, inactive ones included (a pool's
    // waiting copies): the next frame draws each once, invisibly, so that a software driver compiles
    // its shaders then rather than the first time an effect shows in a race. Returns how many new
    // pairs it queued.
    int WarmUp(const GameObject& root);
    size_t PendingWarmUps() const { return warmPending_.size(); }

    // Draws the current scene now and returns its pixels (RGBA, rows top to bottom).
    bool CaptureFrame(int& width, int& height, std::vector<uint8_t>& rgba);
    // Draws the current scene now and writes it as a PNG. Logs why when it cannot.
    bool WriteScreenshot(const std::string& path);

private:
    struct DrawItem {
        const Mesh* mesh;
        const Material* material;
        const MeshRenderer* renderer;
        float distance;         // squared, from the camera to the nearest point of the bounds
        const Transform* root;  // the object the camera may look through (Camera::SeeThrough), or null
        bool faded;
        bool Transparent() const { return faded || material->Transparent(); }
    };
    void MarkSeeThrough(const Camera& cam);
    void CollectRenderers(const Camera* cam);
    void CollectParticles();
    void AddWarmUps();
    void ComputeStats();

    std::unique_ptr<RenderBackend> backend_;
    RenderFrame frame_;
    std::vector<DrawItem> items_;
    std::vector<float> batchDistance_;  // nearest instance of each opaque batch, in building order
    std::vector<uint32_t> order_;
    std::vector<DrawBatch> sortedOpaque_;
    std::vector<const void*> systems_;
    struct WarmPair {
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<const Material> material;
    };
    std::vector<WarmPair> warmPending_, warmDrawing_;
    std::vector<const void*> warmed_;  // materials already drawn once (never dereferenced)
    std::vector<const Transform*> fadedRoots_;
    Stats stats_;
    int64_t frames_ = 0;
    int64_t drawCallsTotal_ = 0, trianglesTotal_ = 0;
    int maxDrawCalls_ = 0;
    double renderWallSeconds_ = 0;
    bool buildUiHeadless_ = false;
    bool buildListsHeadless_ = false;
};

}  // namespace engine
