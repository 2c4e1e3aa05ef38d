/*
 * Routes pointer events once a frame and produces the draw data on request. A build walks the UI
 * into drawn_, then compares that list with lastDrawn_ and with the mesh each widget keeps. If all
 * of it matches, data_ is returned untouched; otherwise data_ is refilled in walk order, replaying
 * the meshes that still fit and capturing new ones for the rest.
 */
#include "engine/ui/UiSubsystem.h"

#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiWalk.h"

#include <algorithm>

namespace engine::ui {

UiSubsystem::UiSubsystem() {
    current_ = this;
    SetUiDrawSource(this);
    // The section looks up the current instance when the report is made instead of capturing
    // `this`, so it holds no pointer to a destroyed subsystem.
    RunReport::AddSection("ui", [] {
        nlohmann::json j = nlohmann::json::object();
        if (auto* s = UiSubsystem::Current()) {
            j["drawBuilds"] = s->builds_;
            j["drawDataRebuilds"] = s->dataRebuilds_;
            j["meshRebuilds"] = s->meshRebuilds_;
            j["graphics"] = s->graphics_;
            j["maxVertices"] = s->maxVertices_;
            j["presses"] = s->events_.PressesRouted();
            j["clicks"] = s->events_.ClicksRouted();
        }
        return j;
    });
}

// Each registration is undone only if it still belongs to this instance; a subsystem created later
// keeps its own.
UiSubsystem::~UiSubsystem() {
    if (GetUiDrawSource() == this) SetUiDrawSource(nullptr);
    if (current_ == this) {
        current_ = nullptr;
        RunReport::RemoveSection("ui");
    }
}

void UiSubsystem::Shutdown() {
    if (GetUiDrawSource() == this) SetUiDrawSource(nullptr);
}

void UiSubsystem::RunFrame() {
    events_.Process();
}

// The returned reference is to data_ itself, so its contents change with the next build that
// refills it.
const UiDrawData& UiSubsystem::BuildUiDrawData(int screenWidth, int screenHeight) {
    ++builds_;
    const bool overrideSize = screenWidth > 0 && screenHeight > 0 &&
                              (screenWidth != Screen::Width() || screenHeight != Screen::Height());
    // Layout has to follow the size asked for: a 1920 by 1080 request on a 1280 by 720 screen sets
    // the override, which stays on until the meshes are made.
    if (overrideSize)
        SetUiScreenSizeOverride({static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
    if (drawn_.capacity() < 1024) drawn_.reserve(1024);
    drawn_.clear();
    detail::WalkUi([&](GameObject*, Graphic* g, const detail::WalkState& s) {
        // Invisible widgets are left out of the list, so one that fades to 0 shortens it and
        // causes a refill.
        if (s.alpha <= 0) return;
        drawn_.push_back({g, g->GetInstanceID(), s.frame.toScreen, Color{1, 1, 1, s.alpha},
                          s.clipped ? s.clip : Rect{}, s.frame.rect});
    });
    graphics_ = drawn_.size();
    // Has to precede the comparison below, where an invalid mesh fails Fits() and so forces the
    // refill.
    if (forget_)
        for (Drawn& d : drawn_) d.graphic->KeptMesh().valid = false;
    forget_ = false;

    // The same widgets in the same order, each with its triangles still good: the data stands.
    bool same = haveData_ && data_.screenWidth == screenWidth && data_.screenHeight == screenHeight &&
                drawn_.size() == lastDrawn_.size();
    for (size_t i = 0; same && i < drawn_.size(); ++i) {
        // Ids are compared, not pointers, so a widget destroyed since the last build is never
        // touched.
        const Drawn& d = drawn_[i];
        same = d.id == lastDrawn_[i] &&
               d.graphic->KeptMesh().Fits(d.graphic->MeshVersion(), d.toScreen, d.multiply, d.clip, d.rect);
    }
    if (!same) {
        ++dataRebuilds_;
        ++data_.version;
        data_.Clear();
        data_.screenWidth = screenWidth;
        data_.screenHeight = screenHeight;
        // Room for a busy race screen (the HUD under a popup) from the first build, and twice the
        // largest screen seen so far: a page shown for the first time fits in the blocks there are.
        const size_t vertices = std::max<size_t>(8192, maxVertices_ * 2);
        if (data_.vertices.capacity() < vertices) data_.vertices.reserve(vertices);
        // Three indices for every two vertices matches quads, which use 6 and 4: room for 8192
        // vertices goes with 12288 indices.
        if (data_.indices.capacity() < vertices * 3 / 2) data_.indices.reserve(vertices * 3 / 2);
        if (data_.commands.capacity() < 512) data_.commands.reserve(512);
        UiMeshBuilder mb(data_);
        lastDrawn_.clear();
        if (lastDrawn_.capacity() < drawn_.capacity()) lastDrawn_.reserve(drawn_.capacity());
        for (const Drawn& d : drawn_) {
            // Needed before a replay too, as the draw commands take their clip from here.
            mb.Begin(d.toScreen, d.multiply, d.clip);
            UiMeshCache& kept = d.graphic->KeptMesh();
            const uint32_t version = d.graphic->MeshVersion();
            if (kept.Fits(version, d.toScreen, d.multiply, d.clip, d.rect)) {
                mb.Replay(kept);
            } else {
                ++meshRebuilds_;
                mb.BeginCapture(&kept);
                d.graphic->PopulateMesh(mb, d.rect);
                mb.EndCapture();
                kept.valid = true;
                // Read again: a widget may settle its own state (a label's layout) while drawing.
                kept.version = d.graphic->MeshVersion();
                // These are the values the triangles were made with; the next build's Fits()
                // compares against them exactly.
                kept.toScreen = d.toScreen;
                kept.multiply = d.multiply;
                kept.clip = d.clip;
                kept.rect = d.rect;
            }
            lastDrawn_.push_back(d.id);
        }
        haveData_ = true;
    }
    // Ends the override only now, because PopulateMesh() above also ran under it.
    if (overrideSize) SetUiScreenSizeOverride({0, 0});
    maxVertices_ = std::max(maxVertices_, data_.vertices.size());
    return data_;
}

}  // namespace engine::ui
