/*
 * Turns the scene into one RenderFrame and hands it to a backend. RunFrame drops freed meshes,
 * calls BuildFrame, draws and adds to the run totals; CaptureFrame builds and draws again to read
 * the pixels, leaving those totals alone. BuildFrame copies the camera and light settings first,
 * because culling and see-through fading read the camera values from frame_, then fills the draw
 * lists and counts them in ComputeStats. Batches refer to instances and particles by index range
 * and point at meshes and materials they do not own. The lists are cleared between frames but keep
 * their room.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/UiDrawData.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// IsNull is what RenderSystem goes by: with this backend CaptureFrame and WriteScreenshot refuse
// to work, and UI data is built only when buildUiHeadless_ is set.
class NullRenderBackend final : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void DrawFrame(const RenderFrame&) override {}
};

// The main camera wins, then the one of greatest depth. The strict comparison keeps the first
// listed of equals. The result is null when there is no camera.
const Camera* PickCamera() {
    if (Camera* c = Camera::main()) return c;
    const Camera* best = nullptr;
    for (const Camera* c : Camera::AllCameras())
        if (!best || c->Depth() > best->Depth()) best = c;
    return best;
}

// Whether the segment from `a` to `b` passes through the box `lo`..`hi` (slabs, per axis).
bool SegmentHitsBox(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
    // The stretch of the segment inside all slabs so far, as fractions of the way from a to b.
    // Starting at 0..1 rules out boxes beyond the ends: for x from 0 to 10 and a box at 12..14, t0
    // becomes 1.2, above t1.
    float t0 = 0, t1 = 1;
    const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const float mins[3] = {lo.x, lo.y, lo.z}, maxs[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        // The segment hardly moves on this axis, so dividing by d is no use; it can only meet the
        // box if its start already lies in the slab.
        if (std::abs(d) < 1e-6f) {
            if (from[k] < mins[k] || from[k] > maxs[k]) return false;
            continue;
        }
        float u = (mins[k] - from[k]) / d, v = (maxs[k] - from[k]) / d;
        // A segment running in the negative direction meets the upper face first. From 10 to 0
        // with a box at 4..6, u is 0.6 and v is 0.4; the swap makes u the entry again.
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateNullRenderBackend() {
    return std::make_unique<NullRenderBackend>();
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : CreateNullRenderBackend()) {
    RenderSettings::EnsureResetHook();
    // The callback captures `this`, so the section must not outlive the object; the destructor
    // removes it by the same name.
    RunReport::AddSection("render", [this] {
        nlohmann::json j;
        j["backend"] = backend_->Name();
        j["frames"] = frames_;
        // Headless runs skip the draw lists unless asked: the figures below are then zero, not what
        // a window would have drawn.
        j["draw_lists_built"] = BuildsDrawLists();
        j["draw_calls_per_frame"] =
            frames_ > 0 ? static_cast<double>(drawCallsTotal_) / static_cast<double>(frames_) : 0.0;
        j["max_draw_calls_per_frame"] = maxDrawCalls_;
        j["triangles_per_frame"] =
            frames_ > 0 ? static_cast<double>(trianglesTotal_) / static_cast<double>(frames_) : 0.0;
        j["last_frame"] = {{"draw_calls", stats_.drawCalls},
                           {"triangles", stats_.triangles},
                           {"visible_renderers", stats_.visibleRenderers},
                           {"culled_renderers", stats_.culledRenderers},
                           {"batches", stats_.batches},
                           {"particles", stats_.particles},
                           {"ui_commands", stats_.uiCommands}};
        j["render_wall_ms_per_frame"] =
            frames_ > 0 ? renderWallSeconds_ * 1000.0 / static_cast<double>(frames_) : 0.0;
        return j;
    });
}

RenderSystem::~RenderSystem() {
    RunReport::RemoveSection("render");
}

void RenderSystem::Shutdown() {}

// Only particles stored in world space need moving here: camera and instance positions are read
// afresh from the transforms when a frame is built.
void RenderSystem::ShiftOrigin(float dx, float dy, float dz) {
    ParticleSystem::ShiftWorldSpaceParticles({dx, dy, dz});
}

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSubsystem<RenderSystem>() : nullptr;
}

// Works in four steps: gather the visible renderers, mark those to fade, sort, then merge equal
// neighbours into instanced batches. Needs viewProjection and cameraPosition set and the frame's
// lists empty. Without a camera it only clears items_ and its counters.
void RenderSystem::CollectRenderers(const Camera* cam) {
    items_.clear();
    stats_.visibleRenderers = stats_.culledRenderers = stats_.fadedRenderers = 0;
    if (!cam) return;
    Frustum frustum = Frustum::FromMatrix(frame_.viewProjection);
    int mask = cam->CullingMask();
    Vec3 eye = frame_.cameraPosition;
    // Every list below holds at most one entry per renderer: sized for twice the renderers there
    // are, so that a pool growing by a copy or an effect first shown does not grow them mid-race.
    const size_t renderers = MeshRenderer::AllRenderers().size();
    // The capacity of items_ speaks for all these lists, since they are reserved together. 700
    // renderers give room for 1400, and 300 give 1024.
    if (items_.capacity() < renderers) {
        const size_t room = std::max<size_t>(1024, renderers * 2);
        items_.reserve(room);
        frame_.instances.reserve(room);
        frame_.opaque.reserve(room);
        frame_.transparent.reserve(room);
        batchDistance_.reserve(room);
        order_.reserve(room);
        sortedOpaque_.reserve(room);
        fadedRoots_.reserve(room);
    }
    const Camera::SeeThrough& see = cam->GetSeeThrough();
    const int seeLayers = see.enabled ? see.layers : 0;
    for (const MeshRenderer* r : MeshRenderer::AllRenderers()) {
        const Mesh* mesh = r->GetMesh().get();
        const Material* mat = r->GetMaterial().get();
        // Renderers with nothing to draw, or on a layer the camera leaves out, count neither as
        // visible nor as culled.
        if (!mesh || !mat || mesh->Indices().empty()) continue;
        if (!(mask & (1 << r->gameObject()->Layer()))) continue;
        Bounds bounds = r->WorldBounds();
        if (!frustum.Intersects(bounds)) {
            ++stats_.culledRenderers;
            continue;
        }
        ++stats_.visibleRenderers;
        // The point of the box nearest the eye, found by clamping the eye to the box on each axis:
        // an eye at x = 0 and a box at 3..5 give 3. An eye inside the box gives distance 0. The
        // item stores the squared distance, which sorts the same without a square root.
        Vec3 near = Max(bounds.Min(), Min(eye, bounds.Max()));
        Vec3 d = near - eye;
        // The object a part belongs to: its highest ancestor on a see-through layer (a pooled car sits
        // under its pool's holder, which is on no such layer).
        const Transform* root = nullptr;
        // The walk goes on to the top instead of stopping at the first match, so the last hit is
        // the highest. Items whose root stays null are never faded.
        if (seeLayers != 0)
            for (const Transform* t = r->transform(); t; t = t->Parent())
                if (seeLayers & (1 << t->gameObject()->Layer())) root = t;
        items_.push_back({mesh, mat, r, Dot(d, d), root, false});
    }
    // Must come before the batches are built, because they scale the tint of faded items.
    if (seeLayers != 0) MarkSeeThrough(*cam);
    // Opaque first, then by material and mesh so that equal pairs sit together; inside a batch the
    // opaque instances run near to far (the depth test then spares the pixels they hide), transparent
    // ones far to near.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        bool ta = a.Transparent(), tb = b.Transparent();
        if (ta != tb) return tb;
        // Comparing addresses only serves to bring equal pairs together; the order itself has no
        // meaning and may differ between runs.
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.distance != b.distance) return ta ? a.distance > b.distance : a.distance < b.distance;
        // std::sort does not keep equal items in order, so the id settles ties.
        return a.renderer->GetInstanceID() < b.renderer->GetInstanceID();
    });
    batchDistance_.clear();
    // Each pass consumes one run of items with the same mesh, material and transparency. Three
    // items of one pair followed by two of another give batches with first instance 0 and count 3,
    // then 3 and 2.
    for (size_t i = 0; i < items_.size();) {
        size_t j = i;
        DrawBatch batch;
        batch.mesh = items_[i].mesh;
        batch.material = items_[i].material;
        batch.firstInstance = static_cast<uint32_t>(frame_.instances.size());
        const bool transparent = items_[i].Transparent();
        float nearest = items_[i].distance;
        while (j < items_.size() && items_[j].mesh == batch.mesh && items_[j].material == batch.material &&
               items_[j].Transparent() == transparent) {
            InstanceData inst;
            const Mat4& m = items_[j].renderer->transform()->LocalToWorldMatrix();
            std::copy(std::begin(m.m), std::end(m.m), inst.model);
            inst.tint = items_[j].renderer->Tint();
            // Fading goes through the instance's tint, so the shared material is not changed: a
            // tint alpha of 0.8 and a see-through alpha of 0.5 give 0.4.
            if (items_[j].faded) inst.tint.a *= cam->GetSeeThrough().alpha;
            frame_.instances.push_back(inst);
            nearest = std::min(nearest, items_[j].distance);
            ++j;
        }
        batch.instanceCount = static_cast<uint32_t>(j - i);
        if (transparent) {
            frame_.transparent.push_back(batch);
        } else {
            frame_.opaque.push_back(batch);
            // Pushed only together with an opaque batch, so that one index means the same batch in
            // both lists.
            batchDistance_.push_back(nearest);
        }
        i = j;
    }
    // Opaque batches by their nearest instance, ties by their order above.
    order_.resize(frame_.opaque.size());
    // Indices are sorted instead of batches because the distances live in a separate list.
    // Distances 9, 4 and 25 give the order 1, 0, 2. Transparent batches keep their material and
    // mesh order.
    for (size_t k = 0; k < order_.size(); ++k) order_[k] = static_cast<uint32_t>(k);
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        return batchDistance_[a] != batchDistance_[b] ? batchDistance_[a] < batchDistance_[b] : a < b;
    });
    sortedOpaque_.clear();
    for (uint32_t k : order_) sortedOpaque_.push_back(frame_.opaque[k]);
    // Swapping trades the buffers instead of copying back, and both keep their reserved room.
    frame_.opaque.swap(sortedOpaque_);
}

void RenderSystem::MarkSeeThrough(const Camera& cam) {
    // First the objects with a part in the way, then every part of those objects: a lorry fades as a
    // whole, not just the trailer that crosses the sight line.
    const Camera::SeeThrough& see = cam.GetSeeThrough();
    const Vec3 eye = frame_.cameraPosition;
    // Growing the box and testing a thin line stands in for testing a thick line against the box:
    // with radius 0.5, a box at 1..3 is tested as 0.5..3.5.
    const Vec3 grow(see.radius, see.radius, see.radius);
    // Squared to match DrawItem::distance: a near distance of 3 is compared as 9.
    const float near2 = see.nearDistance * see.nearDistance;
    fadedRoots_.clear();
    for (const DrawItem& it : items_) {
        if (!it.root) continue;
        if (std::find(fadedRoots_.begin(), fadedRoots_.end(), it.root) != fadedRoots_.end()) continue;
        const Bounds b = it.renderer->WorldBounds();
        if (it.distance < near2 || SegmentHitsBox(eye, see.target, b.Min() - grow, b.Max() + grow))
            fadedRoots_.push_back(it.root);
    }
    if (fadedRoots_.empty()) return;
    for (DrawItem& it : items_) {
        if (!it.root || std::find(fadedRoots_.begin(), fadedRoots_.end(), it.root) == fadedRoots_.end())
            continue;
        it.faded = true;
        ++stats_.fadedRenderers;
    }
}

void RenderSystem::CollectParticles() {
    systems_.clear();
    size_t particles = 0;
    for (const ParticleSystem* ps : ParticleSystem::AllSystems())
        particles += static_cast<size_t>(std::max(0, ps->ParticleCount()));
    // Room for twice the systems and particles alive when the lists last had to grow.
    const size_t systems = ParticleSystem::AllSystems().size();
    if (systems_.capacity() < systems) {
        systems_.reserve(std::max<size_t>(64, systems * 2));
        frame_.particleBatches.reserve(std::max<size_t>(64, systems * 2));
    }
    if (frame_.particles.capacity() < particles)
        frame_.particles.reserve(std::max<size_t>(4096, particles * 2));
    for (const ParticleSystem* ps : ParticleSystem::AllSystems())
        if (ps->ParticleCount() > 0) systems_.push_back(ps);
    // A lower sortingOrder comes first in the list, and the id keeps ties in a steady order.
    std::sort(systems_.begin(), systems_.end(), [](const void* a, const void* b) {
        auto* pa = static_cast<const ParticleSystem*>(a);
        auto* pb = static_cast<const ParticleSystem*>(b);
        if (pa->renderer().sortingOrder != pb->renderer().sortingOrder)
            return pa->renderer().sortingOrder < pb->renderer().sortingOrder;
        return pa->GetInstanceID() < pb->GetInstanceID();
    });
    stats_.particles = 0;
    for (const void* s : systems_) {
        auto* ps = static_cast<const ParticleSystem*>(s);
        ParticleBatch b;
        b.blend = ps->renderer().blend;
        // All systems share one particle array, and each batch marks out its range: systems with
        // 10 and 5 particles get first 0 and first 10.
        b.first = static_cast<uint32_t>(frame_.particles.size());
        for (const auto& p : ps->Particles())
            frame_.particles.push_back({ps->WorldPosition(p), ps->CurrentSize(p), ps->CurrentColor(p)});
        b.count = static_cast<uint32_t>(frame_.particles.size()) - b.first;
        stats_.particles += static_cast<int>(b.count);
        frame_.particleBatches.push_back(b);
    }
}

// Queues pairs for a later frame to draw and returns how many were added. The check goes by
// material alone: three renderers sharing a new material queue only the first one's mesh, and
// repeating the call with the same materials returns 0.
int RenderSystem::WarmUp(const GameObject& root) {
    if (!BuildsDrawLists()) return 0;
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    int queued = 0;
    for (const MeshRenderer* r : renderers) {
        const Material* mat = r->GetMaterial().get();
        const Mesh* mesh = r->GetMesh().get();
        if (!mat || !mesh || mesh->Indices().empty()) continue;
        if (std::find(warmed_.begin(), warmed_.end(), mat) != warmed_.end()) continue;
        warmed_.push_back(mat);
        warmPending_.push_back({r->GetMesh(), r->GetMaterial()});
        ++queued;
    }
    return queued;
}

void RenderSystem::AddWarmUps() {
    warmDrawing_.clear();
    if (warmPending_.empty()) return;
    // Leaves the queue empty, so a pair goes into one frame only. warmDrawing_ holds the pairs
    // until the next call, because the batches carry just raw pointers.
    warmDrawing_.swap(warmPending_);
    // One instance that puts every vertex on the same point: the triangles cover no pixel.
    InstanceData point{};
    // With the rest of the matrix zero, every vertex (x, y, z, 1) lands on (0, 0, 0, 1).
    point.model[15] = 1;
    const auto index = static_cast<uint32_t>(frame_.instances.size());
    frame_.instances.push_back(point);
    for (const WarmPair& w : warmDrawing_) {
        DrawBatch b;
        b.mesh = w.mesh.get();
        b.material = w.material.get();
        b.firstInstance = index;
        b.instanceCount = 1;
        (w.material->Transparent() ? frame_.warmTransparent : frame_.warmOpaque).push_back(b);
    }
}

const RenderFrame& RenderSystem::BuildFrame() {
    frame_.opaque.clear();
    frame_.transparent.clear();
    frame_.warmOpaque.clear();
    frame_.warmTransparent.clear();
    frame_.instances.clear();
    frame_.particleBatches.clear();
    frame_.particles.clear();
    frame_.ui = nullptr;
    frame_.width = Screen::Width();
    frame_.height = Screen::Height();
    frame_.time = Time::ElapsedTime();

    const Camera* cam = PickCamera();
    // Without a camera the matrices and camera vectors keep their earlier values, so hasCamera
    // must be checked before using them.
    frame_.hasCamera = cam != nullptr;
    frame_.sky = nullptr;
    if (cam) {
        frame_.view = cam->WorldToCameraMatrix();
        frame_.projection = cam->ProjectionMatrix();
        frame_.viewProjection = frame_.projection * frame_.view;
        const Transform* t = cam->transform();
        frame_.cameraPosition = t->Position();
        frame_.cameraRight = t->Right();
        frame_.cameraUp = t->Up();
        frame_.clearColor = cam->BackgroundColor();
        const MaterialPtr& sky = RenderSettings::Skybox();
        if (cam->ClearFlags() == Camera::CameraClearFlags::Skybox && sky) frame_.sky = sky.get();
    } else {
        frame_.clearColor = Color::Black();
    }
    frame_.sunDirection = RenderSettings::SunDirection();
    frame_.sunColor = RenderSettings::SunColor() * RenderSettings::SunIntensity();
    frame_.ambient = RenderSettings::AmbientLight();
    frame_.fog = RenderSettings::Fog();
    frame_.fogMode = RenderSettings::GetFogMode();
    frame_.fogColor = RenderSettings::FogColor();
    frame_.fogDensity = RenderSettings::FogDensity();
    frame_.fogStart = RenderSettings::FogStartDistance();
    frame_.fogEnd = RenderSettings::FogEndDistance();
    // Only the frame's fog is adjusted, so the scene's settings stay as they were. With a reach of
    // 200, a clear scene gets linear fog from 110 to 196, and linear fog of 250 to 300 becomes
    // 107.8 to 196. Exponential fog is left as set.
    if (const float d = RenderSettings::DrawDistance(); d > 0 && cam && d < cam->FarClipPlane()) {
        // The picture ends at the draw distance: it fades out before it, never cut off.
        const float reach = cam->EffectiveFarClipPlane();
        if (!frame_.fog) {
            frame_.fog = true;
            frame_.fogMode = RenderSettings::FogMode::Linear;
            frame_.fogStart = reach * 0.55f;
            frame_.fogEnd = reach * 0.98f;
        } else if (frame_.fogMode == RenderSettings::FogMode::Linear && frame_.fogEnd > reach) {
            frame_.fogEnd = reach * 0.98f;
            frame_.fogStart = std::min(frame_.fogStart, frame_.fogEnd * 0.55f);
        }
    }

    if (BuildsDrawLists()) {
        CollectRenderers(cam);
        // Without a camera the queued warm-ups wait for a later frame.
        if (cam) AddWarmUps();
        if (cam)
            CollectParticles();
        else
            stats_.particles = 0;
    } else {
        items_.clear();
        frame_.sky = nullptr;  // nothing is drawn: the figures count nothing either
        stats_.visibleRenderers = stats_.culledRenderers = stats_.particles = 0;
    }

    // The UI is built even without a camera. The frame only points at the data, which must stay
    // valid until the backend has drawn it.
    if (UiDrawSource* ui = GetUiDrawSource(); ui && (!backend_->IsNull() || buildUiHeadless_))
        frame_.ui = &ui->BuildUiDrawData(frame_.width, frame_.height);
    ComputeStats();
    return frame_;
}

// Reads the finished lists, so it must run last; warm-up batches are left out. Twelve batches, one
// particle batch, a sky and three UI commands make 17 draw calls.
void RenderSystem::ComputeStats() {
    stats_.batches = static_cast<int>(frame_.opaque.size() + frame_.transparent.size());
    int calls = stats_.batches + static_cast<int>(frame_.particleBatches.size()) + (frame_.sky ? 1 : 0);
    int64_t tris = 0;
    for (const auto* list : {&frame_.opaque, &frame_.transparent})
        for (const DrawBatch& b : *list)
            tris += static_cast<int64_t>(b.mesh->TriangleCount()) * b.instanceCount;
    tris += static_cast<int64_t>(frame_.particles.size()) * 2;
    if (frame_.sky) tris += 1;
    stats_.uiCommands = 0;
    if (frame_.ui) {
        for (const UiDrawCommand& c : frame_.ui->commands)
            if (c.indexCount > 0) ++stats_.uiCommands;
        tris += static_cast<int64_t>(frame_.ui->indices.size() / 3);
    }
    calls += stats_.uiCommands;
    stats_.drawCalls = calls;
    stats_.triangles = static_cast<int>(tris);
}

void RenderSystem::RunFrame() {
    auto t0 = std::chrono::steady_clock::now();
    auto& released = ReleasedMeshIds();
    // Freed meshes are dropped before the new frame is built. The list is held by reference, so
    // clearing it keeps an id from being released again next frame.
    for (uint64_t id : released) backend_->ReleaseMesh(id);
    released.clear();
    BuildFrame();
    backend_->DrawFrame(frame_);
    ++frames_;
    drawCallsTotal_ += stats_.drawCalls;
    trianglesTotal_ += stats_.triangles;
    maxDrawCalls_ = std::max(maxDrawCalls_, stats_.drawCalls);
    renderWallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Draws afresh because ReadPixels gives the frame just drawn. This overwrites stats_ and also uses
// up queued warm-ups.
bool RenderSystem::CaptureFrame(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (backend_->IsNull()) return false;
    BuildFrame();
    backend_->DrawFrame(frame_);
    return backend_->ReadPixels(width, height, rgba);
}

bool RenderSystem::WriteScreenshot(const std::string& path) {
    // Checked here as well as in CaptureFrame so that the log can tell a headless run from a
    // failed read.
    if (backend_->IsNull()) {
        Log::Errorf("Cannot write the screenshot '", path, "': the run has no window (headless renderer)");
        return false;
    }
    Image img;
    if (!CaptureFrame(img.width, img.height, img.rgba) || img.width <= 0 || img.height <= 0) {
        Log::Errorf("Cannot write the screenshot '", path, "': the frame could not be read back");
        return false;
    }
    int w = img.width, h = img.height;
    if (!WritePng(path, img)) {
        Log::Errorf("Cannot write the screenshot '", path, "': the file could not be written");
        return false;
    }
    Log::Infof("Screenshot written to '", path, "' (", w, "x", h, ")");
    return true;
}

}  // namespace engine
