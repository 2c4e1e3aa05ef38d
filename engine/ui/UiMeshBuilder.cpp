/*
 * Appends vertices, indices and draw commands to the frame's shared draw data. Begin() sets the
 * placement that the later calls read; a widget's triangles are then either made through Vertex()
 * and Triangle(), with a capture recording them if wanted, or copied by Replay(). Indices count
 * from the start of the frame's vertices in the draw data but from the widget's first vertex in a
 * cache, so recording and replaying shift them.
 */
#include "engine/ui/UiMeshBuilder.h"

#include <algorithm>
#include <atomic>

namespace engine::ui {

uint32_t NewUiTextureId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

void UiMeshBuilder::Begin(const Affine2& toScreen, Color multiply, const Rect& clip) {
    map_ = toScreen;
    multiply_ = multiply;
    clip_ = clip;
    texture_ = nullptr;
}

// The square root of the map's area scale: scaling by 2 and 8 gives a determinant of 16 and a
// result of 4. The absolute value covers mirrored maps.
float UiMeshBuilder::PixelsPerUnit() const {
    return std::sqrt(std::fabs(map_.Determinant()));
}

uint32_t UiMeshBuilder::Vertex(Vec2 local, Vec2 uv, Color c) {
    auto i = static_cast<uint32_t>(out_.vertices.size());
    out_.vertices.push_back(UiVertex{map_.Apply(local), uv, c * multiply_});
    if (capture_) capture_->vertices.push_back(out_.vertices.back());
    return i;
}

// Must come before the widget's first vertex, since Triangle() subtracts captureBase_ from each
// recorded index. Clearing the vectors keeps their memory for the next recording.
void UiMeshBuilder::BeginCapture(UiMeshCache* cache) {
    capture_ = cache;
    captureBase_ = static_cast<uint32_t>(out_.vertices.size());
    cache->vertices.clear();
    cache->indices.clear();
    cache->runs.clear();
    if (cache->runs.capacity() < 2) cache->runs.reserve(2);
}

void UiMeshBuilder::Replay(const UiMeshCache& cache) {
    const auto base = static_cast<uint32_t>(out_.vertices.size());
    out_.vertices.insert(out_.vertices.end(), cache.vertices.begin(), cache.vertices.end());
    size_t next = 0;
    for (const UiMeshCache::Run& run : cache.runs) {
        texture_ = run.texture;
        Command();
        // With 100 vertices already written, cached index 3 becomes 103. `next` skips the earlier
        // runs, which share one index list.
        for (uint32_t k = 0; k < run.indexCount; ++k) out_.indices.push_back(cache.indices[next + k] + base);
        out_.commands.back().indexCount += run.indexCount;
        next += run.indexCount;
    }
}

void UiMeshBuilder::ReserveQuads(size_t quads) {
    if (!capture_) return;
    // Twice what is asked, and at least sixteen quads: a label that gains a few characters (a clock,
    // a score, a distance) records again into the blocks it has.
    const size_t vertices = capture_->vertices.size() + quads * 4;
    // Ten quads in an empty recording need 40 vertices and 60 indices; if they do not fit, 80 and
    // 120 are reserved.
    if (capture_->vertices.capacity() < vertices)
        capture_->vertices.reserve(std::max<size_t>(64, vertices * 2));
    const size_t indices = capture_->indices.size() + quads * 6;
    if (capture_->indices.capacity() < indices) capture_->indices.reserve(std::max<size_t>(96, indices * 2));
}

// Only the last command can be extended, so merging never changes the drawing order.
void UiMeshBuilder::Command() {
    auto& cmds = out_.commands;
    if (!cmds.empty()) {
        UiDrawCommand& last = cmds.back();
        if (last.texture == texture_ && last.clip == clip_ &&
            last.firstIndex + last.indexCount == out_.indices.size())
            return;
    }
    UiDrawCommand c;
    c.texture = texture_;
    c.clip = clip_;
    c.firstIndex = static_cast<uint32_t>(out_.indices.size());
    c.indexCount = 0;
    cmds.push_back(c);
}

void UiMeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    Command();
    out_.indices.push_back(a);
    out_.indices.push_back(b);
    out_.indices.push_back(c);
    out_.commands.back().indexCount += 3;
    if (capture_) {
        for (uint32_t v : {a, b, c}) capture_->indices.push_back(v - captureBase_);
        auto& runs = capture_->runs;
        // Runs split on texture alone, because the clip is fixed by Begin() for the whole widget.
        if (runs.empty() || runs.back().texture != texture_) runs.push_back({texture_, 0});
        runs.back().indexCount += 3;
    }
}

// An empty or inverted rectangle writes nothing. Both triangles share the diagonal from a to d and
// wind the same way.
void UiMeshBuilder::Quad(Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax, Color c) {
    if (mx.x <= mn.x || mx.y <= mn.y) return;
    uint32_t a = Vertex(mn, uvMin, c);
    uint32_t b = Vertex({mn.x, mx.y}, {uvMin.x, uvMax.y}, c);
    uint32_t d = Vertex(mx, uvMax, c);
    uint32_t e = Vertex({mx.x, mn.y}, {uvMax.x, uvMin.y}, c);
    Triangle(a, b, d);
    Triangle(a, d, e);
}

}  // namespace engine::ui
