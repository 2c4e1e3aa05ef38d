#include "engine/ui/UiSubsystem.h"

#include "engine/core/RunReport.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

UiSubsystem::UiSubsystem() {
    current_ = this;
    SetUiDrawSource(this);
    RunReport::AddSection("ui", [] {
        nlohmann::json j = nlohmann::json::object();
        if (auto* s = UiSubsystem::Current()) {
            j["drawBuilds"] = s->builds_;
            j["graphics"] = s->graphics_;
            j["maxVertices"] = s->maxVertices_;
            j["presses"] = s->events_.PressesRouted();
            j["clicks"] = s->events_.ClicksRouted();
        }
        return j;
    });
}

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

const UiDrawData& UiSubsystem::BuildUiDrawData(int screenWidth, int screenHeight) {
    ++builds_;
    data_.Clear();
    data_.screenWidth = screenWidth;
    data_.screenHeight = screenHeight;
    const bool overrideSize = screenWidth > 0 && screenHeight > 0 &&
                              (screenWidth != Screen::Width() || screenHeight != Screen::Height());
    if (overrideSize)
        SetUiScreenSizeOverride({static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
    UiMeshBuilder mb(data_);
    graphics_ = 0;
    detail::WalkUi([&](GameObject*, Graphic* g, const detail::WalkState& s) {
        if (s.alpha <= 0) return;
        mb.Begin(s.frame.toScreen, Color{1, 1, 1, s.alpha}, s.clipped ? s.clip : Rect{});
        g->PopulateMesh(mb, s.frame.rect);
        ++graphics_;
    });
    if (overrideSize) SetUiScreenSizeOverride({0, 0});
    maxVertices_ = std::max(maxVertices_, data_.vertices.size());
    return data_;
}

}  // namespace engine::ui
