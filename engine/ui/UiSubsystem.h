#pragma once
// The UI's place in the frame: at the start of each frame (after input) it routes the pointers to
// the widgets; when the renderer asks, it lays the widgets out and fills the draw data. Layout is
// computed from the widgets every time it is needed, so it never lags behind a change.
#include <cstdint>

#include "engine/core/Subsystem.h"
#include "engine/render/UiDrawData.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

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

private:
    static inline UiSubsystem* current_ = nullptr;
    EventSystem events_;
    UiDrawData data_;
    int64_t builds_ = 0;
    size_t graphics_ = 0;
    size_t maxVertices_ = 0;
};

}  // namespace engine::ui
