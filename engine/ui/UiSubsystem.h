#pragma once
// The UI's place in the frame: at the start of each frame (after input) it routes the pointers to
// the widgets; when the renderer asks, it lays the widgets out and fills the draw data. Layout is
// computed from the widgets every time it is needed, so it never lags behind a change; the triangles
// are not: each widget's are kept until the widget or its placement changes, and the draw data as a
// whole until one of them does.
#include <cstdint>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/UiDrawData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

class Graphic;

class UiSubsystem final : public Subsystem, public UiDrawSource {
public:
    UiSubsystem();
    ~UiSubsystem() override;
    static UiSubsystem* Current() { return current_; }

    const char* SubsystemName() const override { return "ui"; }
    FramePhase Phase() const override { return FramePhase::UiEvents; }
    void RunFrame() override;
    void Shutdown() override;

    const UiDrawData& BuildUiDrawData(int screenWidth, int screenHeight) override;
    EventSystem& Events() { return events_; }
    const UiDrawData& LastDrawData() const { return data_; }

    int64_t Builds() const { return builds_; }
    size_t LastGraphicCount() const { return graphics_; }
    // The draw data is kept between builds: builds that changed it, and widgets whose triangles were
    // made again (the others are copied from what they drew before). Unchanged screens cost a walk.
    int64_t DataRebuilds() const { return dataRebuilds_; }
    int64_t MeshRebuilds() const { return meshRebuilds_; }
    // Every widget draws afresh at the next build (for a change the widgets cannot see, and for tests).
    void ForgetKeptMeshes() { forget_ = true; }

private:
    static inline UiSubsystem* current_ = nullptr;
    EventSystem events_;
    // A widget drawn in a build, where and how.
    struct Drawn {
        Graphic* graphic;
        int id;
        Affine2 toScreen;
        Color multiply;
        Rect clip;
        Rect rect;
    };
    UiDrawData data_;
    std::vector<Drawn> drawn_;    // this build's widgets, in order
    std::vector<int> lastDrawn_;  // the instance ids drawn in the last build that changed the data
    bool haveData_ = false;
    bool forget_ = false;
    int64_t dataRebuilds_ = 0;
    int64_t meshRebuilds_ = 0;
    int64_t builds_ = 0;
    size_t graphics_ = 0;
    size_t maxVertices_ = 0;
};

}  // namespace engine::ui
